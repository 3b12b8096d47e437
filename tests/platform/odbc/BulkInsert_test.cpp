#include "odbc/BulkInsert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmoric::odbc {
namespace {

using resultset::SqlValue;

std::string Element(const SqlValue& value) {
  std::string array;
  AppendArrayElement(array, value);
  return array;
}

// Each value as the server's array input reads it back: the text exactly, the double to the same bits.
TEST(BulkInsert, ValuesBecomeArrayElementsThatReadBackTheSame) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    SqlValue value;
    std::string element;
  } cases[] = {
      {SqlValue(), "NULL"},
      {SqlValue(std::string("NULL")), "\"NULL\""},  // the word is a text, not the missing value
      {SqlValue(std::string("")), "\"\""},
      {SqlValue(int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
      {SqlValue(int64_t{5001}), "5001"},
      {SqlValue(7.5), "7.5"},
      {SqlValue(5.0), "5"},
      {SqlValue(0.1), "0.1"},  // the fewest digits that give the same double
      {SqlValue(2503729.55), "2503729.55"},
      {SqlValue(1e21), "1e+21"},
      {SqlValue(-0.0), "-0"},
      {SqlValue(std::nan("")), "NaN"},
      {SqlValue(inf), "Infinity"},
      {SqlValue(-inf), "-Infinity"},
      {SqlValue(std::string("Ålesund Marine AS")), "\"Ålesund Marine AS\""},
      // Array syntax inside a text stays text: braces, commas, blanks, quotes and backslashes.
      {SqlValue(std::string("a\"},{\"b")), "\"a\\\"},{\\\"b\""},
      {SqlValue(std::string("C:\\tmp\\")), "\"C:\\\\tmp\\\\\""},
      {SqlValue(std::string("101'); DROP TABLE t; --")), "\"101'); DROP TABLE t; --\""},
      {SqlValue(std::string(" two\nlines ")), "\" two\nlines \""},
      {SqlValue(resultset::Blob{std::string("\x00\xff", 2)}), "\"\\\\x00ff\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Element(c.value), c.element) << c.element;
}

TEST(BulkInsert, ATextWithANulCharacterIsRefused) {
  EXPECT_THROW(Element(SqlValue(std::string("a\0b", 3))), std::invalid_argument);
}

}  // namespace
}  // namespace velmoric::odbc
