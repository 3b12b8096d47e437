/*
 * Recognises DATEPART(YEAR|MONTH|DAY, column) comparisons with whole numbers, finds runs of them
 * among a conjunction's terms and rewrites each run. ReadTerm turns a term into a part, a column
 * key and a closed interval. RunOfDateTerms bounds a run so that no neighbouring operator binds to
 * its ends. FoldDateTerms groups the run's terms by column, intersects their intervals per part,
 * gets one range from FoldDateConstraints and writes through the caller's DateTermWriting
 * callbacks.
 */
#include "sqlfront/DateTerms.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace velmoric::sqlfront {
namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int32_t>::max();

enum class Part { Year, Month, Day };

std::optional<Part> PartNamed(const Token& t) {
  for (std::string_view w : {"YEAR", "YY", "YYYY"})
    if (IsWord(t, w)) return Part::Year;
  for (std::string_view w : {"MONTH", "MM", "M"})
    if (IsWord(t, w)) return Part::Month;
  for (std::string_view w : {"DAY", "DD", "D"})
    if (IsWord(t, w)) return Part::Day;
  return std::nullopt;
}

// A whole number small enough that one more or less stays exact.
std::optional<int64_t> WholeNumber(const std::vector<Token>& tokens, const Node& node) {
  if (node.kind != NodeKind::Literal || node.literal != LiteralKind::WholeNumber) return std::nullopt;
  const std::string_view text = tokens[node.first].text;
  // Nine digits keep the value below 1,000,000,000, so ReadTerm's value + 1 and value - 1 stay
  // well inside the int32 bounds of PartInterval. Each character is read as a decimal digit.
  if (text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

// DATEPART(part, column) with a year, month or day and a column written without blanks.
const Node* DatePartColumn(const std::vector<Token>& tokens, const Node& node, Part* part) {
  if (node.kind != NodeKind::Call || !IsWord(tokens[node.op], "DATEPART") || node.children.size() != 2)
    return nullptr;
  const Node& unit = node.children[0];
  const Node& column = node.children[1];
  if (unit.kind != NodeKind::DatePartName || column.kind != NodeKind::Name) return nullptr;
  const std::optional<Part> named = PartNamed(tokens[unit.first]);
  if (!named) return nullptr;
  for (std::size_t i = column.first; i < column.last; ++i) {
    if (!IsSignificant(tokens[i])) return nullptr;
  }
  if (part) *part = *named;
  return &column;
}

bool HoldsComment(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (tokens[i].kind == TokenKind::Comment) return true;
  }
  return false;
}

struct Term {
  Part part = Part::Year;
  const Node* column = nullptr;
  std::string key;  // the column's name in lower case, for comparing terms
  int64_t low = 0;
  int64_t high = 0;
};

// Only a DATEPART call on the left side is recognised, so 5 < DATEPART(MONTH, d) is no term. A
// comment anywhere inside the term refuses it.
std::optional<Term> ReadTerm(const std::vector<Token>& tokens, const Node& node) {
  if (HoldsComment(tokens, node.first, node.last)) return std::nullopt;
  Term term;
  if (node.kind == NodeKind::Between && !node.negated) {
    term.column = DatePartColumn(tokens, node.children[0], &term.part);
    const std::optional<int64_t> low = WholeNumber(tokens, node.children[1]);
    const std::optional<int64_t> high = WholeNumber(tokens, node.children[2]);
    if (!term.column || !low || !high) return std::nullopt;
    term.low = *low;
    term.high = *high;
  } else if (node.kind == NodeKind::Comparison) {
    term.column = DatePartColumn(tokens, node.children[0], &term.part);
    const std::optional<int64_t> value = WholeNumber(tokens, node.children[1]);
    const std::string_view s = tokens[node.op].text;
    if (!term.column || !value || !(s == "=" || s == ">=" || s == ">" || s == "<=" || s == "<"))
      return std::nullopt;
    // Each operator becomes a closed interval. = 5 gives 5..5, > 5 gives 6..kNoLimit and < 5 gives
    // -kNoLimit..4, while >= and <= keep the value at their own end.
    term.low = s == "=" || s == ">=" ? *value : s == ">" ? *value + 1 : -kNoLimit;
    term.high = s == "=" || s == "<=" ? *value : s == "<" ? *value - 1 : kNoLimit;
  } else {
    return std::nullopt;
  }
  for (std::size_t i = term.column->first; i < term.column->last; ++i) {
    // The key joins the column's name parts in lower case with dots, so Sales.OrderDate and
    // sales.orderdate fall into one group.
    if (IsNameToken(tokens[i])) term.key += (term.key.empty() ? "" : ".") + LowerAscii(NameValue(tokens[i]));
  }
  return term;
}

// The run's first term must follow a word or '(' that opens a conjunction, so that nothing before
// it binds to it more tightly than AND.
bool StartsConjunction(const std::vector<Token>& tokens, const Node& node) {
  const std::size_t before = PrevSignificant(tokens, node.first);
  if (before == npos) return false;
  for (std::string_view word : {"AND", "WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "OR"}) {
    if (IsWord(tokens[before], word)) return true;
  }
  return IsSymbol(tokens[before], "(");
}

// What may follow a conjunction without binding to its last term.
bool EndsConjunction(const std::vector<Token>& tokens, std::size_t after) {
  const std::size_t next = after == 0 ? npos : NextSignificant(tokens, after - 1);
  if (next == npos) return true;
  const Token& t = tokens[next];
  if (IsSymbol(t, ")") || IsSymbol(t, ";")) return true;
  static constexpr std::string_view words[] = {
      "AND",   "OR",   "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "THEN", "WINDOW",
      "WHERE", "LEFT", "RIGHT", "INNER", "OUTER",  "FULL",  "CROSS", "JOIN",   "END",       "ELSE"};
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return IsWord(t, w); });
}

}  // namespace

