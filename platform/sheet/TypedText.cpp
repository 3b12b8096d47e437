#include "sheet/TypedText.h"

#include <string>

#include "runtime/CNumbers.h"

namespace velmoric::workbook {
namespace {

constexpr std::size_t kSignificantDigits = 15;
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a group separator at at, moving past it.
bool TakeGroupSeparator(std::string_view text, std::size_t& at, std::string_view separator) {
  if (!separator.empty() && text.substr(at, separator.size()) == separator) {
    at += separator.size();
    return true;
  }
  if (separator == " " && text.substr(at, kNoBreakSpace.size()) == kNoBreakSpace) {
    at += kNoBreakSpace.size();
    return true;
  }
  return false;
}

// The whole part: digits, or groups of three after a first group of one to three. Appends the digits.
bool TakeWholePart(std::string_view text, std::size_t& at, std::string_view separator, std::string& digits) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) digits += text[at++];
  const std::size_t first = at - start;
  if (first == 0) return false;
  if (text[start] == '0' && first > 1) return false;  // a leading zero before another digit
  std::size_t groups = 0;
  while (first <= 3) {
    std::size_t next = at;
    if (!TakeGroupSeparator(text, next, separator)) break;
    std::size_t count = 0;
    while (next < text.size() && IsDigit(text[next]) && count < 4) {
      ++next;
      ++count;
    }
    if (count != 3) return false;  // a separator must have exactly three digits behind it
    digits.append(text.substr(next - 3, 3));
    at = next;
    ++groups;
  }
  return !(groups > 0 && text[start] == '0');
}

std::size_t SignificantDigits(const std::string& whole, const std::string& fraction) {
  std::string all = whole + fraction;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  std::size_t end = all.size();
  while (end > whole.size() && all[end - 1] == '0') --end;  // trailing zeros of the fraction say nothing
  return end > first ? end - first : 1;
}

}  // namespace

std::optional<double> PlainNumber(std::string_view text, const runtime::RegionalSettings& settings) {
  std::size_t at = 0;
  std::string number;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) number += text[at++];
  std::string whole;
  if (!TakeWholePart(text, at, settings.groupSeparator, whole)) return std::nullopt;
  std::string fraction;
  const std::string_view decimal = settings.decimalSeparator;
  if (at < text.size() && !decimal.empty() && text.substr(at, decimal.size()) == decimal) {
    at += decimal.size();
    while (at < text.size() && IsDigit(text[at])) fraction += text[at++];
    if (fraction.empty()) return std::nullopt;
  }
  if (at != text.size() || SignificantDigits(whole, fraction) > kSignificantDigits) return std::nullopt;
  number += whole;
  if (!fraction.empty()) number += "." + fraction;
  const double value = runtime::ParseCNumber(number).value_or(0.0);  // a sign, digits and a point at most
  return value == 0.0 ? 0.0 : value;                                 // no negative zero
}

}  // namespace velmoric::workbook
