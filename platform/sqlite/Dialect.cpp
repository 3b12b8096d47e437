#include "sqlite/Dialect.h"

#include <optional>
#include <string>
#include <vector>

#include "sqlite/Concatenation.h"
#include "sqlite/DatePredicates.h"
#include "sqlite/DateRange.h"
#include "sqlite/Operands.h"
#include "sqlite/ServerFunctions.h"
#include "sqlite/TextComparand.h"

namespace velmoric::sqlite {
namespace {

// SQLite's own limit on the depth of an expression.
constexpr std::size_t kMaxNesting = 1000;

// A name as SQLite reads it: plain names stay, [bracketed] ones take double quotes.
std::string NameText(const Token& t) {
  return t.kind == TokenKind::Quoted ? QuoteName(NameValue(t)) : std::string(t.text);
}

std::string SchemaFor(const Token& prefix, const Token& table, const DialectOptions& options) {
  const auto found = options.schemas.find(LowerAscii(NameValue(prefix)));
  if (found == options.schemas.end()) {
    throw UnknownDatabase(prefix, table);
  }
  return found->second;
}

// DATEPART(part, e) as an expression over strftime; e stands once in it.
struct PartFormula {
  std::vector<std::string_view> names;
  std::string before;
  std::string after;
};

const std::vector<PartFormula>& PartFormulas() {
  static const std::vector<PartFormula> formulas = {
      {{"YEAR", "YY", "YYYY"}, "CAST(strftime('%Y', ", ") AS INTEGER)"},
      {{"QUARTER", "QQ", "Q"}, "((CAST(strftime('%m', ", ") AS INTEGER) + 2) / 3)"},
      {{"MONTH", "MM", "M"}, "CAST(strftime('%m', ", ") AS INTEGER)"},
      {{"DAYOFYEAR", "DY", "Y"}, "CAST(strftime('%j', ", ") AS INTEGER)"},
      {{"DAY", "DD", "D"}, "CAST(strftime('%d', ", ") AS INTEGER)"},
      // Sunday is 1, as with SQL Server's default first day of the week.
      {{"WEEKDAY", "DW", "W"}, "(CAST(strftime('%w', ", ") AS INTEGER) + 1)"},
      {{"HOUR", "HH"}, "CAST(strftime('%H', ", ") AS INTEGER)"},
      {{"MINUTE", "MI", "N"}, "CAST(strftime('%M', ", ") AS INTEGER)"},
      {{"SECOND", "SS", "S"}, "CAST(strftime('%S', ", ") AS INTEGER)"},
  };
  return formulas;
}

const PartFormula& FormulaFor(const Token& part) {
  for (const PartFormula& formula : PartFormulas()) {
    for (std::string_view name : formula.names) {
      if (IsWord(part, name)) return formula;
    }
  }
  throw DialectError("DATEPART(" + std::string(part.text) + ", ...) is not supported.");
}

class Rewriter {
 public:
  Rewriter(const std::vector<Token>& tokens, const DialectOptions& options)
      : tokens_(tokens), options_(options), joins_(ConcatenationOperators(tokens)), closes_(Closes(tokens)) {}

  std::string Translate(std::size_t begin, std::size_t end, bool dateRanges) const;
  // Appends the translation to out: a nested DATEPART adds its argument to the text of the level around it
  // instead of building a copy of everything inside it at every level.
  void TranslateInto(std::string& out, std::size_t begin, std::size_t end, bool dateRanges) const;

 private:
  // A parenthesised level of the statement: its TOP becomes a LIMIT at its end.
  struct Level {
    std::optional<std::string> limit;
    std::size_t limitAt = 0;  // where in the output the LIMIT goes: after the level's last token
    bool betweenPending = false;
    std::size_t betweenAt = npos;  // the BETWEEN (or NOT before it) whose AND is pending
    std::size_t inAt = npos;       // the IN (or NOT before it) whose list this level is
    bool compound = false;
  };
  struct State {
    explicit State(std::string& text) : out(text) {}
    std::size_t end = 0;
    bool dateRanges = true;
    std::string& out;
    std::vector<Level> levels{1};
    std::size_t prev = npos;  // the last significant token
    bool prevEndsBetween = false;
    std::size_t lastBetween = npos;  // the BETWEEN of the AND that prev is, when prevEndsBetween
  };

