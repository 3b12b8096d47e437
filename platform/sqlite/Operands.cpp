/*
 * Finds how far an operand or a comparison side reaches around an operator index by scanning the
 * tokens, without parsing the whole expression. OperandAfter and OperandBefore read one unit: a
 * value, NULL, a dotted name, a call, a parenthesised group or CASE ... END. ComparandBefore and
 * ComparandAfter grow that unit across operators that bind tighter than a comparison until they
 * meet a token that ends a side. They return nothing whenever the extent is uncertain. Every span
 * is half-open, and npos from the significant-token and bracket helpers means nothing was found.
 */
#include "sqlite/Operands.h"

#include <array>
#include <string_view>

namespace velmoric::sqlite {
namespace {

// A dotted name whose last part is at index last: the index of its first part.
std::size_t DottedNameStart(const std::vector<Token>& tokens, std::size_t last) {
  // Steps back two tokens for each ". name" pair, so for a . b . c with last at 4 this gives 2,
  // then 0. The first >= 2 test keeps the index from wrapping below zero.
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
  // The CASE at caseIndex raises depth to 1, and the END that brings depth back to 0 is its match.
  // Without a match the result is npos.
  int depth = 0;
  for (std::size_t i = caseIndex; i < tokens.size(); ++i) {
    if (IsWord(tokens[i], "CASE")) ++depth;
    if (IsWord(tokens[i], "END") && --depth == 0) return i;
  }
  return npos;
}

std::size_t MatchingCase(const std::vector<Token>& tokens, std::size_t endIndex) {
  int depth = 0;
  // The i-- > 0 form visits endIndex down to 0 inclusive without unsigned wraparound.
  for (std::size_t i = endIndex + 1; i-- > 0;) {
    if (IsWord(tokens[i], "END")) ++depth;
    if (IsWord(tokens[i], "CASE") && --depth == 0) return i;
  }
  return npos;
}

// Operators that bind tighter than a comparison, so that they belong to one of its sides.
bool BindsTighterThanComparison(const Token& t) {
  if (t.kind != TokenKind::Symbol) return false;
  const std::string_view s = t.text;
  return s == "+" || s == "-" || s == "*" || s == "/" || s == "%" || s == "||" || s == "&" || s == "|" ||
         s == "^";
}

// What may stand right before the left side of a comparison or right after its right side: the side then
// ends there.
bool EndsComparand(const std::vector<Token>& tokens, std::size_t index) {
  // npos means the side runs to the edge of the token list.
  if (index == npos) return true;
  const Token& t = tokens[index];
  if (IsSymbol(t, "(") || IsSymbol(t, ")") || IsSymbol(t, ",") || IsSymbol(t, ";")) return true;
  // Only the listed keywords end a side, so in a = b AND c the AND ends the right side. COLLATE
  // does not end a side.
  return t.kind == TokenKind::Identifier && IsKeyword(t);
}

}  // namespace

bool IsValueToken(const Token& t) {
  return t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Variable;
}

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

std::optional<TokenSpan> OperandAfter(const std::vector<Token>& tokens, std::size_t first) {
  if (first == npos) return std::nullopt;
  const Token& t = tokens[first];
  if (IsValueToken(t) || IsWord(t, "NULL")) return TokenSpan{first, first + 1};
  if (IsWord(t, "CASE")) {
    const std::size_t end = MatchingEnd(tokens, first);
    if (end == npos) return std::nullopt;
    return TokenSpan{first, end + 1};
  }
  std::size_t last = first;
  if (IsNameToken(t)) {
    if (IsKeyword(t)) return std::nullopt;
    last = DottedNameEnd(tokens, first);
    const std::size_t next = NextSignificant(tokens, last);
    // A name not followed by "(" is a plain dotted name. Otherwise last moves to the "(" and the
    // span runs to its matching ")", so t.f(x) is read whole.
    if (next == npos || !IsSymbol(tokens[next], "(")) return TokenSpan{first, last + 1};
    last = next;
  } else if (!IsSymbol(t, "(")) {
    return std::nullopt;
  }
  const std::size_t close = MatchingClose(tokens, last);
  if (close == npos) return std::nullopt;
  return TokenSpan{first, close + 1};
}

std::optional<TokenSpan> OperandBefore(const std::vector<Token>& tokens, std::size_t last) {
  if (last == npos) return std::nullopt;
  const Token& t = tokens[last];
  if (IsValueToken(t) || IsWord(t, "NULL")) return TokenSpan{last, last + 1};
  if (IsWord(t, "END")) {
    const std::size_t start = MatchingCase(tokens, last);
    if (start == npos) return std::nullopt;
    return TokenSpan{start, last + 1};
  }
  if (IsNameToken(t)) {
    if (IsKeyword(t)) return std::nullopt;
    return TokenSpan{DottedNameStart(tokens, last), last + 1};
  }
  if (!IsSymbol(t, ")")) return std::nullopt;
  std::size_t start = MatchingOpen(tokens, last);
  if (start == npos) return std::nullopt;
  // A group right after a non-keyword name is a call, so the span starts at that name. A keyword
  // such as IN or EXISTS before "(" is left outside.
  const std::size_t name = PrevSignificant(tokens, start);
  if (name != npos && IsNameToken(tokens[name]) && !IsKeyword(tokens[name]))
    start = DottedNameStart(tokens, name);
  return TokenSpan{start, last + 1};
}

std::optional<TokenSpan> ComparandBefore(const std::vector<Token>& tokens, std::size_t op) {
  // The side grows leftward. For a + b * c = d it is c, then b * c, then a + b * c, and it stops
  // at npos or "(". All these operators bind tighter than the comparison, so their order among
  // themselves does not change the extent.
  std::optional<TokenSpan> side = OperandBefore(tokens, PrevSignificant(tokens, op));
  while (side) {
    const std::size_t before = PrevSignificant(tokens, side->begin);
    if (EndsComparand(tokens, before)) return side;
    // Before is never npos here, because EndsComparand accepts npos. A non-keyword word such as
    // COLLATE, or a comparison, stops the reading with nothing.
    if (!BindsTighterThanComparison(tokens[before])) return std::nullopt;
    const std::optional<TokenSpan> operand = OperandBefore(tokens, PrevSignificant(tokens, before));
    if (!operand) {
      // A leading sign belongs to the side; anything else before it is not read.
      const std::size_t ahead = PrevSignificant(tokens, before);
      const bool sign = IsSymbol(tokens[before], "-") || IsSymbol(tokens[before], "+");
      // For -x = 1, before is "-" and ahead is npos, so the span starts at the sign.
      if (sign && EndsComparand(tokens, ahead)) return TokenSpan{before, side->end};
      return std::nullopt;
    }
    side = TokenSpan{operand->begin, side->end};
  }
  return std::nullopt;
}

std::optional<TokenSpan> ComparandAfter(const std::vector<Token>& tokens, std::size_t op) {
  std::size_t first = NextSignificant(tokens, op);
  std::size_t begin = first;
  // The sign is skipped for reading the operand, but begin keeps its position, so the span
  // includes it.
  if (first != npos && (IsSymbol(tokens[first], "-") || IsSymbol(tokens[first], "+"))) {
    first = NextSignificant(tokens, first);
  }
  std::optional<TokenSpan> side = OperandAfter(tokens, first);
  while (side) {
    side->begin = begin;
    const std::size_t after = NextSignificant(tokens, side->end - 1);
    // The short-circuit keeps npos from indexing tokens. A following comparison ends this side,
    // since it binds no tighter than this one.
    if (EndsComparand(tokens, after) || IsComparison(tokens[after])) return side;
    if (!BindsTighterThanComparison(tokens[after])) return std::nullopt;
    const std::optional<TokenSpan> operand = OperandAfter(tokens, NextSignificant(tokens, after));
    if (!operand) return std::nullopt;
    side = TokenSpan{begin, operand->end};
  }
  return std::nullopt;
}

}  // namespace velmoric::sqlite
