#pragma once

#include <string>
#include <string_view>

namespace velmoric::runtime {

// Trim removes spaces (code 32) only; tabs, line breaks and other blanks stay.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// Letter case of ASCII and the Latin-1 letters (Æ, Ø, Å, É, ...); other characters stay as they are.
std::string LCase(std::string_view text);
std::string UCase(std::string_view text);

// Every occurrence of find, scanning from the left, occurrences not overlapping; an empty find changes
// nothing.
std::string Replace(std::string_view text, std::string_view find, std::string_view replacement);

}  // namespace velmoric::runtime
