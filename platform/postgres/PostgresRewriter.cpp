#include "postgres/PostgresRewriter.h"

#include <optional>

#include "postgres/GroupOrder.h"
#include "postgres/PostgresText.h"
#include "sqlite/Concatenation.h"
#include "sqlite/DatePredicates.h"
#include "sqlite/DateRange.h"

namespace velmoric::postgres {
namespace {

using namespace sqlite;  // the shared tokens and rules of the SQL Server text

// A name PostgreSQL matches with the schema's names: those are created without quotes, which PostgreSQL
// keeps in lower case, and SQL Server matches names in any letter case. Plain names PostgreSQL folds itself.
std::string NameText(const Token& t) {
  return t.kind == TokenKind::Quoted ? PostgresName(LowerAscii(NameValue(t))) : std::string(t.text);
}

std::string SchemaFor(const Token& prefix, const Token& table, const PostgresOptions& options) {
  const auto found = options.schemas.find(LowerAscii(NameValue(prefix)));
  if (found != options.schemas.end()) return found->second;
  if (!options.defaultSchema.empty()) return options.defaultSchema;
  throw UnknownDatabase(prefix, table);
}

// DATEPART(part, e) as an expression over EXTRACT; e stands once in it. EXTRACT gives a numeric (seconds
// with their fraction), DATEPART a whole number.
struct PartFormula {
  std::vector<std::string_view> names;
  std::string before;
  std::string after;
};

const std::vector<PartFormula>& PartFormulas() {
  static const std::vector<PartFormula> formulas = {
      {{"YEAR", "YY", "YYYY"}, "CAST(EXTRACT(YEAR FROM ", ") AS integer)"},
      {{"QUARTER", "QQ", "Q"}, "CAST(EXTRACT(QUARTER FROM ", ") AS integer)"},
      {{"MONTH", "MM", "M"}, "CAST(EXTRACT(MONTH FROM ", ") AS integer)"},
      {{"DAYOFYEAR", "DY", "Y"}, "CAST(EXTRACT(DOY FROM ", ") AS integer)"},
      {{"DAY", "DD", "D"}, "CAST(EXTRACT(DAY FROM ", ") AS integer)"},
      // Sunday is 1, as with SQL Server's default first day of the week; PostgreSQL counts it 0.
      {{"WEEKDAY", "DW", "W"}, "(CAST(EXTRACT(DOW FROM ", ") AS integer) + 1)"},
      {{"HOUR", "HH"}, "CAST(EXTRACT(HOUR FROM ", ") AS integer)"},
      {{"MINUTE", "MI", "N"}, "CAST(EXTRACT(MINUTE FROM ", ") AS integer)"},
      {{"SECOND", "SS", "S"}, "CAST(floor(EXTRACT(SECOND FROM ", ")) AS integer)"},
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

// A date of a range as a typed literal. Year 0 does not exist (SQL Server has none, PostgreSQL refuses
// it), so a range that starts there starts with year 1, and the empty range is one day's start twice.
std::string DateLiteral(const std::string& isoDate) {
  return "DATE '" + (isoDate.compare(0, 4, "0000") == 0 ? std::string("0001-01-01") : isoDate) + "'";
}

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (IsWord(t, word)) return true;
  }
  return false;
}

class Rewriter {
 public:
  Rewriter(const std::vector<Token>& tokens, const PostgresOptions& options)
      : tokens_(tokens), options_(options), joins_(ConcatenationOperators(tokens)) {}

  std::string Statement() const;

 private:
  // A parenthesised level of the statement: its TOP becomes a LIMIT at its end.
  struct Level {
    std::optional<std::string> limit;
    std::size_t limitAt = 0;  // where in the output the LIMIT goes: after the level's last token
    bool betweenPending = false;
    bool compound = false;
    bool selectList = false;                     // between the level's SELECT and the end of its select list
    bool orderBy = false;                        // in the level's ORDER BY
    bool sortKey = false;                        // a key of that ORDER BY has begun and not been closed
    bool descending = false;                     // that key sorts DESC
    std::map<std::string, std::string> aliases;  // the select list's column names: lower case -> as written
  };
  struct State {
    std::size_t end = 0;
    bool dateRanges = true;
    std::string out;
    std::vector<Level> levels{1};
    std::size_t prev = npos;  // the last significant token
    bool prevEndsBetween = false;
    std::string outerOrder;  // " ORDER BY ..." for the outer query, until it is written
    bool whole = false;      // the whole statement, not a part of it translated on its own
  };

