#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sqlite/SqlTokens.h"

// Operands of an expression, read from the tokens around an operator: what the rewrites that replace an
// operator or an operand need to know of the expression, without parsing it whole.
namespace velmoric::sqlite {

struct TokenSpan {
  std::size_t begin;
  std::size_t end;  // one past the last token
};

// A string, number or @variable.
bool IsValueToken(const Token& token);
// Words that end or start a clause and so cannot be an operand or a function name.
bool IsKeyword(const Token& token);

// The operand that starts at the significant token first (after an operator) or ends at the significant token
// last (before one): a value, NULL, a dotted name, a function call, a parenthesised expression or a CASE
// expression. Nothing for npos or any other token.
std::optional<TokenSpan> OperandAfter(const std::vector<Token>& tokens, std::size_t first);
std::optional<TokenSpan> OperandBefore(const std::vector<Token>& tokens, std::size_t last);

// The whole side of a comparison operator at index op, as far as operators that bind tighter than a
// comparison reach (arithmetic and string joins, a leading sign): nothing when the side cannot be read with
// certainty, for instance after COLLATE or beside an operator of unknown precedence.
std::optional<TokenSpan> ComparandBefore(const std::vector<Token>& tokens, std::size_t op);
std::optional<TokenSpan> ComparandAfter(const std::vector<Token>& tokens, std::size_t op);

}  // namespace velmoric::sqlite
