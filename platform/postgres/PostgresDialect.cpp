/*
 * Turns statements into PostgreSQL text and back into literals. TranslateForPostgres checks for
 * NUL and translates with EmitForPostgres, and it accepts no @variables. TranslateBatchForPostgres
 * splits a batch into its statement and declared variables, translates the statement, and turns
 * each @variable into a "?" with its value appended to parameters in order of appearance.
 * InlineParameters reverses that binding, writing each "?" as the next parameter's literal from
 * PostgresLiteral, and requires exactly as many markers as values.
 */
#include "postgres/PostgresDialect.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "postgres/PostgresSyntax.h"
#include "postgres/PostgresText.h"
#include "sqlfront/SqlBatch.h"

namespace velmoric::postgres {
namespace {

using sqlfront::Token;
using sqlfront::TokenKind;

// The statement's text with nothing a driver or PostgreSQL could cut it at.
void CheckText(std::string_view sql) {
  // A NUL character in the text raises a DialectError.
  if (sql.find('\0') != std::string_view::npos)
    throw DialectError("A statement cannot hold a NUL character.");
}

std::string Translated(std::string_view sql, const PostgresOptions& options, bool* onePass = nullptr) {
  CheckText(sql);
  return EmitForPostgres(sql, options, onePass);
}

// Each @variable of the translated text as a "?" marker, its value appended to parameters.
std::string BindVariables(const std::string& sql, const std::map<std::string, SqlValue>& variables,
                          std::vector<SqlValue>& parameters) {
  // Text without '@' is returned as it is, without being tokenized.
  if (sql.find('@') == std::string::npos) return sql;
  std::string out;
  out.reserve(sql.size());
  for (const Token& t : sqlfront::Tokenize(sql)) {
    if (t.kind != TokenKind::Variable) {
      out += t.text;
      continue;
    }
    // The name is lowered before lookup, so only lower-case keys of variables can match.
    const auto found = variables.find(sqlfront::LowerAscii(t.text));
    if (found == variables.end())
      throw DialectError("Must declare the scalar variable \"" + std::string(t.text) + "\".");
    // Each occurrence adds its own value: @x used twice gives two "?" markers and two copies of
    // the value.
    parameters.push_back(found->second);
    out += '?';
  }
  return out;
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) throw DialectError("A number parameter must be finite.");
  char text[64];
  // to_chars writes the shortest round-trip form of the double, which fits well within 64
  // characters.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) throw DialectError("A number parameter cannot be written.");
  return std::string(text, end);
}

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

PostgresOptions OptionsForSchema(std::string schema) {
  PostgresOptions options;
  // All four prefixes map to the given schema.
  for (const char* prefix : {"c", "t", "ty", "y"}) options.schemas[prefix] = schema;
  options.defaultSchema = std::move(schema);
  return options;
}

std::string TranslateForPostgres(std::string_view sql, const PostgresOptions& options) {
  std::vector<SqlValue> none;
  // With no variables, any @variable in the text raises "Must declare".
  return BindVariables(Translated(sql, options), {}, none);
}

PostgresStatement TranslateBatchForPostgres(std::string_view sql, const PostgresOptions& options) {
  // The whole batch is checked before it is split.
  CheckText(sql);
  const sqlfront::SqlBatch batch = sqlfront::SplitBatch(sql);
  PostgresStatement statement;
  statement.sql = BindVariables(Translated(batch.statement, options, &statement.onePass), batch.variables,
                                statement.parameters);
  return statement;
}

std::string PostgresLiteral(const SqlValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "NULL";
        } else if constexpr (std::is_same_v<T, int64_t>) {
          // A negative number is wrapped in parentheses: "x-?" with -5 gives "x-(-5)" rather than
          // "x--5", where "--" would start a comment in PostgreSQL.
          return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          const std::string text = NumberText(v);
          // A negative double gets the same parentheses as a negative integer.
          return text.front() == '-' ? "(" + text + ")" : text;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return PostgresString(v);
        } else {
          throw DialectError("A binary value cannot be written into a statement.");
        }
      },
      value);
}

std::string InlineParameters(const PostgresStatement& statement) {
  std::string out;
  out.reserve(statement.sql.size() + 16 * statement.parameters.size());
  std::size_t used = 0;
  const std::vector<Token> tokens = sqlfront::Tokenize(statement.sql);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!sqlfront::IsSymbol(tokens[i], "?")) {
      out += tokens[i].text;
      continue;
    }
    if (used == statement.parameters.size()) throw DialectError("A \"?\" of the statement has no value.");
    out += PostgresLiteral(statement.parameters[used++]);
    // 5AND would be one malformed token to PostgreSQL.
    if (i + 1 < tokens.size() && IsNameChar(tokens[i + 1].text.front())) out += ' ';
  }
  if (used != statement.parameters.size()) throw DialectError("The statement has fewer \"?\" than values.");
  return out;
}

}  // namespace velmoric::postgres