  std::size_t Step(State& s, std::size_t i) const;
  std::size_t StepWord(State& s, std::size_t i) const;
  std::size_t StepSymbol(State& s, std::size_t i) const;
  std::size_t DatePartCall(State& s, std::size_t i) const;
  std::size_t FunctionCall(State& s, std::size_t i, const std::string& upper) const;
  std::string Written(std::size_t begin, std::size_t end) const;
  std::size_t DateConjunction(State& s, std::size_t i) const;
  std::size_t Top(State& s, std::size_t i) const;
  void EmitValue(State& s, std::size_t i, std::string_view text) const;
  std::optional<TokenSpan> ComparedWith(const State& s, std::size_t i) const;
  void Emit(State& s, std::size_t i, std::string_view text) const;
  void CloseLevel(State& s) const;
  bool StartsConjunction(const State& s) const;
  std::string FoldedTerms(const std::vector<DateTerm>& terms) const;

  // The ")" of the "(" at index, or npos.
  std::size_t MatchingCloseOf(std::size_t open) const { return closes_[open]; }
  static std::vector<std::size_t> Closes(const std::vector<Token>& tokens);

  const std::vector<Token>& tokens_;
  const DialectOptions& options_;
  std::vector<bool> joins_;
  std::vector<std::size_t> closes_;
};

// What MatchingClose gives for every "(" (npos for any other token), found in one pass. The translation
// recurses once per level of parentheses (a DATEPART inside a DATEPART, TOP (...)): nesting deeper than
// SQLite itself reads is refused here, before it can exhaust the stack.
std::vector<std::size_t> Rewriter::Closes(const std::vector<Token>& tokens) {
  std::vector<std::size_t> closes(tokens.size(), npos);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (IsSymbol(tokens[i], "(")) {
      if (open.size() >= kMaxNesting)
        throw DialectError("Parentheses nested more than " + std::to_string(kMaxNesting) +
                           " deep are not supported.");
      open.push_back(i);
    } else if (IsSymbol(tokens[i], ")") && !open.empty()) {
      closes[open.back()] = i;
      open.pop_back();
    }
  }
  return closes;
}

std::string Rewriter::Translate(std::size_t begin, std::size_t end, bool dateRanges) const {
  std::string out;
  if (begin < end)
    out.reserve(static_cast<std::size_t>(tokens_[end - 1].text.end() - tokens_[begin].text.begin()) + 64);
  TranslateInto(out, begin, end, dateRanges);
  return out;
}

void Rewriter::TranslateInto(std::string& out, std::size_t begin, std::size_t end, bool dateRanges) const {
  State s(out);
  s.end = end;
  s.dateRanges = dateRanges;
  if (begin >= end) return;
  for (std::size_t i = begin; i < end;) i = Step(s, i);
  CloseLevel(s);
}

// A text or @variable that is one whole side of a comparison goes through the comparand function, which
// converts it to the other side's type as SQL Server does (see TextComparand).
void Rewriter::EmitValue(State& s, std::size_t i, std::string_view text) const {
  const std::optional<TokenSpan> other = ComparedWith(s, i);
  if (!other) {
    Emit(s, i, text);
    return;
  }
  Emit(s, i,
       std::string(kComparandFunction) + "(" + Translate(other->begin, other->end, false) + ", " +
           std::string(text) + ")");
}

// The other side of the comparison whose one whole side is the value at i: x = v, v <> x, x BETWEEN v AND v,
// x IN (..., v, ...). Nothing when the value is not compared, or when the other side cannot be read with
// certainty; the value is then compared as SQLite compares it.
std::optional<TokenSpan> Rewriter::ComparedWith(const State& s, std::size_t i) const {
  const std::size_t prev = s.prev;
  const std::size_t next = NextSignificant(tokens_, i);
  const bool endsHere = next == npos || next >= s.end || IsSymbol(tokens_[next], ")") ||
                        IsSymbol(tokens_[next], ",") || IsSymbol(tokens_[next], ";") ||
                        (tokens_[next].kind == TokenKind::Identifier && IsKeyword(tokens_[next]));
  const Level& level = s.levels.back();
  if (prev != npos && IsComparison(tokens_[prev])) {
    return endsHere ? ComparandBefore(tokens_, prev) : std::nullopt;
  }
  if (prev != npos && IsWord(tokens_[prev], "BETWEEN") && level.betweenAt != npos && next != npos &&
      IsWord(tokens_[next], "AND")) {
    return ComparandBefore(tokens_, level.betweenAt);
  }
  if (prev != npos && s.prevEndsBetween && endsHere) return ComparandBefore(tokens_, s.lastBetween);
  if (prev != npos && level.inAt != npos && (IsSymbol(tokens_[prev], "(") || IsSymbol(tokens_[prev], ",")) &&
      next != npos && (IsSymbol(tokens_[next], ",") || IsSymbol(tokens_[next], ")"))) {
    return ComparandBefore(tokens_, level.inAt);
  }
  const bool startsHere = prev == npos || IsSymbol(tokens_[prev], "(") || IsSymbol(tokens_[prev], ",") ||
                          (tokens_[prev].kind == TokenKind::Identifier && IsKeyword(tokens_[prev]) &&
                           !IsWord(tokens_[prev], "AS"));
  if (startsHere && next != npos && next < s.end && IsComparison(tokens_[next])) {
    const std::optional<TokenSpan> after = ComparandAfter(tokens_, next);
    if (after && after->end <= s.end) return after;
  }
  return std::nullopt;
}

// Writes the output of the significant token at i and remembers it as the last one.
void Rewriter::Emit(State& s, std::size_t i, std::string_view text) const {
  s.out += text;
  s.levels.back().limitAt = s.out.size();
  s.prevEndsBetween = false;
  s.prev = i;
}

void Rewriter::CloseLevel(State& s) const {
  Level& level = s.levels.back();
  if (level.limit) s.out.insert(level.limitAt, " LIMIT " + *level.limit);
  level = Level{};
}

std::size_t Rewriter::Step(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  switch (t.kind) {
    case TokenKind::Space:
    case TokenKind::Comment:
      s.out += t.text;
      return i + 1;
    case TokenKind::String:
      if (s.prev != npos && IsWord(tokens_[s.prev], "AS")) {
        Emit(s, i, QuoteName(StringValue(t)));  // x AS 'alias'
      } else if (t.text.front() != '\'') {
        EmitValue(s, i, t.text.substr(1));  // N'text'
      } else {
        EmitValue(s, i, t.text);
      }
      return i + 1;
    case TokenKind::Identifier:
    case TokenKind::Quoted:
      return StepWord(s, i);
    case TokenKind::Symbol:
      return StepSymbol(s, i);
    case TokenKind::Variable:
      EmitValue(s, i, t.text);
      return i + 1;
    case TokenKind::Number:
      Emit(s, i, t.text);
      return i + 1;
  }
  return i + 1;
}

std::size_t Rewriter::StepWord(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  if (const std::size_t table = PrefixedTable(tokens_, i, s.end); table != npos) {
    Emit(s, table, SchemaFor(t, tokens_[table], options_) + "." + NameText(tokens_[table]));
    return table + 1;
  }
  const std::size_t next = NextSignificant(tokens_, i);
  const bool call = next != npos && next < s.end && IsSymbol(tokens_[next], "(");
  if (call && IsWord(t, "ISNULL")) {
    Emit(s, i, "IFNULL");
    return i + 1;
  }
  if (call && t.kind == TokenKind::Identifier) {
    const std::string upper = UpperAscii(t.text);
    RefuseUntranslatedFunction(upper);
    if (IsTranslatedFunction(upper)) return FunctionCall(s, i, upper);
  }
  if (call && IsWord(t, "DATEPART")) {
    if (s.dateRanges && StartsConjunction(s)) {
      if (const std::size_t after = DateConjunction(s, i); after != npos) return after;
    }
    return DatePartCall(s, i);
  }
  if (IsWord(t, "TOP") && s.prev != npos &&
      (IsWord(tokens_[s.prev], "SELECT") || IsWord(tokens_[s.prev], "DISTINCT") ||
       IsWord(tokens_[s.prev], "ALL"))) {
    return Top(s, i);
  }
  Level& level = s.levels.back();
  if (IsWord(t, "UNION") || IsWord(t, "EXCEPT") || IsWord(t, "INTERSECT")) {
    if (level.limit)
      throw DialectError("TOP in a query joined with " + UpperAscii(t.text) + " is not supported.");
    level.compound = true;
  }
  const bool endsBetween = IsWord(t, "AND") && level.betweenPending;
  if (endsBetween) {
    level.betweenPending = false;
    s.lastBetween = level.betweenAt;
  }
  if (IsWord(t, "BETWEEN")) {
    level.betweenPending = true;
    level.betweenAt = s.prev != npos && IsWord(tokens_[s.prev], "NOT") ? s.prev : i;
  }
  if (IsWord(t, "SELECT")) level.inAt = npos;  // IN (SELECT ...): the values are a query's, not a list
  if (t.kind == TokenKind::Quoted) {
    Emit(s, i, NameText(t));
  } else {
    Emit(s, i, t.text);
  }
  s.prevEndsBetween = endsBetween;
  return i + 1;
}

std::size_t Rewriter::StepSymbol(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  if (IsSymbol(t, "?")) throw DialectError("A statement cannot hold \"?\": give values in the statement.");
  if (IsSymbol(t, ")") && s.levels.size() > 1) {
    CloseLevel(s);
    s.levels.pop_back();
  } else if (IsSymbol(t, ";")) {
    CloseLevel(s);
  }
  const std::size_t before = s.prev;
  Emit(s, i, joins_[i] ? std::string_view("||") : t.text);
  if (IsSymbol(t, "(")) {
    s.levels.emplace_back();
    if (before != npos && IsWord(tokens_[before], "IN")) {
      const std::size_t negation = PrevSignificant(tokens_, before);
      s.levels.back().inAt = negation != npos && IsWord(tokens_[negation], "NOT") ? negation : before;
    }
  }
  return i + 1;
}

// SELECT TOP n / TOP (n): the count moves to a LIMIT at the end of the query's level.
std::size_t Rewriter::Top(State& s, std::size_t i) const {
  Level& level = s.levels.back();
  if (level.compound) throw DialectError("TOP in a query joined with UNION is not supported.");
  std::size_t value = NextSignificant(tokens_, i);
  std::size_t last = value;
  std::string limit;
  if (value != npos && tokens_[value].kind == TokenKind::Number) {
    limit = std::string(tokens_[value].text);
  } else if (value != npos && IsSymbol(tokens_[value], "(")) {
    last = MatchingCloseOf(value);
    if (last == npos || last >= s.end) throw DialectError("TOP ( without its closing parenthesis.");
    limit = "(" + Translate(value + 1, last, s.dateRanges) + ")";
  } else {
    throw DialectError("TOP must be followed by a number.");
  }
  const std::size_t after = NextSignificant(tokens_, last);
  if (after != npos && (IsWord(tokens_[after], "PERCENT") || IsWord(tokens_[after], "WITH"))) {
    throw DialectError("TOP ... " + UpperAscii(tokens_[after].text) + " is not supported.");
  }
  level.limit = limit;
  std::size_t next = last + 1;
  while (next < s.end && tokens_[next].kind == TokenKind::Space) ++next;
  return next;
}

std::size_t Rewriter::DatePartCall(State& s, std::size_t i) const {
  const std::size_t open = NextSignificant(tokens_, i);
  const std::size_t part = NextSignificant(tokens_, open);
  const std::size_t comma = part == npos ? npos : NextSignificant(tokens_, part);
  const std::size_t close = open == npos ? npos : MatchingCloseOf(open);
  if (part == npos || comma == npos || close == npos || close >= s.end || !IsSymbol(tokens_[comma], ",")) {
    throw DialectError("DATEPART must be written DATEPART(part, date).");
  }
  const PartFormula& formula = FormulaFor(tokens_[part]);
  std::size_t first = comma + 1;
  std::size_t last = close;
  while (first < last && tokens_[first].kind == TokenKind::Space) ++first;
  while (last > first && tokens_[last - 1].kind == TokenKind::Space) --last;
  s.out += formula.before;
  TranslateInto(s.out, first, last, s.dateRanges);
  Emit(s, close, formula.after);
  return close + 1;
}

// The tokens from begin to end as they were written, without the blanks at both ends.
std::string Rewriter::Written(std::size_t begin, std::size_t end) const {
  while (begin < end && !IsSignificant(tokens_[begin])) ++begin;
  while (end > begin && !IsSignificant(tokens_[end - 1])) --end;
  std::string text;
  for (std::size_t k = begin; k < end; ++k) text += tokens_[k].text;
  return text;
}

// A function of SQL Server that SQLite lacks (see ServerFunctions): the arguments are split at the commas of
// the call's own level (and CAST's at its AS), translated, and handed over with the type or date part that
// leads them as written.
std::size_t Rewriter::FunctionCall(State& s, std::size_t i, const std::string& upper) const {
  const std::size_t open = NextSignificant(tokens_, i);
  const std::size_t close = MatchingClose(tokens_, open);
  if (close == npos || close >= s.end) throw DialectError(upper + "( without its closing parenthesis.");
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t start = open + 1;
  int depth = 0;
  const bool cast = upper == "CAST";
  for (std::size_t k = open + 1; k < close; ++k) {
    if (IsSymbol(tokens_[k], "(")) ++depth;
    if (IsSymbol(tokens_[k], ")")) --depth;
    const bool split =
        depth == 0 && (cast ? IsWord(tokens_[k], "AS") && pieces.empty() : IsSymbol(tokens_[k], ","));
    if (split) {
      pieces.emplace_back(start, k);
      start = k + 1;
    }
  }
  if (NextSignificant(tokens_, open) != close) pieces.emplace_back(start, close);
  std::string lead;
  std::vector<std::string> args;
  const bool leadWritten = upper == "CONVERT" || upper == "DATEADD" || upper == "DATEDIFF";
  if (cast) {
    if (pieces.size() != 2) throw DialectError("CAST must be written CAST(value AS type).");
    lead = Written(pieces[1].first, pieces[1].second);
    pieces.pop_back();
  } else if (leadWritten) {
    if (pieces.empty()) throw DialectError(upper + " needs its arguments.");
    lead = Written(pieces[0].first, pieces[0].second);
    pieces.erase(pieces.begin());
  }
  for (auto [first, last] : pieces) {
    while (first < last && !IsSignificant(tokens_[first])) ++first;
    while (last > first && !IsSignificant(tokens_[last - 1])) --last;
    args.push_back(Translate(first, last, s.dateRanges));
  }
  Emit(s, close, TranslateFunction(upper, lead, args));
  return close + 1;
}

// Only where nothing binds tighter than AND before the term may the conjunction be replaced as a whole.
bool Rewriter::StartsConjunction(const State& s) const {
  if (s.prev == npos) return false;
  const Token& p = tokens_[s.prev];
  if (IsWord(p, "AND")) return !s.prevEndsBetween;
  for (std::string_view word : {"WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "OR"}) {
    if (IsWord(p, word)) return true;
  }
  return IsSymbol(p, "(");
}

std::size_t Rewriter::DateConjunction(State& s, std::size_t i) const {
  const std::vector<DateTerm> terms = MatchDateConjunction(tokens_, i, s.end);
  if (terms.empty()) return npos;
  Emit(s, terms.back().end - 1, FoldedTerms(terms));
  return terms.back().end;
}

// The terms of each column folded into one range of dates, plus those the range does not cover.
std::string Rewriter::FoldedTerms(const std::vector<DateTerm>& terms) const {
  DateTermWriter write;
  write.column = [this](const DateTerm& term) { return Translate(term.columnBegin, term.columnEnd, false); };
  write.unchanged = [this](const DateTerm& term) { return Translate(term.begin, term.end, false); };
  write.range = [](const std::string& column, const DateRange& range) {
    return range.to ? "(" + column + " >= '" + range.from + "' AND " + column + " < '" + *range.to + "')"
                    : column + " >= '" + range.from + "'";
  };
  return FoldDateTerms(terms, write);
}

}  // namespace

std::string TranslateStatement(std::string_view sql, const DialectOptions& options) {
  const std::vector<Token> tokens = Tokenize(sql);
  return Rewriter(tokens, options).Translate(0, tokens.size(), options.dateRanges);
}

std::string ResolvePrefixes(std::string_view sql, const DialectOptions& options) {
  const std::vector<Token> tokens = Tokenize(sql);
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t table = PrefixedTable(tokens, i, tokens.size());
    out += table == npos ? std::string(tokens[i].text) : SchemaFor(tokens[i], tokens[table], options);
  }
  return out;
}

}  // namespace velmoric::sqlite
