#include "runtime/CNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace velmoric::runtime {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The power of ten of the first digit that is not zero, for a mantissa and exponent that from_chars found
// out of range: at 0 or above the number is too large, below it too small. The exponent's own digits may be
// too many for any integer; their sign then decides.
int64_t OrderOfMagnitude(std::string_view mantissa, std::string_view exponent) {
  const std::size_t point = mantissa.find('.');
  const std::size_t whole = point == std::string_view::npos ? mantissa.size() : point;
  int64_t order = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    order = i < whole ? static_cast<int64_t>(whole - i - 1) : -static_cast<int64_t>(i - whole);
    break;
  }
  if (exponent.empty()) return order;
  const bool negative = exponent[0] == '-';
  if (exponent[0] == '+' || exponent[0] == '-') exponent.remove_prefix(1);
  int64_t power = 0;
  const auto [end, error] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  if (error != std::errc() || power > (int64_t{1} << 40)) power = int64_t{1} << 40;
  return order + (negative ? -power : power);
}

}  // namespace

std::optional<double> ParseCNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t mantissaStart = at;
  at = SkipDigits(text, at);
  bool digits = at > mantissaStart;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = SkipDigits(text, at + 1);
    digits = digits || fraction > at + 1;
    at = fraction;
  }
  if (!digits) return std::nullopt;
  const std::string_view mantissa = text.substr(mantissaStart, at - mantissaStart);
  std::string_view exponent;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t k = at + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const std::size_t end = SkipDigits(text, k);
    if (end == k) return std::nullopt;
    exponent = text.substr(at + 1, end - at - 1);
    at = end;
  }
  if (at != text.size()) return std::nullopt;

  // from_chars takes a "-" but no "+".
  const bool negative = text[0] == '-';
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = OrderOfMagnitude(mantissa, exponent) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
  }
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatCGeneral(double value, int precision) {
  // The digits asked for, a sign, a point and an exponent of at most three digits.
  std::string text(static_cast<std::size_t>(16 + (precision > 0 ? precision : 0)), '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');  // "e", "inf", "nan"
  }
  return text;
}

std::string FormatCFixed(double value, int decimals) {
  // The largest double has 309 whole digits.
  std::string text(static_cast<std::size_t>(330 + (decimals > 0 ? decimals : 0)), '\0');
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

}  // namespace velmoric::runtime
