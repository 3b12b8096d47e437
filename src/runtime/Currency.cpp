#include "runtime/Currency.h"

#include <cmath>
#include <limits>

#include "runtime/Error.h"

namespace velmoric::runtime {

Currency Currency::FromDouble(double value) {
  const double scaled = std::nearbyint(value * kScale);  // default rounding mode: to nearest, ties to even
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) Raise(ErrorNumber::Overflow);
  return Currency(static_cast<int64_t>(scaled));
}

Currency Currency::FromWhole(int64_t value) {
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / kScale;
  if (value > kLimit || value < -kLimit) Raise(ErrorNumber::Overflow);
  return Currency(value * kScale);
}

std::string Currency::ToText(const std::string& decimalSeparator) const {
  const bool negative = raw_ < 0;
  // Work on the magnitude as unsigned so that the smallest value does not overflow.
  const uint64_t magnitude = negative ? ~static_cast<uint64_t>(raw_) + 1 : static_cast<uint64_t>(raw_);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / kScale);
  uint64_t fraction = magnitude % kScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += decimalSeparator + digits;
  }
  return text;
}

}  // namespace velmoric::runtime
