#include "odbc/PreparedStatements.h"

#include "postgres/PostgresDialect.h"
#include "sqlfront/LiteralParameters.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::odbc {

PostgresShape ShapeForPostgres(const std::string& postgresSql) {
  return ShapeForPostgres(sqlfront::ParameterizeLiterals(postgresSql));
}

namespace {

// ?k (SQLite's numbered parameter) becomes $k, PostgreSQL's.
std::string NumberedForPostgres(const std::string& sql) {
  std::string text;
  for (const sqlfront::Token& token : sqlfront::Tokenize(sql)) {
    const bool numbered = token.kind == sqlfront::TokenKind::Symbol && token.text == "?";
    text += numbered ? "$" : std::string(token.text);
  }
  return text;
}

}  // namespace

PostgresShape ShapeForPostgres(sqlfront::ParameterizedStatement taken) {
  return {NumberedForPostgres(taken.sql), std::move(taken.values)};
}

PreparedStatements::PreparedStatements(std::function<void(const std::string&)> run, std::size_t capacity)
    : run_(std::move(run)), names_(capacity, [this](std::string& name) { run_("DEALLOCATE " + name); }) {}

std::string PreparedStatements::Executable(const std::string& postgresSql) {
  return Executable(sqlfront::ParameterizeLiterals(postgresSql));
}

// A statement without values runs as its text.
// The shapes are kept under their ?k text: the $k text is written only when a shape is prepared.
std::string PreparedStatements::Executable(sqlfront::ParameterizedStatement taken) {
  if (taken.values.empty()) return taken.sql;
  const std::string* name = names_.Find(taken.sql);
  if (!name) {
    // The server holds at most the bound: the oldest goes before the new one is prepared.
    names_.MakeRoom();
    std::string made = "velmoric_shape" + std::to_string(++made_);
    run_("PREPARE " + made + " AS " + NumberedForPostgres(taken.sql));
    name = &names_.Insert(std::move(taken.sql), std::move(made));
  }
  std::string values;
  for (const resultset::SqlValue& value : taken.values)
    values += (values.empty() ? "" : ", ") + postgres::PostgresLiteral(value);
  return "EXECUTE " + *name + " (" + values + ")";
}

void PreparedStatements::Forget() {
  names_.Forget();
}

}  // namespace velmoric::odbc
