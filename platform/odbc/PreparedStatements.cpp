#include "odbc/PreparedStatements.h"

#include "postgres/PostgresDialect.h"
#include "sqlite/LiteralParameters.h"
#include "sqlite/SqlTokens.h"

namespace velmoric::odbc {

PostgresShape ShapeForPostgres(const std::string& postgresSql) {
  return ShapeForPostgres(sqlite::ParameterizeLiterals(postgresSql));
}

namespace {

// ?k (SQLite's numbered parameter) becomes $k, PostgreSQL's.
std::string NumberedForPostgres(const std::string& sql) {
  std::string text;
  for (const sqlite::Token& token : sqlite::Tokenize(sql)) {
    const bool numbered = token.kind == sqlite::TokenKind::Symbol && token.text == "?";
    text += numbered ? "$" : std::string(token.text);
  }
  return text;
}

}  // namespace

PostgresShape ShapeForPostgres(sqlite::ParameterizedStatement taken) {
  return {NumberedForPostgres(taken.sql), std::move(taken.values)};
}

PreparedStatements::PreparedStatements(std::function<void(const std::string&)> run, std::size_t capacity)
    : run_(std::move(run)), capacity_(capacity) {}

std::string PreparedStatements::Executable(const std::string& postgresSql) {
  return Executable(sqlite::ParameterizeLiterals(postgresSql));
}

// A statement without values runs as its text.
// The shapes are kept under their ?k text: the $k text is written only when a shape is prepared.
std::string PreparedStatements::Executable(sqlite::ParameterizedStatement taken) {
  if (taken.values.empty()) return taken.sql;
  auto found = entries_.begin();
  while (found != entries_.end() && found->shape != taken.sql) ++found;
  if (found == entries_.end()) {
    if (entries_.size() >= capacity_) {
      run_("DEALLOCATE " + entries_.back().name);
      entries_.pop_back();
    }
    const std::string name = "velmoric_shape" + std::to_string(++made_);
    run_("PREPARE " + name + " AS " + NumberedForPostgres(taken.sql));
    entries_.push_front({taken.sql, name});
  } else {
    entries_.splice(entries_.begin(), entries_, found);
  }
  std::string values;
  for (const resultset::SqlValue& value : taken.values)
    values += (values.empty() ? "" : ", ") + postgres::PostgresLiteral(value);
  return "EXECUTE " + entries_.front().name + " (" + values + ")";
}

void PreparedStatements::Forget() {
  entries_.clear();
}

}  // namespace velmoric::odbc
