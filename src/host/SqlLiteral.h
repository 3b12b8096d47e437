#pragma once

#include <string>
#include <string_view>

// Values that go into a statement as text. A plain number can be read as nothing but that number, so it may
// stand as it was given; any other value goes between single quotes with its apostrophes doubled, so that no
// value text can end the literal early and change what the statement does.
namespace velmoric::host {

// Which plain numbers a caller takes: always digits with an optional leading "-", never blanks, an exponent,
// a group separator or a "." without digits on both sides.
struct PlainNumberForm {
  bool plusSign = false;  // a leading "+" as well
  bool fraction = true;   // "." and more digits behind the whole part
};

bool IsPlainNumber(std::string_view text, PlainNumberForm form = {});

// The text for inside single quotes: each apostrophe doubled, everything else as it stands.
std::string DoubleApostrophes(std::string_view text);

// A plain number as it stands; any other value, the empty one included, as a quoted string literal.
std::string SqlLiteral(std::string_view value, PlainNumberForm form = {});

}  // namespace velmoric::host
