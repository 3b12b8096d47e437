#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "odbc/OdbcHandles.h"
#include "resultset/SqlValue.h"

namespace velmoric::odbc {

class OdbcDatabase;

// Rows into one table of a PostgreSQL server, many per statement. Each column of a batch is one bound
// parameter, an array of the column's type that the statement unnests into rows:
//   INSERT INTO t (a, b) SELECT * FROM unnest(?::integer[], ?::text[])
// The driver then converts one value per column rather than one per batch's cell, and the server parses one
// short statement, prepared once. Values never enter the statement's text. The column types are read from
// the server's catalog when the object is made; each value is read as its column's type, so a text that is
// no date for a date column, or a real with a fraction for a whole-number one, fails the batch rather than
// being rounded. Rows are sent when a batch is full and by Flush, which the owner calls at the end (rows
// still pending when the object goes are dropped); a failure raises OdbcError with the driver's reason.
class BulkInsert {
 public:
  // table: the qualified name of an existing table; columns: the columns every row gives, in order.
  BulkInsert(OdbcDatabase& database, std::string table, std::vector<std::string> columns,
             std::size_t rowsPerStatement = 2000);
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  void Row(const std::vector<resultset::SqlValue>& values);
  void Flush();

 private:
  std::string Statement(const std::vector<std::string>& columns);
  void Prepare();

  OdbcDatabase& database_;
  std::string table_;
  std::string sql_;
  Handle statement_;
  std::vector<std::string> arrays_;  // per column, the pending rows' elements: "{1,NULL,3"
  std::size_t rowsPerStatement_;
  std::size_t pending_ = 0;
};

// Appends value to array as one element of a PostgreSQL array literal that reads back as the same value:
// NULL unquoted, numbers in digits (reals in the fewest that give the same double; NaN, Infinity and
// -Infinity by name), texts in double quotes with quotes and backslashes escaped, a blob as a quoted bytea
// in hex. Raises std::invalid_argument for a text with a NUL character, which PostgreSQL cannot hold.
void AppendArrayElement(std::string& array, const resultset::SqlValue& value);

}  // namespace velmoric::odbc
