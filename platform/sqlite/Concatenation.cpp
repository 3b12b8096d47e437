/*
 * Decides which "+" tokens join strings: for each "+" next to a string literal, ChainAround reads
 * the whole run of operands linked by "+", and every "+" of that run is marked. A run that holds a
 * one-token number literal keeps "+". A run that cannot be read, or that has an arithmetic symbol
 * just outside it, raises DialectError through Untranslatable. The result has one entry per token,
 * and a "+" already marked is skipped when the loop reaches it.
 */
#include "sqlite/Concatenation.h"

#include <algorithm>
#include <optional>

#include "sqlite/Operands.h"

namespace velmoric::sqlite {
namespace {

// After ChainAround, both vectors are in token order and operands[k], operands[k + 1] stand on
// either side of pluses[k], so there is always one more operand than plus.
struct Chain {
  std::vector<std::size_t> pluses;
  std::vector<TokenSpan> operands;
};

// The operands joined by "+" around the "+" at index plus, as far as they can be read. The chain is read
// leftwards first and turned round once, so that a long chain costs its length, not its length squared.
std::optional<Chain> ChainAround(const std::vector<Token>& tokens, std::size_t plus) {
  Chain chain;
  std::optional<TokenSpan> left = OperandBefore(tokens, PrevSignificant(tokens, plus));
  std::optional<TokenSpan> right = OperandAfter(tokens, NextSignificant(tokens, plus));
  if (!left || !right) return std::nullopt;
  chain.pluses.push_back(plus);
  // Right before left, because the vector grows leftwards and is reversed below; for tokens a + '
  // - ' + b with the "+" after a, this gives {' - ', a}, then {a, ' - '} after the reversal, then
  // {a, ' - ', b} with pluses at both "+".
  chain.operands = {*right, *left};
  for (;;) {
    // back() is the leftmost operand read so far.
    const std::size_t before = PrevSignificant(tokens, chain.operands.back().begin);
    if (before == npos || !IsSymbol(tokens[before], "+")) break;
    std::optional<TokenSpan> operand = OperandBefore(tokens, PrevSignificant(tokens, before));
    // One unreadable operand discards the whole chain, and the caller raises DialectError.
    if (!operand) return std::nullopt;
    chain.pluses.push_back(before);
    chain.operands.push_back(*operand);
  }
  std::reverse(chain.pluses.begin(), chain.pluses.end());
  std::reverse(chain.operands.begin(), chain.operands.end());
  for (;;) {
    // After the reversal back() is the rightmost operand, and end is one past its last token.
    const std::size_t after = NextSignificant(tokens, chain.operands.back().end - 1);
    if (after == npos || !IsSymbol(tokens[after], "+")) break;
    std::optional<TokenSpan> operand = OperandAfter(tokens, NextSignificant(tokens, after));
    if (!operand) return std::nullopt;
    chain.pluses.push_back(after);
    chain.operands.push_back(*operand);
  }
  return chain;
}

// No neighbouring token (npos) and any non-symbol count as no arithmetic.
bool IsArithmetic(const std::vector<Token>& tokens, std::size_t index) {
  if (index == npos || tokens[index].kind != TokenKind::Symbol) return false;
  const std::string_view s = tokens[index].text;
  return s == "*" || s == "/" || s == "%" || s == "-" || s == "&" || s == "|" || s == "^" || s == "~";
}

bool HoldsKind(const std::vector<Token>& tokens, const Chain& chain, TokenKind kind) {
  for (const TokenSpan& operand : chain.operands) {
    // Only an operand of exactly one token counts, so a number inside a longer operand never keeps
    // "+".
    if (operand.end == operand.begin + 1 && tokens[operand.begin].kind == kind) return true;
  }
  return false;
}

[[noreturn]] void Untranslatable(const std::vector<Token>& tokens, std::size_t plus) {
  std::string context;
  // The raw text of up to three tokens on each side of the "+", clamped at both ends of the token
  // list.
  for (std::size_t i = plus >= 3 ? plus - 3 : 0; i < tokens.size() && i <= plus + 3; ++i)
    context += tokens[i].text;
  throw DialectError("Cannot translate the string join with '+' near \"" + context +
                     "\": put the joined parts, or the arithmetic beside them, in parentheses.");
}

bool BesideStringLiteral(const std::vector<Token>& tokens, std::size_t plus) {
  // Only the nearest significant token on each side is looked at; a later "+" in a run such as 'x'
  // + a + b is marked through the chain of the first one.
  const std::size_t before = PrevSignificant(tokens, plus);
  const std::size_t after = NextSignificant(tokens, plus);
  return (before != npos && tokens[before].kind == TokenKind::String) ||
         (after != npos && tokens[after].kind == TokenKind::String);
}

}  // namespace

std::vector<bool> ConcatenationOperators(const std::vector<Token>& tokens) {
  std::vector<bool> joins(tokens.size(), false);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (joins[i] || !IsSymbol(tokens[i], "+") || !BesideStringLiteral(tokens, i)) continue;
    const std::optional<Chain> chain = ChainAround(tokens, i);
    if (!chain) Untranslatable(tokens, i);
    // A number in the chain keeps every "+" as addition, and arithmetic beside it is then no
    // error.
    if (HoldsKind(tokens, *chain, TokenKind::Number)) continue;
    // Only the tokens just outside the whole chain are checked, not those between its operands.
    if (IsArithmetic(tokens, PrevSignificant(tokens, chain->operands.front().begin)) ||
        IsArithmetic(tokens, NextSignificant(tokens, chain->operands.back().end - 1))) {
      Untranslatable(tokens, i);
    }
    for (std::size_t plus : chain->pluses) joins[plus] = true;
  }
  return joins;
}

}  // namespace velmoric::sqlite
