/*
 * Turns the first result of an executed ODBC statement that has columns into column names, driver
 * type names and rows of typed values, and hands them to a row sink. ReadResult skips results
 * without columns, describes each column once with Describe, then fetches rows and reads each
 * column with ReadValue. ReadValue picks a fixed-size or a piecewise SQLGetData read from the
 * column's kind. The CloseOnExit guard closes the cursor on every way out, including an exception
 * from the handle's Check. The ResultSet overload collects the rows by passing a ResultSetBuilder
 * as the sink.
 */
#include "odbc/ResultReader.h"

#include <vector>

#include "odbc/OdbcValues.h"

namespace velmoric::odbc {
namespace {

// One column as described before any fetch: the name and type name go to the sink, and the kind
// decides how every value of the column is read.
struct Column {
  std::string name;
  std::string typeName;
  ColumnKind kind;
};

// Columns are numbered from 1 to count. For each one, SQLDescribeColW gives the name and SQL type,
// SQL_DESC_TYPE_NAME gives the driver's type name, and KindOf turns the SQL type into the column's
// kind.
std::vector<Column> Describe(const Handle& statement, SQLSMALLINT count) {
  std::vector<Column> columns;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
    SQLWCHAR name[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    statement.Check(SQLDescribeColW(statement.get(), c, name, static_cast<SQLSMALLINT>(std::size(name)),
                                    &nameLength, &type, &size, &digits, &nullable),
                    "");
    SQLWCHAR typeName[256];
    SQLSMALLINT typeLength = 0;
    statement.Check(SQLColAttributeW(statement.get(), c, SQL_DESC_TYPE_NAME, typeName,
                                     static_cast<SQLSMALLINT>(sizeof typeName), &typeLength, nullptr),
                    "");
    // A reported length may be negative, or larger than the buffer when the driver cut the text
    // short. This clamps it to 0..capacity-1, the units held before the terminating zero: a
    // 600-unit name in the 512-unit buffer gives 511.
    const auto shown = [](SQLSMALLINT length, std::size_t capacity) {
      return std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), capacity - 1);
    };
    // SQLDescribeColW reports the name's length in characters, but SQLColAttributeW reports the
    // type name's length in bytes. That byte count is halved into two-byte SQLWCHAR units before
    // clamping.
    columns.push_back({Narrow(name, shown(nameLength, std::size(name))),
                       Narrow(typeName, shown(static_cast<SQLSMALLINT>(typeLength / 2), std::size(typeName))),
                       KindOf(type)});
  }
  return columns;
}

// Texts and bytes come in pieces: SQLGetData is called again for the rest until it has all.
template <typename Unit>
bool ReadPieces(const Handle& statement, SQLUSMALLINT column, SQLSMALLINT cType,
                std::basic_string<Unit>& out) {
  // Returns false only for NULL. SQL_NO_DATA ends the read with what has been gathered, so a later
  // piece never discards earlier ones.
  out.clear();
  Unit buffer[4096];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement.get(), column, cType, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) return true;
    statement.Check(rc, "");
    if (indicator == SQL_NULL_DATA) return false;
    // A text piece ends in a terminating zero unit; bytes do not.
    const std::size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    const std::size_t room = std::size(buffer) - terminator;
    // Another piece follows when the driver reports truncation and the remaining length is unknown
    // or exceeds the room. With char units and 10000 bytes left, the first call keeps 4095 units
    // and calls again for the rest.
    const bool more =
        rc == SQL_SUCCESS_WITH_INFO &&
        (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(Unit) > room);
    // On the last piece, the indicator is the byte length held in the buffer, divided into units.
    const std::size_t units = more ? room : static_cast<std::size_t>(indicator) / sizeof(Unit);
    out.append(buffer, units);
    if (!more) return true;
  }
}

// One SQLGetData straight into value. A NULL column returns false and leaves value as the caller
// initialised it.
template <typename T>
bool ReadFixed(const Handle& statement, SQLUSMALLINT column, SQLSMALLINT cType, T& value) {
  SQLLEN indicator = 0;
  statement.Check(SQLGetData(statement.get(), column, cType, &value, sizeof value, &indicator), "");
  return indicator != SQL_NULL_DATA;
}

