/*
 * Checks FormatG15 against snprintf's "%.15G", text for text, in the C locale the tests run in. It
 * covers hand-picked edge values, dense runs of eighths, hundredths and multiples of 37.5, and
 * five mantissas scaled across every power of ten. It ends with 100000 pseudo-random bit patterns.
 * Printf produces the expected text and ExpectAsPrintf does the comparison.
 */
#include "runtime/FormatG15.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velmoric::runtime {
namespace {

// The text it must match: printf's own.
std::string Printf(double value) {
  // 64 bytes is ample: the longest "%.15G" text is a sign, 15 digits, a point and an exponent such
  // as "E-308".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

void ExpectAsPrintf(double value) {
  // hexfloat prints a failing value's exact bits, which a decimal print could round away.
  EXPECT_EQ(FormatG15(value), Printf(value)) << std::hexfloat << value;
}

TEST(FormatG15Test, WritesWhatPrintfWrites) {
  // Many values sit where 15-digit rounding carries into a new digit or changes between the fixed
  // and exponent forms, as 999999999999999.0, 9.9999999999999995e14 and 1e15 do. The list also
  // holds signed zeros, subnormals, the extremes, infinities and NaN.
  const double values[] = {0.0,
                           -0.0,
                           1,
                           -1,
                           7.5,
                           0.5,
                           2.25,
                           0.125,
                           37.5,
                           160,
                           1234.5,
                           -0.25,
                           0.1,
                           0.2,
                           0.1 + 0.2,
                           0.7 + 0.1,
                           1.0 / 3,
                           2.0 / 3,
                           -1.0 / 3,
                           123.456,
                           99.99,
                           0.0001,
                           0.00012345,
                           0.0001220703125,
                           0.00009999,
                           1e-5,
                           1.5e-5,
                           -2.5e-7,
                           1e14,
                           99999999999999.0,
                           999999999999999.0,
                           1e15,
                           1000000000000001.0,
                           123456789012345.0,
                           1234567890123456.0,
                           12345678901234567.0,
                           9.99999999999999e14,
                           9.999999999999999e14,
                           9.9999999999999995e14,
                           0.999999999999999,
                           0.9999999999999999,
                           1e20,
                           1.5e20,
                           1e100,
                           -1e100,
                           1.5e300,
                           1e-300,
                           1e-307,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           DBL_MIN / 2,
                           DBL_TRUE_MIN,
                           -DBL_TRUE_MIN,
                           4.9e-324,
                           2.2250738585072009e-308,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           3.141592653589793,
                           2.718281828459045,
                           1e21,
                           1e22,
                           1e23,
                           5e-324,
                           0.30000000000000004,
                           100.0 / 7,
                           1e15 - 1,
                           1e15 + 2,
                           4503599627370496.5,
                           9007199254740993.0};
  for (double value : values) ExpectAsPrintf(value);
}

TEST(FormatG15Test, WritesWhatPrintfWritesForHoursAndAmounts) {
  // Steps of 7 over -200000..200000 give about 57000 points, three values each; division by 8 is
  // exact in binary, division by 100 is not.
  for (int64_t i = -200000; i <= 200000; i += 7) {
    ExpectAsPrintf(static_cast<double>(i) / 8);
    ExpectAsPrintf(static_cast<double>(i) / 100);
    ExpectAsPrintf(static_cast<double>(i) / 1000 * 37.5);
  }
}

TEST(FormatG15Test, WritesWhatPrintfWritesForPowersOfTen) {
  // 10^-325 underflows to zero and 10^309 overflows to infinity, so the ends of the range test
  // those results as well.
  for (int exponent = -325; exponent <= 309; ++exponent) {
    for (double mantissa : {1.0, 1.5, 9.99, 9.999999999999999, 1.23456789012345}) {
      ExpectAsPrintf(mantissa * std::pow(10.0, exponent));
      ExpectAsPrintf(-mantissa * std::pow(10.0, exponent));
    }
  }
}

TEST(FormatG15Test, WritesWhatPrintfWritesForAnyBitPattern) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  uint64_t state = 2024;
  for (int i = 0; i < 100000; ++i) {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^64.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    double value = 0;
    // The 64 bits are reused as a double's bits, so NaNs with any payload, subnormals and
    // infinities all occur.
    std::memcpy(&value, &state, sizeof value);
    ExpectAsPrintf(value);
  }
}

}  // namespace
}  // namespace velmoric::runtime
