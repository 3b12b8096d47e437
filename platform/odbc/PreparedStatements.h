#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resultset/SqlValue.h"
#include "sqlfront/BoundedCache.h"
#include "sqlfront/LiteralParameters.h"

// Planning one of the report's statements costs PostgreSQL far more than running it: each has some 60
// subqueries, and a report sends a thousand of them that differ only in the values they compare. Such a
// statement runs as a server-side prepared statement of its shape (the compared values as parameters),
// planned once with a generic plan and executed with the values written as literals, so that no value
// becomes SQL.
namespace velmoric::odbc {

struct PostgresShape {
  std::string sql;                          // PostgreSQL text with $1, $2, ... for the values taken out
  std::vector<resultset::SqlValue> values;  // the value of $k at index k - 1
};

// Takes out the whole-number and string literals compared in the WHERE, ON and HAVING clauses of a SELECT
// (as the SQLite side does), numbered $1, $2, ... A statement that is not a SELECT keeps them all.
PostgresShape ShapeForPostgres(const std::string& postgresSql);
// The same for a statement whose values are taken out already (as ?k).
PostgresShape ShapeForPostgres(sqlfront::ParameterizedStatement taken);

// The prepared statements of one session: at most capacity, the least recently used deallocated.
class PreparedStatements {
 public:
  // run executes one statement of the server's own text; it raises on failure.
  explicit PreparedStatements(std::function<void(const std::string&)> run, std::size_t capacity = 16);

  // The text that runs statement: "EXECUTE name (values)", after preparing its shape when that is new.
  // A statement without values runs as it is.
  std::string Executable(const std::string& postgresSql);
  // The same for a statement whose values are taken out already (as ?k).
  std::string Executable(sqlfront::ParameterizedStatement taken);
  // After a failure the server may have lost what was prepared in the failed transaction: start afresh.
  void Forget();

 private:
  std::function<void(const std::string&)> run_;
  sqlfront::BoundedCache<std::string, std::string> names_;  // by the ?k text; deallocated when given up
  uint64_t made_ = 0;
};

}  // namespace velmoric::odbc
