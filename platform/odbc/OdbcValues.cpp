/*
 * Chooses how each SQL column type is read and writes decimal, date, time and timestamp values in
 * the forms the result sets hold. Any type not listed in KindOf is read as text. Decimals become
 * whole numbers when they have no fraction, then doubles, and stay text only when they are not
 * finite numbers.
 */
#include "odbc/OdbcValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "runtime/CNumbers.h"

namespace velmoric::odbc {

ColumnKind KindOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      return ColumnKind::Whole;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ColumnKind::Real;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return ColumnKind::Decimal;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return ColumnKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return ColumnKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return ColumnKind::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return ColumnKind::Bytes;
    default:
      return ColumnKind::Text;
  }
}

resultset::SqlValue DecimalValue(std::string_view text) {
  // Trailing blanks are dropped; an all-blank text becomes empty, since npos + 1 is 0.
  const std::string_view trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
  int64_t whole = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, whole);
  // "-12" gives -12; a text beyond 64 bits fails with out-of-range and goes on to be read as a
  // double.
  if (error == std::errc() && stop == end && !trimmed.empty()) return whole;
  // A whole number written with a zero fraction ("12.00") is still whole.
  const std::size_t point = trimmed.find('.');
  // For "12.00" the point is at 2 and only zeros follow, so "12" gives 12. "-12.50" has a 5 after
  // the point and becomes -12.5; ".00" has no integral digits and becomes 0.0 as a double.
  if (point != std::string_view::npos &&
      trimmed.find_first_not_of('0', point + 1) == std::string_view::npos) {
    const std::string_view integral = trimmed.substr(0, point);
    const auto [at, failed] = std::from_chars(integral.data(), integral.data() + integral.size(), whole);
    if (failed == std::errc() && at == integral.data() + integral.size() && !integral.empty()) return whole;
  }
  // The driver writes the decimal in the C form, whatever the process's locale.
  const std::optional<double> real = runtime::ParseCNumber(trimmed);
  // "NaN" and infinities are kept as their text.
  if (real && std::isfinite(*real)) return *real;
  return std::string(trimmed);
}

std::string DateText(const SQL_DATE_STRUCT& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year), date.month, date.day);
  return text;
}

std::string TimeText(SQLUSMALLINT hour, SQLUSMALLINT minute, SQLUSMALLINT second, SQLUINTEGER fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", hour, minute, second);
  std::string result = text;
  if (fraction != 0) {
    // The fraction counts billionths of a second.
    char digits[24];
    // A fraction of 500000000 is written "500000000" and cut to "5", giving ".5"; 1500 gives
    // "000001500", then ".0000015".
    std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(fraction));
    std::string decimals = digits;
    decimals.erase(decimals.find_last_not_of('0') + 1);
    result += "." + decimals;
  }
  return result;
}

std::string TimestampText(const SQL_TIMESTAMP_STRUCT& stamp) {
  const std::string date = DateText(SQL_DATE_STRUCT{stamp.year, stamp.month, stamp.day});
  // A timestamp at midnight is written as its date alone.
  if (stamp.hour == 0 && stamp.minute == 0 && stamp.second == 0 && stamp.fraction == 0) return date;
  return date + " " + TimeText(stamp.hour, stamp.minute, stamp.second, stamp.fraction);
}

}  // namespace velmoric::odbc
