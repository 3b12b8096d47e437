#include "sqlite/StatementShape.h"

#include <cstdint>
#include <cstring>

#include "sqlite/LiteralParameters.h"

namespace velmoric::sqlite {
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

}  // namespace velmoric::sqlite