// Each kind is read into the C type that suits it. NULL gives std::monostate for every kind.
// Decimals are read as character text and handed to DecimalValue.
resultset::SqlValue ReadValue(const Handle& statement, SQLUSMALLINT column, ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Whole: {
      SQLBIGINT value = 0;
      if (!ReadFixed(statement, column, SQL_C_SBIGINT, value)) return std::monostate{};
      return static_cast<int64_t>(value);
    }
    case ColumnKind::Real: {
      double value = 0;
      if (!ReadFixed(statement, column, SQL_C_DOUBLE, value)) return std::monostate{};
      return value;
    }
    case ColumnKind::Decimal: {
      std::string text;
      if (!ReadPieces(statement, column, SQL_C_CHAR, text)) return std::monostate{};
      return DecimalValue(text);
    }
    case ColumnKind::Date: {
      SQL_DATE_STRUCT value{};
      if (!ReadFixed(statement, column, SQL_C_TYPE_DATE, value)) return std::monostate{};
      return DateText(value);
    }
    case ColumnKind::Time: {
      SQL_TIME_STRUCT value{};
      if (!ReadFixed(statement, column, SQL_C_TYPE_TIME, value)) return std::monostate{};
      // SQL_TIME_STRUCT has no fraction field, so 0 is passed for it.
      return TimeText(value.hour, value.minute, value.second, 0);
    }
    case ColumnKind::Timestamp: {
      SQL_TIMESTAMP_STRUCT value{};
      if (!ReadFixed(statement, column, SQL_C_TYPE_TIMESTAMP, value)) return std::monostate{};
      return TimestampText(value);
    }
    case ColumnKind::Bytes: {
      std::string bytes;
      if (!ReadPieces(statement, column, SQL_C_BINARY, bytes)) return std::monostate{};
      return resultset::Blob{bytes};
    }
    // Text leaves the switch and is read below as wide characters, then narrowed.
    case ColumnKind::Text:
      break;
  }
  std::basic_string<SQLWCHAR> text;
  if (!ReadPieces(statement, column, SQL_C_WCHAR, text)) return std::monostate{};
  return Narrow(text.data(), text.size());
}

// Closes the cursor however reading ends, so that the statement handle can run again.
struct CloseOnExit {
  const Handle& statement;
  // SQL_CLOSE closes the cursor and discards pending results but keeps the handle. It also runs
  // during unwinding, so a Check that throws still leaves the statement able to run again.
  ~CloseOnExit() { SQLFreeStmt(statement.get(), SQL_CLOSE); }
};

}  // namespace

resultset::ResultSet ReadResult(const Handle& statement) {
  resultset::ResultSetBuilder rows;
  ReadResult(statement, rows);
  return rows.Take();
}

void ReadResult(const Handle& statement, resultset::RowSink& sink) {
  CloseOnExit close{statement};
  SQLSMALLINT count = 0;
  statement.Check(SQLNumResultCols(statement.get(), &count), "");
  // Statements in a batch that give only row counts report zero columns, so results are skipped
  // until one has columns. When none is left, the sink gets empty column lists and no rows.
  while (count == 0) {
    const SQLRETURN rc = SQLMoreResults(statement.get());
    if (rc == SQL_NO_DATA) return sink.Columns({}, {});
    statement.Check(rc, "");
    statement.Check(SQLNumResultCols(statement.get(), &count), "");
  }
  const std::vector<Column> columns = Describe(statement, count);
  std::vector<std::string> names;
  std::vector<std::string> types;
  for (const Column& column : columns) {
    names.push_back(column.name);
    types.push_back(column.typeName);
  }
  sink.Columns(std::move(names), std::move(types));
  for (;;) {
    const SQLRETURN rc = SQLFetch(statement.get());
    if (rc == SQL_NO_DATA) break;
    statement.Check(rc, "");
    std::vector<resultset::SqlValue> row;
    row.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
      row.push_back(ReadValue(statement, static_cast<SQLUSMALLINT>(c + 1), columns[c].kind));
    // A sink returning false stops fetching. The guard then closes the cursor, dropping the rows
    // not yet fetched.
    if (!sink.Row(std::move(row))) break;
  }
}

}  // namespace velmoric::odbc
