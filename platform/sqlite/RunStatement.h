#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/DatabaseError.h"
#include "resultset/ResultSet.h"
#include "resultset/RowSink.h"
#include "resultset/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmoric::sqlite {

// A statement that SQLite refused or that failed while it ran; the message is SQLite's (or says which
// parameter had no value).
class StatementError : public host::DatabaseError {
 public:
  explicit StatementError(const std::string& message)
      : host::DatabaseError(host::DatabaseErrorKind::Statement, message) {}
};

// Binds value to the parameter at index (from 1) of the prepared statement; StatementError when SQLite
// refuses it.
void BindValue(sqlite3* db, sqlite3_stmt* statement, int index, const resultset::SqlValue& value);

// Binds the values (?k takes numbered[k - 1], @name the batch variable of that name in lower case), runs the
// prepared statement to its end and gives all its rows. A parameter without a value is an error, never a
// silent NULL. The statement is reset afterwards, so that it can be cached.
resultset::ResultSet RunStatement(sqlite3* db, sqlite3_stmt* statement,
                                  const std::vector<resultset::SqlValue>& numbered,
                                  const std::map<std::string, resultset::SqlValue>& variables);
// The same, handing the rows to sink as they are read instead of keeping them.
void RunStatement(sqlite3* db, sqlite3_stmt* statement, const std::vector<resultset::SqlValue>& numbered,
                  const std::map<std::string, resultset::SqlValue>& variables, resultset::RowSink& sink);

}  // namespace velmoric::sqlite
