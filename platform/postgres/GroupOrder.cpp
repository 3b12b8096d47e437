/*
 * Finds the key list of the outer query's GROUP BY as token spans. Only tokens before the first
 * ";" outside parentheses, and only those at depth 0 that are not blanks or comments, are
 * examined. After GROUP BY, the keys are split at top-level commas and the list ends at HAVING,
 * OPTION or FOR, or at the query's end. Words that would make added ordering wrong or redundant,
 * and any empty key, give nullopt.
 */
#include "postgres/GroupOrder.h"

#include <string_view>

namespace velmoric::postgres {
namespace {

using sqlite::IsSignificant;
using sqlite::IsSymbol;
using sqlite::IsWord;
using sqlite::Token;

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (IsWord(t, word)) return true;
  }
  return false;
}

// The key's tokens without the blanks and comments around it; nothing for an empty key.
std::optional<TokenSpan> Trimmed(const std::vector<Token>& tokens, std::size_t begin, std::size_t end) {
  while (begin < end && !IsSignificant(tokens[begin])) ++begin;
  while (end > begin && !IsSignificant(tokens[end - 1])) --end;
  // For example, "GROUP BY a, , b" has an empty middle key, and closeKey reports this as false.
  if (begin == end) return std::nullopt;
  return TokenSpan{begin, end};
}

// The outer query's tokens: up to the first ";" outside parentheses.
std::size_t OuterEnd(const std::vector<Token>& tokens) {
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (IsSymbol(tokens[i], "(")) ++depth;
    if (IsSymbol(tokens[i], ")")) --depth;
    // Depth is counted before the test, so a ";" inside parentheses never ends the outer query.
    if (depth == 0 && IsSymbol(tokens[i], ";")) return i;
  }
  return tokens.size();
}

}  // namespace

std::optional<std::vector<TokenSpan>> OuterGroupKeys(const std::vector<Token>& tokens) {
  const std::size_t end = OuterEnd(tokens);
  std::vector<TokenSpan> keys;
  bool inGroup = false;
  bool grouped = false;
  std::size_t keyBegin = 0;
  int depth = 0;
  const auto closeKey = [&](std::size_t at) {
    const std::optional<TokenSpan> key = Trimmed(tokens, keyBegin, at);
    if (!key) return false;
    keys.push_back(*key);
    return true;
  };
  for (std::size_t i = 0; i < end; ++i) {
    const Token& t = tokens[i];
    if (IsSymbol(t, "(")) ++depth;
    if (IsSymbol(t, ")")) --depth;
    // A ")" that brings the depth back to 0 passes this test, but it matches none of the words or
    // symbols below.
    if (depth != 0 || !IsSignificant(t)) continue;
    // These words end the search even before GROUP BY.
    if (IsAnyWord(t, {"ORDER", "UNION", "EXCEPT", "INTERSECT", "DISTINCT"})) return std::nullopt;
    if (IsWord(t, "GROUP")) {
      const std::size_t by = sqlite::NextSignificant(tokens, i);
      // GROUP that is not followed by BY within the outer query is not handled.
      if (by == sqlite::npos || by >= end || !IsWord(tokens[by], "BY")) return std::nullopt;
      const std::size_t first = sqlite::NextSignificant(tokens, by);
      if (first != sqlite::npos && first < end &&
          IsAnyWord(tokens[first], {"ROLLUP", "CUBE", "GROUPING", "ALL"})) {
        return std::nullopt;
      }
      inGroup = grouped = true;
      keyBegin = by + 1;
      // Setting i to BY makes the loop resume at the first key's token.
      i = by;
      continue;
    }
    if (!inGroup) continue;
    // In "GROUP BY a, f(b, c) HAVING …", the comma inside the parentheses is at depth 1, so the
    // keys are a and f(b, c).
    if (IsSymbol(t, ",")) {
      if (!closeKey(i)) return std::nullopt;
      keyBegin = i + 1;
    } else if (IsWord(t, "WITH")) {
      return std::nullopt;  // WITH ROLLUP or WITH CUBE
    } else if (IsAnyWord(t, {"HAVING", "OPTION", "FOR"})) {
      if (!closeKey(i)) return std::nullopt;
      inGroup = false;
    }
  }
  // A key list that runs to the query's end is closed there.
  if (inGroup && !closeKey(end)) return std::nullopt;
  if (!grouped) return std::nullopt;
  return keys;
}

}  // namespace velmoric::postgres
