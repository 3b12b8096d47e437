#include "sqlite/Concatenation.h"

#include <array>
#include <optional>
#include <string_view>

namespace velmoric::sqlite {
namespace {

struct Span {
  std::size_t begin;
  std::size_t end;  // one past the last token
};

bool IsValueToken(const Token& t) {
  return t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Variable;
}

// Words that end or start a clause and so cannot be an operand or a function name.
bool IsKeyword(const Token& t) {
  static constexpr std::array<std::string_view, 26> words = {
      "SELECT", "FROM",  "WHERE", "AND",    "OR",      "NOT",    "ON",    "AS",   "IN",
      "IS",     "LIKE",  "WHEN",  "THEN",   "ELSE",    "END",    "CASE",  "BY",   "HAVING",
      "JOIN",   "UNION", "SET",   "VALUES", "BETWEEN", "EXISTS", "ORDER", "GROUP"};
  for (std::string_view word : words) {
    if (IsWord(t, word)) return true;
  }
  return false;
}

// A dotted name whose last part is at index last: the index of its first part.
std::size_t DottedNameStart(const std::vector<Token>& tokens, std::size_t last) {
  std::size_t first = last;
  while (first >= 2 && IsSymbol(tokens[first - 1], ".") && IsNameToken(tokens[first - 2])) first -= 2;
  return first;
}

std::size_t DottedNameEnd(const std::vector<Token>& tokens, std::size_t first) {
  std::size_t last = first;
  while (last + 2 < tokens.size() && IsSymbol(tokens[last + 1], ".") && IsNameToken(tokens[last + 2]))
    last += 2;
  return last;
}

// CASE ... END, counted with nesting, from either end.
std::size_t MatchingEnd(const std::vector<Token>& tokens, std::size_t caseIndex) {
  int depth = 0;
  for (std::size_t i = caseIndex; i < tokens.size(); ++i) {
    if (IsWord(tokens[i], "CASE")) ++depth;
    if (IsWord(tokens[i], "END") && --depth == 0) return i;
  }
  return npos;
}

std::size_t MatchingCase(const std::vector<Token>& tokens, std::size_t endIndex) {
  int depth = 0;
  for (std::size_t i = endIndex + 1; i-- > 0;) {
    if (IsWord(tokens[i], "END")) ++depth;
    if (IsWord(tokens[i], "CASE") && --depth == 0) return i;
  }
  return npos;
}

// The operand that starts at the significant token first: a value, a dotted name, a function call, a
// parenthesised expression or a CASE expression.
std::optional<Span> OperandAfter(const std::vector<Token>& tokens, std::size_t first) {
  if (first == npos) return std::nullopt;
  const Token& t = tokens[first];
  if (IsValueToken(t) || IsWord(t, "NULL")) return Span{first, first + 1};
  if (IsWord(t, "CASE")) {
    const std::size_t end = MatchingEnd(tokens, first);
    if (end == npos) return std::nullopt;
    return Span{first, end + 1};
  }
  std::size_t last = first;
  if (IsNameToken(t)) {
    if (IsKeyword(t)) return std::nullopt;
    last = DottedNameEnd(tokens, first);
    const std::size_t next = NextSignificant(tokens, last);
    if (next == npos || !IsSymbol(tokens[next], "(")) return Span{first, last + 1};
    last = next;
  } else if (!IsSymbol(t, "(")) {
    return std::nullopt;
  }
  const std::size_t close = MatchingClose(tokens, last);
  if (close == npos) return std::nullopt;
  return Span{first, close + 1};
}

// The operand that ends at the significant token last.
std::optional<Span> OperandBefore(const std::vector<Token>& tokens, std::size_t last) {
  if (last == npos) return std::nullopt;
  const Token& t = tokens[last];
  if (IsValueToken(t) || IsWord(t, "NULL")) return Span{last, last + 1};
  if (IsWord(t, "END")) {
    const std::size_t start = MatchingCase(tokens, last);
    if (start == npos) return std::nullopt;
    return Span{start, last + 1};
  }
  if (IsNameToken(t)) {
    if (IsKeyword(t)) return std::nullopt;
    return Span{DottedNameStart(tokens, last), last + 1};
  }
  if (!IsSymbol(t, ")")) return std::nullopt;
  std::size_t start = MatchingOpen(tokens, last);
  if (start == npos) return std::nullopt;
  const std::size_t name = PrevSignificant(tokens, start);
  if (name != npos && IsNameToken(tokens[name]) && !IsKeyword(tokens[name]))
    start = DottedNameStart(tokens, name);
  return Span{start, last + 1};
}

struct Chain {
  std::vector<std::size_t> pluses;
  std::vector<Span> operands;
};

// The operands joined by "+" around the "+" at index plus, as far as they can be read.
std::optional<Chain> ChainAround(const std::vector<Token>& tokens, std::size_t plus) {
  Chain chain;
  std::optional<Span> left = OperandBefore(tokens, PrevSignificant(tokens, plus));
  std::optional<Span> right = OperandAfter(tokens, NextSignificant(tokens, plus));
  if (!left || !right) return std::nullopt;
  chain.pluses.push_back(plus);
  chain.operands = {*left, *right};
  for (;;) {
    const std::size_t before = PrevSignificant(tokens, chain.operands.front().begin);
    if (before == npos || !IsSymbol(tokens[before], "+")) break;
    std::optional<Span> operand = OperandBefore(tokens, PrevSignificant(tokens, before));
    if (!operand) return std::nullopt;
    chain.pluses.insert(chain.pluses.begin(), before);
    chain.operands.insert(chain.operands.begin(), *operand);
  }
  for (;;) {
    const std::size_t after = NextSignificant(tokens, chain.operands.back().end - 1);
    if (after == npos || !IsSymbol(tokens[after], "+")) break;
    std::optional<Span> operand = OperandAfter(tokens, NextSignificant(tokens, after));
    if (!operand) return std::nullopt;
    chain.pluses.push_back(after);
    chain.operands.push_back(*operand);
  }
  return chain;
}

bool IsArithmetic(const std::vector<Token>& tokens, std::size_t index) {
  if (index == npos || tokens[index].kind != TokenKind::Symbol) return false;
  const std::string_view s = tokens[index].text;
  return s == "*" || s == "/" || s == "%" || s == "-" || s == "&" || s == "|" || s == "^" || s == "~";
}

bool HoldsKind(const std::vector<Token>& tokens, const Chain& chain, TokenKind kind) {
  for (const Span& operand : chain.operands) {
    if (operand.end == operand.begin + 1 && tokens[operand.begin].kind == kind) return true;
  }
  return false;
}

[[noreturn]] void Untranslatable(const std::vector<Token>& tokens, std::size_t plus) {
  std::string context;
  for (std::size_t i = plus >= 3 ? plus - 3 : 0; i < tokens.size() && i <= plus + 3; ++i)
    context += tokens[i].text;
  throw DialectError("Cannot translate the string join with '+' near \"" + context +
                     "\": put the joined parts, or the arithmetic beside them, in parentheses.");
}

bool BesideStringLiteral(const std::vector<Token>& tokens, std::size_t plus) {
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
    if (HoldsKind(tokens, *chain, TokenKind::Number)) continue;
    if (IsArithmetic(tokens, PrevSignificant(tokens, chain->operands.front().begin)) ||
        IsArithmetic(tokens, NextSignificant(tokens, chain->operands.back().end - 1))) {
      Untranslatable(tokens, i);
    }
    for (std::size_t plus : chain->pluses) joins[plus] = true;
  }
  return joins;
}

}  // namespace velmoric::sqlite
