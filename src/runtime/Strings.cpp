/*
 * Provides space trimming on UTF-8 bytes, letter-case mapping done in UTF-16 and limited to ASCII
 * and Latin-1 letters, and non-overlapping substring replacement.
 */
#include "runtime/Strings.h"

#include "runtime/Utf16.h"

namespace velmoric::runtime {
namespace {

bool IsUpperLatin(char16_t c) {
  // Latin-1 capitals sit 0x20 below their small letters, as in ASCII; 0xD7 and 0xF7 are the
  // multiplication and division signs, not letters. ß (0xDF) and ÿ (0xFF) fall outside both ranges
  // and keep their form.
  return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool IsLowerLatin(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

}  // namespace

std::string LTrim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
  // A text of only spaces ends up empty.
  return LTrim(RTrim(text));
}

std::string LCase(std::string_view text) {
  std::u16string wide = ToUtf16(text);
  for (auto& c : wide) {
    if (IsUpperLatin(c)) c = static_cast<char16_t>(c + 0x20);
  }
  return ToUtf8(wide);
}

std::string UCase(std::string_view text) {
  std::u16string wide = ToUtf16(text);
  for (auto& c : wide) {
    if (IsLowerLatin(c)) c = static_cast<char16_t>(c - 0x20);
  }
  return ToUtf8(wide);
}

std::string Replace(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The next search starts past the whole match, so matches never overlap: replacing "aa" with "b"
  // in "aaa" gives "ba".
  for (auto hit = text.find(find); hit != std::string_view::npos; hit = text.find(find, pos)) {
    out.append(text, pos, hit - pos);
    out.append(replacement);
    pos = hit + find.size();
  }
  // Copies the tail after the last match, or the whole text when nothing matched.
  out.append(text, pos);
  return out;
}

}  // namespace velmoric::runtime