  std::string Translate(std::size_t begin, std::size_t end, bool dateRanges) const;
  void Run(State& s, std::size_t begin) const;
  std::size_t Step(State& s, std::size_t i) const;
  std::size_t StepString(State& s, std::size_t i) const;
  std::size_t StepWord(State& s, std::size_t i) const;
  std::size_t StepSymbol(State& s, std::size_t i) const;
  void TrackClause(State& s, const Token& t) const;
  bool InResultColumns(const State& s) const;
  std::optional<std::string> AliasText(const State& s, std::size_t i) const;
  void KeepAlias(State& s, std::size_t i, const std::string& alias) const;
  std::size_t DatePartCall(State& s, std::size_t i) const;
  std::size_t DateConjunction(State& s, std::size_t i) const;
  std::size_t Top(State& s, std::size_t i) const;
  void Emit(State& s, std::size_t i, std::string_view text) const;
  void CloseLevel(State& s) const;
  void EndSortKey(State& s) const;
  bool StartsConjunction(const State& s) const;
  std::string FoldedTerms(const std::vector<DateTerm>& terms) const;
  std::string GroupOrder() const;

  const std::vector<Token>& tokens_;
  const PostgresOptions& options_;
  std::vector<bool> joins_;
};

std::string Rewriter::Statement() const {
  State s;
  s.end = tokens_.size();
  s.dateRanges = options_.dateRanges;
  s.whole = true;
  if (options_.orderGroups) s.outerOrder = GroupOrder();
  Run(s, 0);
  return s.out;
}

// A part of the statement on its own: a DATEPART's date, a TOP's count, a GROUP BY key.
std::string Rewriter::Translate(std::size_t begin, std::size_t end, bool dateRanges) const {
  State s;
  s.end = end;
  s.dateRanges = dateRanges;
  Run(s, begin);
  return s.out;
}

void Rewriter::Run(State& s, std::size_t begin) const {
  if (begin >= s.end) return;
  s.out.reserve(static_cast<std::size_t>(tokens_[s.end - 1].text.end() - tokens_[begin].text.begin()) + 64);
  for (std::size_t i = begin; i < s.end;) i = Step(s, i);
  CloseLevel(s);
}

// " ORDER BY k1 ASC NULLS FIRST, ..." for the outer query's GROUP BY keys, or nothing. SQLite sorts NULL
// before any value.
std::string Rewriter::GroupOrder() const {
  const std::optional<std::vector<TokenSpan>> keys = OuterGroupKeys(tokens_);
  if (!keys) return {};
  std::string order;
  for (const TokenSpan& key : *keys) {
    order +=
        (order.empty() ? " ORDER BY " : ", ") + Translate(key.begin, key.end, false) + " ASC NULLS FIRST";
  }
  return order;
}

// Writes the output of the significant token at i and remembers it as the last one.
void Rewriter::Emit(State& s, std::size_t i, std::string_view text) const {
  s.out += text;
  Level& level = s.levels.back();
  level.limitAt = s.out.size();
  if (level.orderBy) {
    const Token& t = tokens_[i];
    if (IsWord(t, "DESC")) level.descending = true;
    if (!IsWord(t, "ORDER") && !IsWord(t, "BY") && !IsSymbol(t, ",")) level.sortKey = true;
  }
  s.prevEndsBetween = false;
  s.prev = i;
}

// SQL Server sorts NULL below every value, as SQLite does; PostgreSQL above. Each key of an ORDER BY gets
// the place of NULLs written out when it ends.
void Rewriter::EndSortKey(State& s) const {
  Level& level = s.levels.back();
  if (!level.sortKey) return;
  const std::string_view nulls = level.descending ? " NULLS LAST" : " NULLS FIRST";
  s.out.insert(level.limitAt, nulls);
  level.limitAt += nulls.size();
  level.sortKey = false;
  level.descending = false;
}

void Rewriter::CloseLevel(State& s) const {
  EndSortKey(s);
  Level& level = s.levels.back();
  std::string tail;
  if (s.levels.size() == 1) {
    tail = s.outerOrder;  // the outer query ends here
    s.outerOrder.clear();
  }
  if (level.limit) tail += " LIMIT " + *level.limit;
  s.out.insert(level.limitAt, tail);
  level = Level{};
}

std::size_t Rewriter::Step(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  switch (t.kind) {
    case TokenKind::Space:
      s.out += t.text;
      return i + 1;
    case TokenKind::Comment:
      s.out += ' ';  // no driver may read a "?" or an escape in it
      return i + 1;
    case TokenKind::String:
      return StepString(s, i);
    case TokenKind::Identifier:
    case TokenKind::Quoted:
      return StepWord(s, i);
    case TokenKind::Symbol:
      return StepSymbol(s, i);
    case TokenKind::Variable:
    case TokenKind::Number:
      Emit(s, i, t.text);
      return i + 1;
  }
  return i + 1;
}

std::size_t Rewriter::StepString(State& s, std::size_t i) const {
  if (std::optional<std::string> alias = AliasText(s, i)) {
    KeepAlias(s, i, *alias);
    Emit(s, i, *alias);  // x AS 'alias'
  } else {
    Emit(s, i, PostgresString(StringValue(tokens_[i])));  // N'text' too
  }
  return i + 1;
}

// The outer query's select list, whose column names label the result.
bool Rewriter::InResultColumns(const State& s) const {
  return s.whole && s.levels.size() == 1 && s.levels.back().selectList;
}

// The name after AS: a column name of the result keeps its letter case (Day1, SumHours, Prosject Nr); any
// other name (of a table, or a column of a subquery, which the statement names again) is matched as names
// are. A string literal is a name there.
std::optional<std::string> Rewriter::AliasText(const State& s, std::size_t i) const {
  if (s.prev == npos || !IsWord(tokens_[s.prev], "AS")) return std::nullopt;
  const Token& t = tokens_[i];
  const std::string name = t.kind == TokenKind::String ? StringValue(t) : NameValue(t);
  if (InResultColumns(s)) return PostgresName(name);
  return t.kind == TokenKind::Identifier ? std::string(t.text) : PostgresName(LowerAscii(name));
}

// A column name of the result, for the outer query's ORDER BY.
void Rewriter::KeepAlias(State& s, std::size_t i, const std::string& alias) const {
  const Token& t = tokens_[i];
  if (InResultColumns(s))
    s.levels.back().aliases[LowerAscii(t.kind == TokenKind::String ? StringValue(t) : NameValue(t))] = alias;
}

// Clauses of the current level, for the names after AS and in ORDER BY.
void Rewriter::TrackClause(State& s, const Token& t) const {
  Level& level = s.levels.back();
  if (IsWord(t, "SELECT")) {
    level.selectList = true;
    level.orderBy = false;
  } else if (IsAnyWord(t, {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT",
                           "OFFSET", "FOR", "OPTION"})) {
    EndSortKey(s);
    level.selectList = false;
    level.orderBy = false;
  } else if (IsWord(t, "ORDER")) {
    level.selectList = false;
    level.orderBy = true;
  }
}

std::size_t Rewriter::StepWord(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  if (const std::size_t table = PrefixedTable(tokens_, i, s.end); table != npos) {
    Emit(s, table, PostgresName(SchemaFor(t, tokens_[table], options_)) + "." + NameText(tokens_[table]));
    return table + 1;
  }
  const std::size_t next = NextSignificant(tokens_, i);
  const bool call = next != npos && next < s.end && IsSymbol(tokens_[next], "(");
  if (call && IsWord(t, "ISNULL")) {
    Emit(s, i, "COALESCE");
    return i + 1;
  }
  if (call && IsWord(t, "DATEPART")) {
    if (s.dateRanges && StartsConjunction(s)) {
      if (const std::size_t after = DateConjunction(s, i); after != npos) return after;
    }
    return DatePartCall(s, i);
  }
  if (IsWord(t, "TOP") && s.prev != npos && IsAnyWord(tokens_[s.prev], {"SELECT", "DISTINCT", "ALL"})) {
    return Top(s, i);
  }
  Level& level = s.levels.back();
  if (IsAnyWord(t, {"UNION", "EXCEPT", "INTERSECT"})) {
    if (level.limit)
      throw DialectError("TOP in a query joined with " + UpperAscii(t.text) + " is not supported.");
    level.compound = true;
  }
  const bool endsBetween = IsWord(t, "AND") && level.betweenPending;
  if (endsBetween) level.betweenPending = false;
  if (IsWord(t, "BETWEEN")) level.betweenPending = true;
  if (std::optional<std::string> alias = AliasText(s, i)) {
    KeepAlias(s, i, *alias);
    Emit(s, i, *alias);
    return i + 1;
  }
  const bool dotted = (s.prev != npos && IsSymbol(tokens_[s.prev], ".")) ||
                      (next != npos && next < s.end && IsSymbol(tokens_[next], "."));
  if (level.orderBy && !call && !dotted) {
    if (const auto alias = level.aliases.find(LowerAscii(NameValue(t))); alias != level.aliases.end()) {
      Emit(s, i, alias->second);  // ORDER BY a column name of the select list, in its letter case
      return i + 1;
    }
  }
  TrackClause(s, t);
  Emit(s, i, NameText(t));
  s.prevEndsBetween = endsBetween;
  return i + 1;
}

std::size_t Rewriter::StepSymbol(State& s, std::size_t i) const {
  const Token& t = tokens_[i];
  if (IsSymbol(t, "?")) throw DialectError("A statement cannot hold \"?\": give values in the statement.");
  if (IsSymbol(t, "$")) throw DialectError("A statement cannot hold \"$\" outside a string or a name.");
  if (IsSymbol(t, ")") && s.levels.size() > 1) {
    CloseLevel(s);
    s.levels.pop_back();
  } else if (IsSymbol(t, ";")) {
    CloseLevel(s);
  } else if (IsSymbol(t, ",")) {
    EndSortKey(s);
  }
  Emit(s, i, joins_[i] ? std::string_view("||") : t.text);
  if (IsSymbol(t, "(")) s.levels.emplace_back();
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
    last = MatchingClose(tokens_, value);
    if (last == npos || last >= s.end) throw DialectError("TOP ( without its closing parenthesis.");
    limit = "(" + Translate(value + 1, last, s.dateRanges) + ")";
  } else {
    throw DialectError("TOP must be followed by a number.");
  }
  const std::size_t after = NextSignificant(tokens_, last);
  if (after != npos && IsAnyWord(tokens_[after], {"PERCENT", "WITH"})) {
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
  const std::size_t close = MatchingClose(tokens_, open);
  if (part == npos || comma == npos || close == npos || close >= s.end || !IsSymbol(tokens_[comma], ",")) {
    throw DialectError("DATEPART must be written DATEPART(part, date).");
  }
  const PartFormula& formula = FormulaFor(tokens_[part]);
  std::size_t first = comma + 1;
  std::size_t last = close;
  while (first < last && !IsSignificant(tokens_[first])) ++first;
  while (last > first && !IsSignificant(tokens_[last - 1])) --last;
  // A date written as text is read as a timestamp, as SQL Server reads it; EXTRACT cannot tell an
  // untyped literal's type.
  const std::string date = last == first + 1 && tokens_[first].kind == TokenKind::String
                               ? "CAST(" + PostgresString(StringValue(tokens_[first])) + " AS timestamp)"
                               : Translate(first, last, s.dateRanges);
  Emit(s, close, formula.before + date + formula.after);
  return close + 1;
}

// Only where nothing binds tighter than AND before the term may the conjunction be replaced as a whole.
bool Rewriter::StartsConjunction(const State& s) const {
  if (s.prev == npos) return false;
  const Token& p = tokens_[s.prev];
  if (IsWord(p, "AND")) return !s.prevEndsBetween;
  return IsAnyWord(p, {"WHERE", "ON", "HAVING", "WHEN", "THEN", "ELSE", "OR"}) || IsSymbol(p, "(");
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
    const std::string from = column + " >= " + DateLiteral(range.from);
    return range.to ? "(" + from + " AND " + column + " < " + DateLiteral(*range.to) + ")" : from;
  };
  return FoldDateTerms(terms, write);
}

}  // namespace

std::string RewriteForPostgres(const std::vector<Token>& tokens, const PostgresOptions& options) {
  return Rewriter(tokens, options).Statement();
}

}  // namespace velmoric::postgres
