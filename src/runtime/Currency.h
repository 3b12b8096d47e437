#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace velmoric::runtime {

// The platform's currency type: a 64-bit count of 1/10 000, so four decimals exactly.
class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t raw) { return Currency(raw); }
  // Rounds half to even at the fourth decimal; error 6 when out of range (also for NaN and infinities).
  static Currency FromDouble(double value);
  // Error 6 when out of range.
  static Currency FromWhole(int64_t value);

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  // Plain decimal text with the given decimal separator, no grouping, trailing zeros dropped ("1234,5").
  std::string ToText(const std::string& decimalSeparator) const;

  constexpr auto operator<=>(const Currency&) const = default;

 private:
  constexpr explicit Currency(int64_t raw) : raw_(raw) {}
  int64_t raw_ = 0;
};

}  // namespace velmoric::runtime