bool IsDateTerm(const std::vector<Token>& tokens, const Node& node) {
  return (node.kind == NodeKind::Comparison || node.kind == NodeKind::Between) && ReadTerm(tokens, node);
}

std::size_t RunOfDateTerms(const std::vector<Token>& tokens, const std::vector<const Node*>& terms,
                           std::size_t first) {
  // The first term must be a date term that opens a conjunction. The loop then takes each
  // following date term as long as no comment stands between it and the one before.
  if (!IsDateTerm(tokens, *terms[first]) || !StartsConjunction(tokens, *terms[first])) return 0;
  std::size_t end = first + 1;
  while (end < terms.size() && IsDateTerm(tokens, *terms[end]) &&
         !HoldsComment(tokens, terms[end - 1]->last, terms[end]->first)) {
    ++end;
  }
  while (end > first && !EndsConjunction(tokens, terms[end - 1]->last)) --end;
  return end - first;
}

std::string FoldDateTerms(const std::vector<Token>& tokens, const std::vector<const Node*>& run,
                          const DateTermWriting& write) {
  std::vector<Term> terms;
  // Every node of the run must be a date term, as RunOfDateTerms ensures; ReadTerm's result is
  // used without a check.
  for (const Node* node : run) terms.push_back(*ReadTerm(tokens, *node));
  std::vector<std::string> parts;
  std::vector<bool> done(terms.size(), false);
  for (std::size_t first = 0; first < terms.size(); ++first) {
    if (done[first]) continue;
    std::vector<std::size_t> group;
    DateConstraints constraints;
    // Gathers every unused term with the first term's key, intersecting the terms on the same
    // part: YEAR >= 2020 AND YEAR <= 2022 gives 2020..2022.
    for (std::size_t k = first; k < terms.size(); ++k) {
      if (done[k] || terms[k].key != terms[first].key) continue;
      done[k] = true;
      group.push_back(k);
      PartInterval& part = terms[k].part == Part::Year    ? constraints.year
                           : terms[k].part == Part::Month ? constraints.month
                                                          : constraints.day;
      part.Intersect(terms[k].low, terms[k].high);
    }
    const std::optional<DateRange> range = FoldDateConstraints(constraints);
    if (range) parts.push_back(write.range(write.column(*terms[first].column), *range));
    for (std::size_t k : group) {
      const Part part = terms[k].part;
      // A year term is always covered when there is a range. With no range, meaning no year term
      // for the column, every term of the group is written unchanged. For example, YEAR = 2024,
      // MONTH BETWEEN 3 AND 5 and DAY = 1 give the range 2024-03-01 to 2024-06-01 plus the
      // unchanged DAY term, since the month is not a single value.
      const bool covered = range && (part == Part::Year || (part == Part::Month && range->coversMonth) ||
                                     (part == Part::Day && range->coversDay));
      if (!covered) parts.push_back(write.unchanged(*run[k]));
    }
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " AND ") + part;
  return text;
}

}  // namespace velmoric::sqlfront
