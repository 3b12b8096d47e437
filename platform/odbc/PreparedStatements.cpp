#include "odbc/PreparedStatements.h"

#include "postgres/PostgresDialect.h"
#include "sqlite/LiteralParameters.h"
#include "sqlite/SqlTokens.h"

namespace velmoric::odbc {

PostgresShape ShapeForPostgres(const std::string& postgresSql, sqlite::OnePassDays* onePass) {
  return ShapeForPostgres(sqlite::ParameterizeLiterals(postgresSql), onePass);
}

PostgresShape ShapeForPostgres(sqlite::ParameterizedStatement taken, sqlite::OnePassDays* onePass) {
  if (onePass) taken = onePass->Rewrite(std::move(taken));
  PostgresShape shape{"", taken.values};
  // ?k (SQLite's numbered parameter) becomes $k, PostgreSQL's.
  for (const sqlite::Token& token : sqlite::Tokenize(taken.sql)) {
    const bool numbered = token.kind == sqlite::TokenKind::Symbol && token.text == "?";
    shape.sql += numbered ? "$" : std::string(token.text);
  }
  return shape;
}

PreparedStatements::PreparedStatements(std::function<void(const std::string&)> run, std::size_t capacity,
                                       bool onePassDays)
    : run_(std::move(run)), capacity_(capacity) {
  if (onePassDays) onePass_ = std::make_unique<sqlite::OnePassDays>(sqlite::PostgresOnePass());
}

std::string PreparedStatements::Executable(const std::string& postgresSql) {
  return Executable(sqlite::ParameterizeLiterals(postgresSql));
}

// A statement without values (in its one-pass form where it has one) runs as its text.
std::string PreparedStatements::Executable(sqlite::ParameterizedStatement taken) {
  const PostgresShape shape = ShapeForPostgres(std::move(taken), onePass_.get());
  if (shape.values.empty()) return shape.sql;
  auto found = entries_.begin();
  while (found != entries_.end() && found->shape != shape.sql) ++found;
  if (found == entries_.end()) {
    if (entries_.size() >= capacity_) {
      run_("DEALLOCATE " + entries_.back().name);
      entries_.pop_back();
    }
    const std::string name = "velmoric_shape" + std::to_string(++made_);
    run_("PREPARE " + name + " AS " + shape.sql);
    entries_.push_front({shape.sql, name});
  } else {
    entries_.splice(entries_.begin(), entries_, found);
  }
  std::string values;
  for (const resultset::SqlValue& value : shape.values)
    values += (values.empty() ? "" : ", ") + postgres::PostgresLiteral(value);
  return "EXECUTE " + entries_.front().name + " (" + values + ")";
}

void PreparedStatements::Forget() {
  entries_.clear();
}

}  // namespace velmoric::odbc
