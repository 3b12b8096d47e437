/*
 * Checks that the runtime's C-form number routines follow the C library's own text while ignoring
 * any locale a host program sets. ParseCNumber must accept a string only when the whole of it is a
 * C decimal number, and it must then agree with strtod. FormatCGeneral and FormatCFixed must match
 * snprintf's "%G" and "%f". A last test runs each number reader and writer under every locale that
 * fakes::UnderEachHostLocale installs. Expected texts are always produced by the C library in the
 * locale the test starts in.
 */
#include "runtime/CNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "fakes/HostLocale.h"
#include "runtime/Conversions.h"
#include "runtime/FormatG15.h"
#include "runtime/Regional.h"

namespace velmoric::runtime {
namespace {

// Expected value for texts whose magnitude is beyond double: "1e400" reads as infinity, not as a
// refusal.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(CNumbers, ReadsTheWholeTextInTheCFormOrNothing) {
  // Each case pairs a text with the value it must read as, or nullopt where the text must be
  // refused as a whole, even when a valid number stands at its start, as in "7.5 ".
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"7.5", 7.5},
      {"+7.5", 7.5},
      {"-0.25", -0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E-3", 0.001},
      {"-2.5e+2", -250.0},
      {"0.1", 0.1},
      {"1e400", kInfinity},
      {"-1e400", -kInfinity},
      {"1e-400", 0.0},
      {"0.000000000000000000000000000000000000000000001e-300", 0.0},
      {"123456789012345678901234567890e-29", 1.2345678901234567890},
      {"4e-320", 4e-320},  // subnormal, not out of range
      {"99999999999999999999e99999999999999999999", kInfinity},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"7,5", std::nullopt},
      {" 7.5", std::nullopt},
      {"7.5 ", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = ParseCNumber(c.text);
    // ASSERT ends the test on a mismatch, so the dereferences below run only when both sides hold
    // a value.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (!value) continue;
    EXPECT_EQ(*value, *c.value);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared on its own.
    EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
    // Only accepted texts reach this comparison, so strtod consumes the whole text and its result
    // is the C locale's reading of it.
    EXPECT_EQ(*value, std::strtod(c.text, nullptr)) << "strtod reads it so in the C locale";
  }
}

TEST(CNumbers, WritesWhatPrintfWritesInTheCLocale) {
  // Covers signed zeros, a non-terminating fraction, values on either side of the fixed/exponent
  // switch, infinities and NaN.
  const double values[] = {0.0,     -0.0,      0.5,        -7.25,
                           1.0 / 3, 1e15,      1.5e-5,     123456789.125,
                           1e300,   kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()};
  for (const double value : values) {
    for (const int precision : {1, 10, 15, 17}) {
      char expected[400];
      // The buffer of 400 fits the longest case: 1e300 with 10 decimals under "%f" is 301 integer
      // digits, a point and 10 decimals, 312 characters plus the terminator.
      std::snprintf(expected, sizeof expected, "%.*G", precision, value);
      EXPECT_EQ(FormatCGeneral(value, precision), expected) << value << " " << precision;
    }
    for (const int decimals : {0, 2, 10}) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      EXPECT_EQ(FormatCFixed(value, decimals), expected) << value << " " << decimals;
    }
  }
}

// A host program's locale writes and reads a decimal comma in the C library; the runtime's numbers keep
// their own forms: the C form where a file or statement needs it, the regional settings where the
// component's behaviour asks for them.
TEST(CNumbers, AHostsLocaleReachesNoNumberOfTheRuntime) {
  const RegionalSettings norwegian = Norwegian();
  // Formatted before any host locale is set, so it holds the C locale's text to compare against
  // inside the lambda.
  char subnormal[64];  // printf's own text, in the C locale the test starts in
  std::snprintf(subnormal, sizeof subnormal, "%.15G", 1e-320);
  // The lambda runs once for each host locale, so every expectation inside it is checked under
  // each one.
  fakes::UnderEachHostLocale([&] {
    EXPECT_EQ(ParseCNumber("7.5"), 7.5);
    EXPECT_EQ(FormatCGeneral(0.1 + 0.2, 17), "0.30000000000000004");
    EXPECT_EQ(FormatCFixed(2.5, 1), "2.5");
    EXPECT_EQ(FormatG15(0.1 + 0.2), "0.3");  // 17 digits: printf's path
    EXPECT_EQ(FormatG15(1e-320), subnormal);
    EXPECT_EQ(Val("7.5"), 7.5);
    // Regional readers go by the RegionalSettings they are given, so the Norwegian comma is read
    // whatever the host locale is.
    EXPECT_EQ(TryParseNumber("7,5", norwegian), 7.5);
    EXPECT_EQ(TryParseNumber("1,5E-3", norwegian), 0.0015);
    EXPECT_EQ(FormatDouble(7.5, ","), "7,5");
    // Lives to the end of each lambda run; CStr then writes with en-US separators, giving "0.3"
    // rather than the host's comma.
    const RegionalScope american(*RegionalByName("en-US"));
    EXPECT_EQ(CDbl(Variant("7.5")), 7.5);
    EXPECT_EQ(CStr(Variant(0.1 + 0.2)), "0.3");
  });
}

}  // namespace
}  // namespace velmoric::runtime
