/*
 * Reads comparisons of DATEPART(YEAR/MONTH/DAY, column) with whole numbers and folds those of one
 * column into a date range. MatchDateConjunction reads terms through a Reader that skips blanks
 * and stops at comments, links them by AND, and drops trailing terms whose next token could bind
 * to them. FoldDateTerms groups the terms by lower-cased column, intersects each part's bounds
 * into DateConstraints, and asks FoldDateConstraints for a range. It writes, through the
 * DateTermWriter callbacks, the range and any term the range does not cover.
 */
#include "sqlite/DatePredicates.h"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace velmoric::sqlite {
namespace {

// The bound for an open side: "> 5" gives low 6 and high kNoLimit. A whole number has at most nine
// digits, so even 999999999 + 1 stays below this.
constexpr int64_t kNoLimit = std::numeric_limits<int32_t>::max();

// Reads the tokens of one term, skipping blanks; a comment ends the match, so that no comment is ever
// dropped with the terms it stands between.
class Reader {
 public:
  Reader(const std::vector<Token>& tokens, std::size_t at, std::size_t end)
      : tokens_(tokens), at_(at), end_(end) {}

  // The next token that is not a blank, or nothing at a comment or the end.
  const Token* Next() {
    while (at_ < end_ && tokens_[at_].kind == TokenKind::Space) ++at_;
    // A comment is not consumed, so every later read also stops there.
    if (at_ >= end_ || tokens_[at_].kind == TokenKind::Comment) return nullptr;
    return &tokens_[at_++];
  }
  // The token is consumed whether or not it matches.
  bool NextIs(std::string_view symbol) {
    const Token* t = Next();
    return t && IsSymbol(*t, symbol);
  }
  bool NextIsWord(std::string_view word) {
    const Token* t = Next();
    return t && IsWord(*t, word);
  }
  std::size_t Position() const { return at_; }

