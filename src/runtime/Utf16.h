#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmoric::runtime {

// Texts are UTF-8 std::string throughout; where the behaviour counts characters or positions it counts
// UTF-16 code units, as the platform's strings do, so that "Ø" is one character. Invalid UTF-8 bytes are
// read as U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units of a UTF-8 text.
std::size_t Utf16Length(std::string_view utf8);

// UTF-8 encoding of one character code (a code point); the separators of a text table are held this way.
std::string CharFromCode(int32_t code);

}  // namespace velmoric::runtime
