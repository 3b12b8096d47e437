#include "odbc/ServerDialect.h"

#include <algorithm>

#include "postgres/PostgresDialect.h"
#include "sqlite/SqlTokens.h"

namespace velmoric::odbc {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// prefix..Table -> schema.Table, token by token, so that nothing inside literals or comments changes.
std::string SchemaQualified(std::string_view sql, const SchemaMap& schemas) {
  const std::vector<sqlite::Token> tokens = sqlite::Tokenize(sql);
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool prefixed = i + 3 < tokens.size() && tokens[i].kind == sqlite::TokenKind::Identifier &&
                          sqlite::IsSymbol(tokens[i + 1], ".") && sqlite::IsSymbol(tokens[i + 2], ".") &&
                          sqlite::IsNameToken(tokens[i + 3]);
    if (!prefixed) {
      out += tokens[i].text;
      continue;
    }
    const auto schema = schemas.find(sqlite::LowerAscii(tokens[i].text));
    if (schema == schemas.end())
      throw std::runtime_error("Unknown database \"" + std::string(tokens[i].text) + "\".");
    out += schema->second + ".";
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<ServerDialect> DialectNamed(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "sqlserver") return ServerDialect::SqlServer;
  if (lower == "postgresql") return ServerDialect::PostgreSql;
  return std::nullopt;
}

std::string DialectName(ServerDialect dialect) {
  return dialect == ServerDialect::PostgreSql ? "postgresql" : "sqlserver";
}

ServerDialect InferDialect(std::string_view dbmsName, std::string_view driverName) {
  const std::string names = Lower(dbmsName) + " " + Lower(driverName);
  if (names.find("postgres") != std::string::npos || names.find("psqlodbc") != std::string::npos)
    return ServerDialect::PostgreSql;
  return ServerDialect::SqlServer;
}

SchemaMap CompleteSchemas(const SchemaMap& given, const std::string& defaultSchema) {
  SchemaMap schemas;
  for (const char* prefix : {"c", "t", "ty", "y"}) {
    const auto found = given.find(prefix);
    schemas[prefix] = found == given.end() ? defaultSchema : found->second;
  }
  return schemas;
}

std::string AdaptStatement(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas) {
  if (dialect == ServerDialect::SqlServer) return std::string(sql);
  postgres::PostgresOptions options;
  options.schemas = schemas;
  options.defaultSchema = "public";
  return postgres::InlineParameters(postgres::TranslateBatchForPostgres(sql, options));
}

std::string ResolveDatabaseNames(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas) {
  if (dialect == ServerDialect::SqlServer) return std::string(sql);
  return SchemaQualified(sql, schemas);
}

}  // namespace velmoric::odbc
