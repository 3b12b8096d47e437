#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "odbc/OdbcHandles.h"
#include "resultset/SqlValue.h"

namespace velmoric::odbc {

class OdbcDatabase;

// Rows into one table of a server, many per statement: each row costs the server a round trip otherwise.
// Values are bound as parameters, never written into the statement. Rows are sent when a batch is full and
// by Flush, which the owner calls at the end (rows still pending when the object goes are dropped); a failure
// raises OdbcError with the driver's reason.
class BulkInsert {
 public:
  // table: the qualified name; columns: the columns every row gives, in order.
  BulkInsert(OdbcDatabase& database, std::string table, std::vector<std::string> columns,
             std::size_t rowsPerStatement = 200);
  BulkInsert(const BulkInsert&) = delete;
  BulkInsert& operator=(const BulkInsert&) = delete;

  void Row(std::vector<resultset::SqlValue> values);
  void Flush();

 private:
  std::string Statement(std::size_t rows) const;
  void Send(const Handle& statement, std::size_t rows);

  OdbcDatabase& database_;
  std::string table_;
  std::vector<std::string> columns_;
  std::size_t rowsPerStatement_;
  Handle full_;  // prepared for a full batch
  std::vector<resultset::SqlValue> pending_;
};

}  // namespace velmoric::odbc
