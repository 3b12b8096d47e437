/*
 * Applies the per-server rewriting to SQL Server statements. SQL Server text passes unchanged.
 * PostgreSQL text is either fully translated by the postgres translator or only has its
 * prefix..Table names replaced by schemas. Dialect names are compared in lowercase, and
 * InferDialect falls back to SQL Server unless a driver name mentions PostgreSQL. CompleteSchemas
 * builds a map with an entry for each of the four prefixes.
 */
#include "odbc/ServerDialect.h"

#include "host/DatabaseError.h"

#include "postgres/PostgresDialect.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::odbc {
namespace {

// prefix..Table -> schema.Table, token by token, so that nothing inside literals or comments changes.
std::string SchemaQualified(std::string_view sql, const SchemaMap& schemas) {
  // Tokens are copied through unchanged, except where an identifier begins a prefixed table name.
  const std::vector<sqlfront::Token> tokens = sqlfront::Tokenize(sql);
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool prefixed = tokens[i].kind == sqlfront::TokenKind::Identifier &&
                          sqlfront::PrefixedTable(tokens, i, tokens.size()) != sqlfront::npos;
    if (!prefixed) {
      out += tokens[i].text;
      continue;
    }
    // Prefixes are looked up lowercased, so the map's keys must be lowercase, as CompleteSchemas
    // makes them. A prefix missing from the map raises an error instead of passing through.
    const auto schema = schemas.find(sqlfront::LowerAscii(tokens[i].text));
    if (schema == schemas.end())
      throw host::DatabaseError(host::DatabaseErrorKind::Dialect,
                                "Unknown database \"" + std::string(tokens[i].text) + "\".");
    out += schema->second + ".";
    // Skips the two tokens after the prefix, so the table name comes right after schema and one
    // dot: c..Orders with c mapped to sales becomes sales.Orders.
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<ServerDialect> DialectNamed(std::string_view name) {
  const std::string lower = sqlfront::LowerAscii(name);
  if (lower == "sqlserver") return ServerDialect::SqlServer;
  if (lower == "postgresql") return ServerDialect::PostgreSql;
  return std::nullopt;
}

std::string DialectName(ServerDialect dialect) {
  return dialect == ServerDialect::PostgreSql ? "postgresql" : "sqlserver";
}

ServerDialect InferDialect(std::string_view dbmsName, std::string_view driverName) {
  // Both names are joined into one lowercased string, so a mention of postgres in either name, or
  // a driver called psqlodbc, selects PostgreSQL.
  const std::string names = sqlfront::LowerAscii(dbmsName) + " " + sqlfront::LowerAscii(driverName);
  if (names.find("postgres") != std::string::npos || names.find("psqlodbc") != std::string::npos)
    return ServerDialect::PostgreSql;
  return ServerDialect::SqlServer;
}

SchemaMap CompleteSchemas(const SchemaMap& given, const std::string& defaultSchema) {
  SchemaMap schemas;
  // The given schema or the default fills each prefix's entry. Prefixes given beyond these four
  // are not copied.
  for (const char* prefix : {"c", "t", "ty", "y"}) {
    const auto found = given.find(prefix);
    schemas[prefix] = found == given.end() ? defaultSchema : found->second;
  }
  return schemas;
}

std::string AdaptStatement(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas,
                           bool onePassDays, bool* onePass, const UniqueColumnTest& uniqueColumn) {
  // Reset first, so onePass reads false on the SQL Server path and when translation throws.
  if (onePass) *onePass = false;
  if (dialect == ServerDialect::SqlServer) return std::string(sql);
  postgres::PostgresOptions options;
  options.schemas = schemas;
  // The translator's default schema is public here, whatever default filled the map.
  options.defaultSchema = "public";
  options.onePassDays = onePassDays;
  options.uniqueColumn = uniqueColumn;
  const postgres::PostgresStatement statement = postgres::TranslateBatchForPostgres(sql, options);
  if (onePass) *onePass = statement.onePass;
  return postgres::InlineParameters(statement);
}

std::string ResolveDatabaseNames(std::string_view sql, ServerDialect dialect, const SchemaMap& schemas) {
  if (dialect == ServerDialect::SqlServer) return std::string(sql);
  return SchemaQualified(sql, schemas);
}

}  // namespace velmoric::odbc
