#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

#include "resultset/SqlValue.h"

// How a server's column values become the values the host's result sets hold, so that a server database
// gives the same texts as the embedded one: whole numbers as whole numbers, other numbers as doubles
// (written with the regional decimal separator and at most 15 significant digits), dates and times as ISO
// texts, bytes as bytes, everything else as UTF-8 text.
namespace velmoric::odbc {

enum class ColumnKind { Whole, Real, Decimal, Date, Time, Timestamp, Bytes, Text };

// The kind a column of this SQL data type (SQLDescribeCol) is read as.
ColumnKind KindOf(SQLSMALLINT sqlType);

// A NUMERIC or DECIMAL value as the driver writes it ("-12.50", "7"): a whole number when it has no
// fraction and fits 64 bits, else a double. Text that is not a finite number ("NaN") stays text.
resultset::SqlValue DecimalValue(std::string_view text);

// "YYYY-MM-DD".
std::string DateText(const SQL_DATE_STRUCT& date);
// "HH:MM:SS", with the fraction of a second (".fff...", no trailing zeros) when there is one.
std::string TimeText(SQLUSMALLINT hour, SQLUSMALLINT minute, SQLUSMALLINT second, SQLUINTEGER fraction);
// "YYYY-MM-DD", then a blank and the time of day when it is not midnight.
std::string TimestampText(const SQL_TIMESTAMP_STRUCT& stamp);

}  // namespace velmoric::odbc
