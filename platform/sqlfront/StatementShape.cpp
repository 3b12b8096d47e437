#include "sqlfront/StatementShape.h"

#include <cstdint>
#include <cstring>

#include "sqlfront/LiteralParameters.h"

namespace velmoric::sqlfront {

namespace {

// A literal that the translation only carries along to a parameter: one that binds as a value, after a
// comparison operator that does not follow a closing parenthesis.
bool IsCarriedValue(const std::vector<Token>& tokens, std::size_t i) {
  const Token& t = tokens[i];
  if ((t.kind != TokenKind::Number && t.kind != TokenKind::String) || !LiteralValue(t)) return false;
  const std::size_t op = PrevSignificant(tokens, i);
  if (op == npos || !IsComparison(tokens[op])) return false;
  const std::size_t before = PrevSignificant(tokens, op);
  return before != npos && !IsSymbol(tokens[before], ")");
}

void AppendCount(std::string& key, std::size_t count) {
  const auto value = static_cast<uint64_t>(count);
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  key.append(bytes, sizeof bytes);
}

}  // namespace

StatementShape ShapeOf(std::string_view sql) {
  const std::vector<Token> tokens = Tokenize(sql);
  StatementShape shape;
  shape.key.reserve(sql.size() + 64);
  std::vector<std::size_t> marks;
  const char* copied = sql.data();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!IsCarriedValue(tokens, i)) continue;
    const Token& value = tokens[i];
    shape.key.append(copied, value.text.data());
    marks.push_back(shape.key.size());
    shape.key += value.kind == TokenKind::Number ? '#' : '\'';
    copied = value.text.data() + value.text.size();
    shape.values.push_back(value);
  }
  shape.key.append(copied, sql.data() + sql.size());
  // Where the values stood and how many there were, so that no text can pass for a value taken out.
  for (std::size_t mark : marks) AppendCount(shape.key, mark);
  AppendCount(shape.key, marks.size());
  return shape;
}

ShapeSample SampleOf(std::string_view sql, const StatementShape& shape) {
  ShapeSample sample{std::string(sql), {}};
  for (const Token& value : shape.values) {
    sample.values.push_back({static_cast<std::size_t>(value.text.data() - sql.data()), value.text.size()});
  }
  return sample;
}

// Tokens are read from left to right, each from where it starts. With the sample's text before a value, the
// tokens before it are the sample's: the last of them (the comparison, a blank or a comment) ends where it
// did, for a value begins with a digit or an apostrophe either way. The value token ends where reading it
// ends, and the sample's text after it reads as it did. So the statement has the sample's shape, and the
// value tokens read here are its values.
bool MatchesSample(const ShapeSample& sample, std::string_view sql, std::vector<Token>& values) {
  values.clear();
  std::size_t at = 0;
  std::size_t copied = 0;
  for (const ShapeSample::Span& span : sample.values) {
    const std::string_view between(sample.text.data() + copied, span.offset - copied);
    if (sql.substr(at, between.size()) != between || at + between.size() >= sql.size()) return false;
    at += between.size();
    const bool string = sample.text[span.offset] == '\'';
    const char first = sql[at];
    if (string ? first != '\'' : !(first >= '0' && first <= '9')) return false;
    Token value{};
    try {
      value = TokenAt(sql, at);
    } catch (const DialectError&) {
      return false;
    }
    if (value.kind != (string ? TokenKind::String : TokenKind::Number) || !LiteralValue(value)) return false;
    values.push_back(value);
    at += value.text.size();
    copied = span.offset + span.length;
  }
  return sql.substr(at) == std::string_view(sample.text).substr(copied);
}

}  // namespace velmoric::sqlfront