 private:
  const std::vector<Token>& tokens_;
  std::size_t at_;
  std::size_t end_;
};

std::optional<DatePart> PartNamed(const Token& t) {
  for (std::string_view w : {"YEAR", "YY", "YYYY"})
    if (IsWord(t, w)) return DatePart::Year;
  for (std::string_view w : {"MONTH", "MM", "M"})
    if (IsWord(t, w)) return DatePart::Month;
  for (std::string_view w : {"DAY", "DD", "D"})
    if (IsWord(t, w)) return DatePart::Day;
  return std::nullopt;
}

// A whole number small enough that one more or less stays exact.
std::optional<int64_t> WholeNumber(const Token* t) {
  // Nine digits at most; a number with a "." or an exponent fails on its first non-digit.
  if (!t || t->kind != TokenKind::Number || t->text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : t->text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// column: name(.name)*, written without blanks.
bool ReadColumn(const std::vector<Token>& tokens, Reader& reader, DateTerm& term) {
  const Token* first = reader.Next();
  if (!first || !IsNameToken(*first)) return false;
  // Next has already moved past first, so its index is one less than the position.
  term.columnBegin = reader.Position() - 1;
  std::size_t i = term.columnBegin;
  term.column = NameValue(tokens[i]);
  // For the tokens t . Date this gives the column "t.date", with columnEnd just after Date.
  while (i + 2 < tokens.size() && IsSymbol(tokens[i + 1], ".") && IsNameToken(tokens[i + 2])) {
    i += 2;
    term.column += "." + NameValue(tokens[i]);
  }
  term.columnEnd = i + 1;
  term.column = LowerAscii(term.column);
  while (reader.Position() < term.columnEnd) reader.Next();
  return true;
}

bool ReadComparison(Reader& reader, DateTerm& term) {
  const Token* op = reader.Next();
  if (!op) return false;
  // BETWEEN takes its bounds as written, even when low is above high.
  if (IsWord(*op, "BETWEEN")) {
    const std::optional<int64_t> low = WholeNumber(reader.Next());
    if (!low || !reader.NextIsWord("AND")) return false;
    const std::optional<int64_t> high = WholeNumber(reader.Next());
    if (!high) return false;
    term.low = *low;
    term.high = *high;
    return true;
  }
  const std::optional<int64_t> value = WholeNumber(reader.Next());
  if (!value || op->kind != TokenKind::Symbol) return false;
  const std::string_view s = op->text;
  // "<" and "<=" leave low open, and "<" takes one off the value: "< 5" gives -kNoLimit to 4.
  term.low = s == "=" || s == ">=" ? *value : s == ">" ? *value + 1 : -kNoLimit;
  term.high = s == "=" || s == "<=" ? *value : s == "<" ? *value - 1 : kNoLimit;
  // Any other symbol, such as "<>", fails here even though low and high were set above.
  return s == "=" || s == ">=" || s == ">" || s == "<=" || s == "<";
}

std::optional<DateTerm> ReadTerm(const std::vector<Token>& tokens, std::size_t index, std::size_t end) {
  Reader reader(tokens, index, end);
  DateTerm term;
  term.begin = index;
  if (!reader.NextIsWord("DATEPART") || !reader.NextIs("(")) return std::nullopt;
  const Token* part = reader.Next();
  if (!part || !PartNamed(*part)) return std::nullopt;
  term.part = *PartNamed(*part);
  // The column must be followed by ")" with only blanks between.
  if (!reader.NextIs(",") || !ReadColumn(tokens, reader, term) || !reader.NextIs(")")) return std::nullopt;
  if (!ReadComparison(reader, term)) return std::nullopt;
  term.end = reader.Position();
  return term;
}

// What may follow a conjunction without binding to its last term.
bool EndsConjunction(const std::vector<Token>& tokens, std::size_t after, std::size_t end) {
  // The first significant token at or after the term's end.
  const std::size_t next = after == 0 ? npos : NextSignificant(tokens, after - 1);
  if (next == npos || next >= end) return true;
  const Token& t = tokens[next];
  if (IsSymbol(t, ")") || IsSymbol(t, ";")) return true;
  // Words that can follow a conjunction without taking part in its last comparison.
  static constexpr std::array<std::string_view, 21> words = {
      "AND",   "OR",   "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "THEN", "WINDOW",
      "WHERE", "LEFT", "RIGHT", "INNER", "OUTER",  "FULL",  "CROSS", "JOIN",   "END",       "ELSE"};
  for (std::string_view word : words) {
    if (IsWord(t, word)) return true;
  }
  return false;
}

}  // namespace

std::vector<DateTerm> MatchDateConjunction(const std::vector<Token>& tokens, std::size_t index,
                                           std::size_t end) {
  std::vector<DateTerm> terms;
  std::optional<DateTerm> term = ReadTerm(tokens, index, end);
  while (term) {
    terms.push_back(*term);
    Reader reader(tokens, term->end, end);
    // The reader stops at a comment, so a comment between AND and DATEPART ends the chain.
    // Position() - 1 is the DATEPART token.
    if (!reader.NextIsWord("AND") || !reader.NextIsWord("DATEPART")) break;
    term = ReadTerm(tokens, reader.Position() - 1, end);
  }
  while (!terms.empty() && !EndsConjunction(tokens, terms.back().end, end)) terms.pop_back();
  return terms;
}

// Columns come out in the order of their first term, and each term is used once, through done.
std::string FoldDateTerms(const std::vector<DateTerm>& terms, const DateTermWriter& write) {
  std::vector<std::string> parts;
  std::vector<bool> done(terms.size(), false);
  for (std::size_t first = 0; first < terms.size(); ++first) {
    if (done[first]) continue;
    std::vector<std::size_t> group;
    DateConstraints constraints;
    for (std::size_t k = first; k < terms.size(); ++k) {
      if (done[k] || terms[k].column != terms[first].column) continue;
      done[k] = true;
      group.push_back(k);
      PartInterval& part = terms[k].part == DatePart::Year    ? constraints.year
                           : terms[k].part == DatePart::Month ? constraints.month
                                                              : constraints.day;
      // Several terms on one part narrow the same interval.
      part.Intersect(terms[k].low, terms[k].high);
    }
    // Without a range, every term of the column is written unchanged.
    const std::optional<DateRange> range = FoldDateConstraints(constraints);
    if (range) parts.push_back(write.range(write.column(terms[first]), *range));
    for (std::size_t k : group) {
      const DatePart part = terms[k].part;
      // A range stands for every year term; it stands for month and day terms only when it says it
      // covers them.
      const bool covered =
          range && (part == DatePart::Year || (part == DatePart::Month && range->coversMonth) ||
                    (part == DatePart::Day && range->coversDay));
      if (!covered) parts.push_back(write.unchanged(terms[k]));
    }
  }
  std::string text;
  // No terms give an empty string.
  for (const std::string& part : parts) text += (text.empty() ? "" : " AND ") + part;
  return text;
}

}  // namespace velmoric::sqlite
