/*
 * Turns text and names into PostgreSQL's quoted forms: text with no backslash takes the plain
 * form, and any other text takes the E'...' form.
 */
#include "postgres/PostgresText.h"

#include "host/SqlLiteral.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::postgres {

std::string PostgresString(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    throw sqlfront::DialectError("A text value cannot hold a NUL character.");
  if (text.find('\\') == std::string_view::npos) return "'" + host::DoubleApostrophes(text) + "'";
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    // Both characters are doubled, so a\b becomes E'a\\b'.
    if (c == '\\' || c == '\'') escaped += c;
    escaped += c;
  }
  return "E'" + escaped + "'";
}

std::string PostgresName(std::string_view name) {
  return sqlfront::QuoteName(name);
}

}  // namespace velmoric::postgres
