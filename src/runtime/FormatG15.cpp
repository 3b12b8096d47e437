#include "runtime/FormatG15.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "runtime/CNumbers.h"

namespace velmoric::runtime {
namespace {

constexpr int kPrecision = 15;

// The shortest digits that read back as the value, and the power of ten of the first one.
struct ShortestDigits {
  bool negative = false;
  char digits[20];  // no trailing zeros
  int length = 0;
  int exponent = 0;
};

ShortestDigits Shortest(double value) {
  char text[32];  // -d.ddde+XX
  const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  ShortestDigits s;
  const char* p = text;
  s.negative = *p == '-';
  if (s.negative) ++p;
  for (; *p != 'e'; ++p) {
    if (*p != '.' && s.length < static_cast<int>(sizeof s.digits)) s.digits[s.length++] = *p;
  }
  ++p;
  if (*p == '+') ++p;
  std::from_chars(p, end, s.exponent);
  return s;
}

// %G's two forms, without trailing zeros (the digits have none), into out; gives the end.
char* Fixed(const ShortestDigits& s, char* out) {
  if (s.negative) *out++ = '-';
  if (s.exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -s.exponent - 1, '0');
    return std::copy_n(s.digits, s.length, out);
  }
  const int whole = s.exponent + 1;
  if (s.length <= whole) return std::fill_n(std::copy_n(s.digits, s.length, out), whole - s.length, '0');
  out = std::copy_n(s.digits, whole, out);
  *out++ = '.';
  return std::copy_n(s.digits + whole, s.length - whole, out);
}

char* Scientific(const ShortestDigits& s, char* out) {
  if (s.negative) *out++ = '-';
  *out++ = s.digits[0];
  if (s.length > 1) {
    *out++ = '.';
    out = std::copy_n(s.digits + 1, s.length - 1, out);
  }
  *out++ = 'E';
  *out++ = s.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(s.exponent);
  if (magnitude < 10) *out++ = '0';
  return std::to_chars(out, out + 4, magnitude).ptr;
}

}  // namespace

// A decimal of at most 15 significant digits survives the trip to a normal double and back, so when the
// shortest digits of a value are that few, they are the digits that rounding it to 15 gives; printf is
// needed only for the other values, in its C locale form (never the process's decimal point).
std::string FormatG15(double value) {
  char buffer[64];
  if (std::isnormal(value)) {
    const ShortestDigits s = Shortest(value);
    if (s.length <= kPrecision) {
      const bool scientific = s.exponent < -4 || s.exponent >= kPrecision;
      return std::string(buffer, scientific ? Scientific(s, buffer) : Fixed(s, buffer));
    }
  }
  return FormatCGeneral(value, kPrecision);
}

}  // namespace velmoric::runtime
