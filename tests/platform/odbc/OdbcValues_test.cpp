/*
 * Tests how ODBC column data becomes result values. A decimal text becomes a 64-bit integer when
 * it is whole and in range, a double otherwise, and stays text when it is not a number. Dates and
 * times become ISO texts, and SQL types map to column kinds. Decimals are read in the C form
 * whatever the host locale, and ValueText writes them back with the regional separator.
 */
#include "odbc/OdbcValues.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/HostLocale.h"
#include "resultset/ResultSet.h"
#include "runtime/Regional.h"

namespace velmoric::odbc {
namespace {

TEST(OdbcValues, DecimalsAreWholeNumbersWhereTheyCanBe) {
  struct Case {
    const char* text;
    resultset::SqlValue expected;
  } cases[] = {
      {"7", int64_t{7}},
      {"-12", int64_t{-12}},
      {"12.00", int64_t{12}},
      {"9223372036854775807", int64_t{9223372036854775807}},
      {"7.5", 7.5},
      {"-0.25", -0.25},
      {"92233720368547758070", 92233720368547758070.0},
      {"1e3", 1000.0},
      {"NaN", std::string("NaN")},
      {"abc", std::string("abc")},
  };
  // 12.00 is whole, so it becomes 12. The largest int64 still fits, while ten times it becomes a
  // double. An exponent is accepted, but NaN stays text.
  for (const Case& c : cases) EXPECT_EQ(DecimalValue(c.text), c.expected) << c.text;
}

// The driver writes decimals in the C form; a host's locale with a decimal comma changes nothing.
TEST(OdbcValues, DecimalsReadTheSameUnderAHostsLocale) {
  fakes::UnderEachHostLocale([&] {
    EXPECT_EQ(DecimalValue("7.5"), resultset::SqlValue(7.5));
    EXPECT_EQ(DecimalValue("-0.25"), resultset::SqlValue(-0.25));
    // A comma is no decimal mark here, whatever the locale, so the text stays as it is.
    EXPECT_EQ(DecimalValue("7,5"), resultset::SqlValue(std::string("7,5")));
  });
}

// A decimal the server computes is written as the SQLite host writes a real: regional separator, no noise.
TEST(OdbcValues, DecimalsAreWrittenAsTheEmbeddedHostWritesNumbers) {
  // The regional setting is global; it is set here so that ValueText writes a decimal comma.
  runtime::SetRegional(runtime::Norwegian());
  EXPECT_EQ(resultset::ValueText(DecimalValue("2.5000")), "2,5");
  // The long text reads to the double nearest 0.1, which is written as 0,1 with no trailing
  // digits.
  EXPECT_EQ(resultset::ValueText(DecimalValue("0.1000000000000000055511")), "0,1");
  EXPECT_EQ(resultset::ValueText(DecimalValue("40.00")), "40");
}

TEST(OdbcValues, DatesAndTimesAreIsoTexts) {
  EXPECT_EQ(DateText({2024, 3, 1}), "2024-03-01");
  // Midnight drops the time part, and a fraction keeps only its significant digits, so half a
  // second is .5.
  EXPECT_EQ(TimestampText({2024, 12, 31, 0, 0, 0, 0}), "2024-12-31");
  EXPECT_EQ(TimestampText({2024, 2, 29, 7, 5, 9, 0}), "2024-02-29 07:05:09");
  EXPECT_EQ(TimestampText({2024, 2, 29, 0, 0, 0, 500000000}), "2024-02-29 00:00:00.5");
  // The fraction is in nanoseconds: 123000 is 123 microseconds, written as six digits.
  EXPECT_EQ(TimeText(23, 59, 1, 123000), "23:59:01.000123");
}

TEST(OdbcValues, ColumnKindsFollowTheSqlType) {
  EXPECT_EQ(KindOf(SQL_INTEGER), ColumnKind::Whole);
  EXPECT_EQ(KindOf(SQL_BIGINT), ColumnKind::Whole);
  EXPECT_EQ(KindOf(SQL_BIT), ColumnKind::Whole);
  EXPECT_EQ(KindOf(SQL_DOUBLE), ColumnKind::Real);
  EXPECT_EQ(KindOf(SQL_NUMERIC), ColumnKind::Decimal);
  EXPECT_EQ(KindOf(SQL_TYPE_DATE), ColumnKind::Date);
  EXPECT_EQ(KindOf(SQL_TYPE_TIMESTAMP), ColumnKind::Timestamp);
  EXPECT_EQ(KindOf(SQL_VARBINARY), ColumnKind::Bytes);
  EXPECT_EQ(KindOf(SQL_WVARCHAR), ColumnKind::Text);
  // A GUID is read as text, and a bit as a whole number.
  EXPECT_EQ(KindOf(SQL_GUID), ColumnKind::Text);
}

}  // namespace
}  // namespace velmoric::odbc
