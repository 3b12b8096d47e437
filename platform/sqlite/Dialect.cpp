/*
 * Translates statements by handing them to EmitForSqlite with the dialect options, and gives the
 * same as a function of the statement alone. ResolvePrefixes copies the token texts, putting the
 * schema named in the options in place of each prefix in a prefix..Table name.
 */
#include "sqlite/Dialect.h"

#include <utility>
#include <vector>

#include "sqlfront/Parser.h"
#include "sqlite/SqliteSyntax.h"

namespace velmoric::sqlite {

using sqlfront::LowerAscii;
using sqlfront::NameValue;
using sqlfront::npos;
using sqlfront::PrefixedTable;
using sqlfront::Token;
using sqlfront::Tokenize;
using sqlfront::UnknownDatabase;

std::string TranslateStatement(std::string_view sql, const DialectOptions& options) {
  return EmitForSqlite(sql, options);
}

std::function<std::string(std::string_view sql)> Translator(DialectOptions options) {
  // The options are moved into the function once and reused by each call.
  return [options = std::move(options)](std::string_view sql) { return TranslateStatement(sql, options); };
}

std::string ResolvePrefixes(std::string_view sql, const DialectOptions& options) {
  const std::vector<Token> tokens = Tokenize(sql);
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // The index of the table token when token i is a prefix, npos otherwise; only the prefix token
    // is replaced, and the ".." and table are copied on later steps.
    const std::size_t table = PrefixedTable(tokens, i, tokens.size());
    if (table == npos) {
      out += tokens[i].text;
      continue;
    }
    // The lookup is lower-cased, so the prefix matches in any letter case.
    const auto found = options.schemas.find(LowerAscii(NameValue(tokens[i])));
    if (found == options.schemas.end()) throw UnknownDatabase(tokens[i], tokens[table]);
    out += found->second;
  }
  return out;
}

}  // namespace velmoric::sqlite
