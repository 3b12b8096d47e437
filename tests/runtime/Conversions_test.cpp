/*
 * Tests the runtime's Variant conversions (Val, CInt, CLng, CBool, CCur, CDate, CStr) and the
 * non-raising readers TryParseNumber and TryParseCurrency. Each test runs under Norwegian regional
 * settings, which the fixture sets before and after it, so the decimal comma and space grouping
 * are in force unless a test switches them. Cases are tables of input and expected result, and
 * failures are checked by the error number that ErrorOf pulls from a thrown Error.
 */
#include "runtime/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Error.h"

namespace velmoric::runtime {
namespace {

// Returns the number of the runtime Error the call throws, or 0 when it returns normally; other
// exceptions pass through to the test.
int32_t ErrorOf(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.Number();
  }
  return 0;
}

// SetUp and TearDown both apply Norwegian settings, so a test that switches to en-US leaves
// nothing behind for the next one.
class ConversionsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegional(Norwegian()); }
  void TearDown() override { SetRegional(Norwegian()); }
};

// Val reads the longest leading number and ignores whitespace, even within it, so "1.234.50" stops
// at 1.234 and "12,5" at 12: Val takes "." as the decimal point even under Norwegian settings. In
// the radix cases, "&HFFFF" and "&o177777" (both 65535) read as -1, while "&H10000" stays 65536.
// "D" also marks an exponent, as in "1D2".
TEST_F(ConversionsTest, ValReadsLeniently) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},
      {" 1 234.50 ", 1234.5},
      {"1.234.50", 1.234},
      {"abc", 0},
      {"", 0},
      {"-1abc", -1},
      {" -1", -1},
      {"1e3", 1000},
      {"1D2", 100},
      {"2.5E-1x", 0.25},
      {"1e", 1},
      {"\t-\n4", -4},
      {"&HFFFF", -1},
      {"&H10", 16},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&O17", 15},
      {"&o177777", -1},
      {"& H1F", 31},
      {" &\tO 1 7", 15},
      {"& h 1 f", 31},
      {"& 1", 0},
      {"&", 0},
      {"12,5", 12},
      {".5", 0.5},
      {"+7", 7},
      {"-", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
  // Nine hex digits do not fit 32 bits, and "1e999" is beyond double; Val raises overflow for both
  // instead of returning infinity as ParseCNumber does.
  EXPECT_EQ(ErrorOf([] { Val("&H123456789"); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([] { Val("1e999"); }), ErrorNumber::Overflow);
}

// A "&H" integer too wide for 32 bits is error 6 for the conversions; the readers that must not raise
// (a text cell read by a formula, a table column's alignment) take it as no number.
TEST_F(ConversionsTest, TooWideRadixIntegerRaisesOnlyInConversions) {
  // Fifteen hex digits, far beyond the 32 bits an "&H" integer may hold.
  const std::string wide = "&HB3777777777777777";
  EXPECT_EQ(ErrorOf([&] { CDbl(Variant(wide)); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([&] { CCur(Variant(wide)); }), ErrorNumber::Overflow);
  // The same text gives nullopt here rather than raising, since these readers must not throw.
  EXPECT_FALSE(TryParseNumber(wide, Regional()).has_value());
  EXPECT_FALSE(TryParseCurrency(wide, Regional()).has_value());
  // A radix integer that fits 32 bits is still read by the non-raising reader.
  EXPECT_DOUBLE_EQ(*TryParseNumber("&HFFFFFFFF", Regional()), -1);
}

// Halves round to even: "2,5" gives 2, "3,5" gives 4, "-0,5" gives 0. "12.5" is error 13 because
// "." is no decimal separator in Norwegian. True becomes -1, Empty becomes 0 and Null is error 94.
// Currency raw values are in ten-thousandths: 25000 is 2.5 and gives 2, -35000 is -3.5 and gives
// -4.
TEST_F(ConversionsTest, WholeNumbersRoundHalfToEvenAndCheckRange) {
  const struct {
    Variant value;
    int32_t expected;  // error number when error is set
    bool error;
  } intCases[] = {
      {Variant("2024"), 2024, false},
      {Variant(" 12 "), 12, false},
      {Variant("2,5"), 2, false},
      {Variant("3,5"), 4, false},
      {Variant("-0,5"), 0, false},
      {Variant("-1,5"), -2, false},
      {Variant("1 000"), 1000, false},
      {Variant("32767"), 32767, false},
      {Variant("32768"), 6, true},
      {Variant("-32769"), 6, true},
      {Variant(""), 13, true},
      {Variant("abc"), 13, true},
      {Variant("12.5"), 13, true},
      {Variant(true), -1, false},
      {Variant(), 0, false},
      {Variant::Null(), 94, true},
      {Variant(2.5), 2, false},
      {Variant("&H10"), 16, false},
      {Variant(Currency::FromRaw(25000)), 2, false},
      {Variant(Currency::FromRaw(-35000)), -4, false},
  };
  // The expected field holds the result, or the error number when error is set.
  for (const auto& c : intCases) {
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { CInt(c.value); }), c.expected) << Describe(c.value);
    } else {
      EXPECT_EQ(CInt(c.value), c.expected) << Describe(c.value);
    }
  }
  // CLng's limit is the 32-bit maximum; one more overflows, and so does NaN, which has no whole
  // value.
  EXPECT_EQ(CLng(Variant("2147483647")), 2147483647);
  EXPECT_EQ(ErrorOf([] { CLng(Variant("2147483648")); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([] { CLng(Variant(std::nan(""))); }), ErrorNumber::Overflow);
}

// Words are matched regardless of case after trimming; any nonzero number is True, and "0,0" is
// zero under the decimal comma.
TEST_F(ConversionsTest, BooleansFromWordsAndNumbers) {
  const struct {
    const char* text;
    int expected;  // 1 true, 0 false, -1 error 13
  } cases[] = {{"True", 1}, {"false", 0}, {"TRUE", 1}, {" true ", 1}, {"-1", 1},    {"0", 0},
               {"2", 1},    {"0,0", 0},   {"", -1},    {"yes", -1},   {"Truee", -1}};
  for (const auto& c : cases) {
    if (c.expected < 0) {
      EXPECT_EQ(ErrorOf([&] { CBool(Variant(c.text)); }), ErrorNumber::TypeMismatch) << c.text;
    } else {
      EXPECT_EQ(CBool(Variant(c.text)), c.expected == 1) << c.text;
    }
  }
}

// Raw is the amount times 10000, rounded half to even: "0,00005" is raw 0.5 and gives 0, "0,00015"
// is 1.5 and gives 2, "-0,00025" is -2.5 and gives -2. "0,000151" is 1.51, not a tie, and also
// gives 2. The extreme cases are exactly the int64 bounds.
TEST_F(ConversionsTest, CurrencyFromTextIsExactWithHalfToEven) {
  const struct {
    const char* text;
    int64_t raw;
  } cases[] = {
      {"7,5", 75000},
      {"0,00005", 0},
      {"0,00015", 2},
      {"0,000151", 2},
      {"-0,00025", -2},
      {"1 234,5", 12345000},
      {"922337203685477,5807", 9223372036854775807},
      {"-922337203685477,5808", INT64_MIN},
      {"1,5E2", 1500000},
      {"0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CCur(Variant(c.text)).Raw(), c.raw) << c.text;
  // One ten-thousandth past the int64 maximum overflows.
  EXPECT_EQ(ErrorOf([] { CCur(Variant("922337203685477,5808")); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([] { CCur(Variant("")); }), ErrorNumber::TypeMismatch);
  // Under Norwegian settings "." is not a decimal separator, so the text is no number.
  EXPECT_EQ(ErrorOf([] { CCur(Variant("7.5")); }), ErrorNumber::TypeMismatch);
  EXPECT_EQ(CCur(Variant(0.125)).Raw(), 1250);
  // CStr drops the trailing zeros of a Currency: raw 12345000 writes as "1234,5".
  EXPECT_EQ(CStr(Variant(CCur(Variant("1234,5000")))), "1234,5");
}

// en-US switches both the decimal point and the group separator, so "1,234.5" is 1234.5; the
// fixture's TearDown restores Norwegian.
TEST_F(ConversionsTest, RegionalSettingsDecideTheSeparators) {
  SetRegional(*RegionalByName("en-US"));
  EXPECT_EQ(CCur(Variant("1,234.5")).Raw(), 12345000);
  EXPECT_EQ(CStr(Variant(2.5)), "2.5");
  EXPECT_EQ(CStr(Variant(Date{45292})), "01/01/2024");
  SetRegional(Norwegian());
  EXPECT_EQ(CStr(Variant(2.5)), "2,5");
  EXPECT_EQ(CStr(Variant(Date{45292})), "01.01.2024");
  // Doubles are written with 15 significant digits, so 0.30000000000000004 becomes "0,3", and 1e20
  // takes the exponent form.
  EXPECT_EQ(CStr(Variant(0.1 + 0.2)), "0,3");
  EXPECT_EQ(CStr(Variant(1e20)), "1E+20");
}

TEST_F(ConversionsTest, DatesFromText) {
  // Serial 45322 is 31 January 2024; both the regional and the ISO order are read.
  EXPECT_EQ(CDate(Variant("31.01.2024")).serial, 45322);
  EXPECT_EQ(CDate(Variant("2024-01-31")).serial, 45322);
  EXPECT_EQ(ErrorOf([] { CDate(Variant("30.02.2024")); }), ErrorNumber::TypeMismatch);
  EXPECT_EQ(ErrorOf([] { CDate(Variant("nonsense")); }), ErrorNumber::TypeMismatch);
  // Twelve hours add half a day to the serial.
  EXPECT_DOUBLE_EQ(CDate(Variant("01.01.2024 12:00")).serial, 45292.5);
}

// Before 30 December 1899 the serial is negative, and its fraction is still the time since that day's
// midnight: -1.25 is 29 December 1899, 06:00.
TEST_F(ConversionsTest, DatesBeforeTheEpochKeepTheirTimeOfDay) {
  EXPECT_EQ(CStr(Variant(Date{-1.25})), "29.12.1899 06:00:00");
  EXPECT_EQ(CStr(Variant(Date{-0.5})), "30.12.1899 12:00:00");
  EXPECT_EQ(CStr(Variant(Date{-1.0})), "29.12.1899");
  EXPECT_DOUBLE_EQ(CDate(Variant("29.12.1899 06:00")).serial, -1.25);
  // Day -36522 at 18:00: the serial is the day minus the 0.75 fraction, giving -36522.75.
  EXPECT_DOUBLE_EQ(CDate(Variant("01.01.1800 18:00")).serial, -36522.75);
  EXPECT_EQ(CStr(CDate(Variant("01.01.1800 18:00"))), "01.01.1800 18:00:00");
  // The first day of the calendar is whole, times included; the day before it and NaN overflow.
  EXPECT_EQ(CStr(Variant(CDate(Variant(-657434.5)))), "01.01.0100 12:00:00");
  EXPECT_EQ(ErrorOf([] { CDate(Variant(-657435.0)); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([] { CDate(Variant(2958466.0)); }), ErrorNumber::Overflow);
  EXPECT_EQ(ErrorOf([] { CDate(Variant(std::nan(""))); }), ErrorNumber::Overflow);
}

// Empty writes as "", a Boolean as "True", and Null cannot be written at all.
TEST_F(ConversionsTest, StrOfEveryType) {
  EXPECT_EQ(CStr(Variant()), "");
  EXPECT_EQ(CStr(Variant(true)), "True");
  EXPECT_EQ(CStr(Variant(int16_t{-5})), "-5");
  EXPECT_EQ(ErrorOf([] { CStr(Variant::Null()); }), ErrorNumber::InvalidUseOfNull);
}

}  // namespace
}  // namespace velmoric::runtime
