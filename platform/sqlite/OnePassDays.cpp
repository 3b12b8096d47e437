#include "sqlite/OnePassDays.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlite {

using resultset::SqlValue;
using sqlfront::DialectError;
using sqlfront::IsComparison;
using sqlfront::IsNameToken;
using sqlfront::IsSignificant;
using sqlfront::IsSymbol;
using sqlfront::IsWord;
using sqlfront::LowerAscii;
using sqlfront::MatchingClose;
using sqlfront::NameValue;
using sqlfront::npos;
using sqlfront::ParameterizedStatement;
using sqlfront::QuoteName;
using sqlfront::Token;
using sqlfront::Tokenize;
using sqlfront::TokenKind;

// A stretch of the statement: its significant tokens, with each parameter ?k noted, so that it can be
// compared with another stretch (key) and written again with the parameters renumbered.
struct Piece {
  struct Part {
    std::string text;          // a token's text, when param is npos
    std::size_t param = npos;  // else the parameter's index (?k is index k - 1)
  };
  std::vector<Part> parts;
  std::string key;                  // the tokens with every parameter as "?"
  std::vector<std::size_t> params;  // in the order of the text
  bool empty() const { return parts.empty(); }
};

// One condition of a day subquery's WHERE: a term on the subquery's own rows, or a correlation
// inner op outer (either way round), with op = or IS.
struct Term {
  Piece whole;
  bool correlation = false;
  bool innerFirst = true;
  Piece inner, outer;
  std::string op;
  // A term "e >= ?k" / "e > ?k" (lower) or "e < ?k" / "e <= ?k" (upper): e's key and k.
  int bound = 0;  // -1 lower, +1 upper, 0 neither
  std::string boundKey;
  Piece boundExpression;
  Piece boundValue;               // ?k, or a typed literal such as DATE '2024-03-01'
  std::size_t boundParam = npos;  // k - 1 for ?k
  // A term on tables that only a LEFT JOIN brings in, such as the activity type's: written as likely(term).
  bool likely = false;
};

struct DayBlock {
  Piece from;    // after FROM, before WHERE
  Piece summed;  // x of IFNULL(SUM(x), fallback)
  std::string fallback;
  std::vector<Term> terms;
  std::vector<std::size_t> correlations;  // indexes into terms
};

struct Item {
  Piece expression;
  std::string name;
  std::optional<std::size_t> day;  // the block of a day column
};

// The outer query's FROM, the terms of its WHERE and what follows them, when it can be read so.
struct OuterQuery {
  bool read = false;
  Piece from;  // from FROM to WHERE
  std::vector<Term> where;
  Piece tail;  // after the WHERE: GROUP BY, HAVING
};

// A one-pass text as written for some values: it depends on them only through which terms hold the days and
// which values are plain bounds (IsPlainBound), and takes its values from the statement's (sources).
struct WrittenText {
  std::vector<std::vector<bool>> day;
  std::vector<bool> plain;
  std::string sql;
  std::vector<std::size_t> sources;
};

// One item of the outer query's ORDER BY: its expression and what follows it (ASC, NULLS FIRST, ...).
struct OrderItem {
  Piece expression;
  Piece direction;
};

struct DayShape {
  std::vector<Item> items;
  std::vector<OrderItem> order;  // the outer query's ORDER BY, when the database's policy keeps it
  std::vector<DayBlock> blocks;
  Piece rest;  // the outer query from FROM to its end
  OuterQuery outer;
  std::vector<WrittenText> written;  // the texts written for it so far, a few
};

namespace {

using Tokens = std::vector<Token>;

bool IsParameterAt(const Tokens& tokens, std::size_t i) {
  return IsSymbol(tokens[i], "?") && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number;
}

// Signals a text that does not have the shape; caught where the shape is read.
struct NotTheShape {};

[[noreturn]] void Reject() {
  throw NotTheShape{};
}

Piece PieceOf(const Tokens& tokens, std::size_t begin, std::size_t end) {
  Piece piece;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsSignificant(tokens[i])) continue;
    if (!piece.key.empty()) piece.key += ' ';
    if (IsSymbol(tokens[i], "?")) {
      if (!IsParameterAt(tokens, i)) Reject();
      std::size_t number = 0;
      const std::string_view digits = tokens[i + 1].text;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      if (ec != std::errc() || ptr != digits.data() + digits.size() || number == 0) Reject();
      piece.parts.push_back({"", number - 1});
      piece.params.push_back(number - 1);
      piece.key += '?';
      ++i;
      continue;
    }
    piece.parts.push_back({std::string(tokens[i].text), npos});
    piece.key += tokens[i].text;
  }
  return piece;
}

// The significant tokens of [begin, end), with the nesting depth of each (parentheses and CASE ... END).
struct Span {
  std::vector<std::size_t> at;
  std::vector<int> depth;
};

Span SpanOf(const Tokens& tokens, std::size_t begin, std::size_t end) {
  Span span;
  int depth = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const Token& t = tokens[i];
    if (!IsSignificant(t)) continue;
    if (IsSymbol(t, ")") || IsWord(t, "END")) --depth;
    if (depth < 0) Reject();
    span.at.push_back(i);
    span.depth.push_back(depth);
    if (IsSymbol(t, "(") || IsWord(t, "CASE")) ++depth;
  }
  if (depth != 0) Reject();
  return span;
}

bool IsAnyWord(const Token& t, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return IsWord(t, w); });
}

// Words that may stand unqualified in a condition without naming a column.
bool IsConditionWord(const Token& t) {
  return IsAnyWord(t, {"AND",    "OR",     "NOT",   "IS",      "NULL", "IN",   "BETWEEN", "LIKE", "GLOB",
                       "ESCAPE", "CASE",   "WHEN",  "THEN",    "ELSE", "END",  "CAST",    "AS",   "COLLATE",
                       "NOCASE", "BINARY", "RTRIM", "INTEGER", "TEXT", "REAL", "NUMERIC", "BLOB"});
}

// DATE 'yyyy-mm-dd' or TIMESTAMP '...': a value, not a column.
bool IsTypedLiteralAt(const Tokens& tokens, const Span& span, std::size_t k) {
  return IsAnyWord(tokens[span.at[k]], {"DATE", "TIMESTAMP"}) && k + 1 < span.at.size() &&
         tokens[span.at[k + 1]].kind == TokenKind::String;
}

// The qualifiers that the column references of [begin, end) use. Rejects a subquery, an unqualified name
// (it could be the outer query's as well as the subquery's) and anything it cannot place.
std::set<std::string> QualifiersIn(const Tokens& tokens, std::size_t begin, std::size_t end) {
  std::set<std::string> qualifiers;
  const Span span = SpanOf(tokens, begin, end);
  for (std::size_t k = 0; k < span.at.size(); ++k) {
    const Token& t = tokens[span.at[k]];
    if (IsAnyWord(t, {"SELECT", "EXISTS"})) Reject();
    if (t.kind == TokenKind::Variable) Reject();
    if (!IsNameToken(t)) continue;
    if (IsTypedLiteralAt(tokens, span, k)) {
      ++k;
      continue;
    }
    const bool call = k + 1 < span.at.size() && IsSymbol(tokens[span.at[k + 1]], "(");
    const bool qualified = k + 2 < span.at.size() && IsSymbol(tokens[span.at[k + 1]], ".");
    if (qualified) {
      if (!IsNameToken(tokens[span.at[k + 2]])) Reject();
      if (k + 3 < span.at.size() && IsSymbol(tokens[span.at[k + 3]], ".")) Reject();  // schema.table.column
      qualifiers.insert(LowerAscii(NameValue(t)));
      k += 2;
      continue;
    }
    if (call && t.kind == TokenKind::Identifier) continue;
    if (t.kind == TokenKind::Identifier && IsConditionWord(t)) continue;
    Reject();
  }
  return qualifiers;
}

// The positions in span of the depth-0 tokens that are the given word.
std::vector<std::size_t> TopLevel(const Tokens& tokens, const Span& span, std::string_view word) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < span.at.size(); ++k) {
    if (span.depth[k] == 0 && IsWord(tokens[span.at[k]], word)) found.push_back(k);
  }
  return found;
}

// The names the tables of a FROM clause go by (aliases and table names), and of those the ones that only a
// LEFT JOIN brings in.
struct FromClause {
  std::set<std::string> names;
  std::set<std::string> optional;
};

// The FROM clause of a day subquery or of the outer query: its tables and joins. Checks that its join
// conditions name only its own tables.
FromClause FromClauseOf(const Tokens& tokens, std::size_t begin, std::size_t end) {
  std::set<std::string> required, optional;
  bool leftJoin = false;
  const Span span = SpanOf(tokens, begin, end);
  std::vector<std::pair<std::size_t, std::size_t>> conditions;  // token ranges of the ON conditions
  std::size_t k = 0;
  auto tokenAt = [&](std::size_t i) -> const Token& { return tokens[span.at[i]]; };
  bool expectTable = true;
  while (k < span.at.size()) {
    if (expectTable) {
      if (span.depth[k] != 0 || !IsNameToken(tokenAt(k))) Reject();
      std::string table = NameValue(tokenAt(k));
      ++k;
      if (k + 1 < span.at.size() && IsSymbol(tokenAt(k), ".")) {
        if (!IsNameToken(tokenAt(k + 1))) Reject();
        table = NameValue(tokenAt(k + 1));
        k += 2;
      }
      std::set<std::string>& kind = leftJoin ? optional : required;
      kind.insert(LowerAscii(table));
      if (k < span.at.size() && IsWord(tokenAt(k), "AS")) ++k;
      if (k < span.at.size() && IsNameToken(tokenAt(k)) &&
          !IsAnyWord(tokenAt(k), {"LEFT", "INNER", "JOIN", "ON", "CROSS"})) {
        kind.insert(LowerAscii(NameValue(tokenAt(k))));
        ++k;
      }
      expectTable = false;
      leftJoin = false;
      continue;
    }
    if (IsSymbol(tokenAt(k), ",") && span.depth[k] == 0) {
      expectTable = true;
      ++k;
      continue;
    }
    if (IsAnyWord(tokenAt(k), {"LEFT", "INNER", "CROSS", "OUTER"})) {
      leftJoin = leftJoin || IsWord(tokenAt(k), "LEFT");
      ++k;
      continue;
    }
    if (IsWord(tokenAt(k), "JOIN")) {
      expectTable = true;
      ++k;
      continue;
    }
    if (!IsWord(tokenAt(k), "ON")) Reject();
    std::size_t last = k + 1;
    while (last < span.at.size() &&
           !(span.depth[last] == 0 &&
             (IsAnyWord(tokenAt(last), {"LEFT", "INNER", "CROSS", "JOIN"}) || IsSymbol(tokenAt(last), ","))))
      ++last;
    if (last == k + 1) Reject();
    conditions.emplace_back(span.at[k + 1], span.at[last - 1] + 1);
    k = last;
  }
  if (expectTable) Reject();
  FromClause from;
  from.names = required;
  from.names.insert(optional.begin(), optional.end());
  for (const std::string& name : optional) {
    if (!required.count(name)) from.optional.insert(name);
  }
  for (const auto& [first, stop] : conditions) {
    for (const std::string& q : QualifiersIn(tokens, first, stop)) {
      if (!from.names.count(q)) Reject();
    }
  }
  return from;
}

bool Inside(const std::set<std::string>& used, const std::set<std::string>& names) {
  return std::all_of(used.begin(), used.end(), [&](const std::string& q) { return names.count(q) > 0; });
}

bool Outside(const std::set<std::string>& used, const std::set<std::string>& names) {
  return std::none_of(used.begin(), used.end(), [&](const std::string& q) { return names.count(q) > 0; });
}

// A lower or upper bound term on an expression of the subquery's own rows: e >= ?k, e > ?k, e < ?k, e <= ?k.
void NoteBound(const Tokens& tokens, const Span& span, std::size_t first, std::size_t last, Term& term) {
  // The operator is the last depth-0 comparison, followed by exactly one parameter or typed literal.
  if (last - first < 4) return;
  const bool parameter = IsParameterAt(tokens, span.at[last - 2]);
  if (!parameter && !IsTypedLiteralAt(tokens, span, last - 2)) return;
  const std::size_t op = last - 3;
  if (span.depth[op] != 0) return;
  const Token& t = tokens[span.at[op]];
  const int bound = IsSymbol(t, ">=") || IsSymbol(t, ">")   ? -1
                    : IsSymbol(t, "<") || IsSymbol(t, "<=") ? 1
                                                            : 0;
  if (bound == 0) return;
  for (std::size_t k = first; k < op; ++k) {
    if (span.depth[k] == 0 && (IsComparison(tokens[span.at[k]]) || IsConditionWord(tokens[span.at[k]])))
      return;
  }
  term.bound = bound;
  term.boundExpression = PieceOf(tokens, span.at[first], span.at[op]);
  term.boundKey = term.boundExpression.key;
  term.boundValue = PieceOf(tokens, span.at[last - 2], span.at[last - 1] + 1);
  if (parameter) term.boundParam = term.whole.params.back();
}

Term TermOf(const Tokens& tokens, const Span& span, std::size_t first, std::size_t last,
            const FromClause& from) {
  const std::set<std::string>& names = from.names;
  Term term;
  term.whole = PieceOf(tokens, span.at[first], span.at[last - 1] + 1);
  const std::set<std::string> used = QualifiersIn(tokens, span.at[first], span.at[last - 1] + 1);
  if (Inside(used, names)) {
    NoteBound(tokens, span, first, last, term);
    term.likely = !used.empty() && Inside(used, from.optional);
    return term;
  }
  std::optional<std::size_t> op;
  for (std::size_t k = first; k < last; ++k) {
    if (span.depth[k] != 0) continue;
    const Token& t = tokens[span.at[k]];
    if (IsComparison(t) || IsAnyWord(t, {"IS", "IN", "BETWEEN", "LIKE", "GLOB", "NOT", "AND", "OR"})) {
      if (op || !(IsSymbol(t, "=") || IsSymbol(t, "==") || IsWord(t, "IS"))) Reject();
      op = k;
    }
  }
  if (!op || *op == first || *op + 1 == last) Reject();
  if (IsWord(tokens[span.at[*op + 1]], "NOT")) Reject();
  const std::size_t leftEnd = span.at[*op - 1] + 1;
  const std::size_t rightBegin = span.at[*op + 1];
  const std::size_t rightEnd = span.at[last - 1] + 1;
  const std::set<std::string> left = QualifiersIn(tokens, span.at[first], leftEnd);
  const std::set<std::string> right = QualifiersIn(tokens, rightBegin, rightEnd);
  term.correlation = true;
  term.op = std::string(tokens[span.at[*op]].text);
  if (!left.empty() && Inside(left, names) && !right.empty() && Outside(right, names)) {
    term.innerFirst = true;
    term.inner = PieceOf(tokens, span.at[first], leftEnd);
    term.outer = PieceOf(tokens, rightBegin, rightEnd);
  } else if (!right.empty() && Inside(right, names) && !left.empty() && Outside(left, names)) {
    term.innerFirst = false;
    term.inner = PieceOf(tokens, rightBegin, rightEnd);
    term.outer = PieceOf(tokens, span.at[first], leftEnd);
  } else {
    Reject();
  }
  return term;
}

// The WHERE conditions, split at the top-level ANDs (the AND of a BETWEEN stays in its term).
std::vector<Term> TermsOf(const Tokens& tokens, std::size_t begin, std::size_t end, const FromClause& from) {
  std::vector<Term> terms;
  const Span span = SpanOf(tokens, begin, end);
  std::size_t first = 0;
  int betweens = 0;
  for (std::size_t k = 0; k <= span.at.size(); ++k) {
    const bool atEnd = k == span.at.size();
    if (!atEnd && span.depth[k] == 0) {
      const Token& t = tokens[span.at[k]];
      if (IsWord(t, "OR")) Reject();
      if (IsWord(t, "BETWEEN")) ++betweens;
      if (!IsWord(t, "AND")) continue;
      if (betweens > 0) {
        --betweens;
        continue;
      }
    } else if (!atEnd) {
      continue;
    }
    if (k == first) Reject();
    // A conjunction in parentheses, as the dialect writes a day's date range, is its terms.
    const std::size_t open = span.at[first];
    std::vector<Term> inner;
    if (IsSymbol(tokens[open], "(") && MatchingClose(tokens, open) == span.at[k - 1]) {
      try {
        inner = TermsOf(tokens, open + 1, span.at[k - 1], from);
      } catch (const NotTheShape&) {
        inner.clear();  // a disjunction, say: one term
      }
    }
    if (inner.empty()) inner.push_back(TermOf(tokens, span, first, k, from));
    for (Term& term : inner) terms.push_back(std::move(term));
    first = k + 1;
  }
  return terms;
}

// "(SELECT IFNULL(SUM(x), fallback) FROM ... [WHERE ...])" between the parentheses at open and close.
DayBlock BlockOf(const Tokens& tokens, std::size_t open, std::size_t close, const OnePassPolicy& policy) {
  const Span span = SpanOf(tokens, open + 1, close);
  auto at = [&](std::size_t k) -> const Token& {
    if (k >= span.at.size()) Reject();
    return tokens[span.at[k]];
  };
  if (!IsWord(at(0), "SELECT") || !IsWord(at(1), policy.nullFallback) || !IsSymbol(at(2), "(") ||
      !IsWord(at(3), "SUM") || !IsSymbol(at(4), "("))
    Reject();
  // The parenthesis that closes SUM( stands at depth 1, everything inside it deeper.
  std::size_t k = 5;
  while (!(IsSymbol(at(k), ")") && span.depth[k] == 1)) ++k;
  if (k == 5 || IsAnyWord(at(5), {"DISTINCT", "ALL"})) Reject();
  DayBlock block;
  block.summed = PieceOf(tokens, span.at[5], span.at[k]);
  if (!IsSymbol(at(k + 1), ",") || at(k + 2).kind != TokenKind::Number || !IsSymbol(at(k + 3), ")") ||
      !IsWord(at(k + 4), "FROM"))
    Reject();
  block.fallback = std::string(at(k + 2).text);
  const std::size_t from = k + 4;
  for (const char* word : {"GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"}) {
    if (!TopLevel(tokens, span, word).empty()) Reject();
  }
  const std::vector<std::size_t> wheres = TopLevel(tokens, span, "WHERE");
  if (wheres.size() > 1 || (!wheres.empty() && wheres[0] < from)) Reject();
  const std::size_t fromEnd = wheres.empty() ? close : span.at[wheres[0]];
  const FromClause tables = FromClauseOf(tokens, span.at[from] + 1, fromEnd);
  if (!Inside(QualifiersIn(tokens, span.at[5], span.at[k]), tables.names)) Reject();
  block.from = PieceOf(tokens, span.at[from] + 1, fromEnd);
  if (!wheres.empty()) block.terms = TermsOf(tokens, fromEnd + 1, close, tables);
  for (std::size_t t = 0; t < block.terms.size(); ++t) {
    if (block.terms[t].correlation) block.correlations.push_back(t);
  }
  return block;
}

bool SameStructure(const DayBlock& a, const DayBlock& b) {
  if (a.from.key != b.from.key || a.summed.key != b.summed.key || a.fallback != b.fallback ||
      a.correlations.size() != b.correlations.size())
    return false;
  for (std::size_t c = 0; c < a.correlations.size(); ++c) {
    if (a.terms[a.correlations[c]].whole.key != b.terms[b.correlations[c]].whole.key) return false;
  }
  return true;
}

Item ItemOf(const Tokens& tokens, std::size_t begin, std::size_t end, std::vector<DayBlock>& blocks,
            const OnePassPolicy& policy) {
  const Span span = SpanOf(tokens, begin, end);
  if (span.at.empty()) Reject();
  const std::size_t n = span.at.size();
  Item item;
  const bool aliased = n >= 3 && IsWord(tokens[span.at[n - 2]], "AS") && IsNameToken(tokens[span.at[n - 1]]);
  if (aliased) {
    item.name = NameValue(tokens[span.at[n - 1]]);
  } else if (n == 1 && (tokens[span.at[0]].kind == TokenKind::Number)) {
    item.name = std::string(tokens[span.at[0]].text);  // the name SQLite gives such a column: its text
  } else {
    Reject();
  }
  const std::size_t expressionEnd = aliased ? span.at[n - 2] : end;
  const bool subquery = aliased && n >= 4 && IsSymbol(tokens[span.at[0]], "(") &&
                        MatchingClose(tokens, span.at[0]) == span.at[n - 3] && n > 4 &&
                        IsWord(tokens[span.at[1]], "SELECT");
  if (subquery) {
    blocks.push_back(BlockOf(tokens, span.at[0], span.at[n - 3], policy));
    item.day = blocks.size() - 1;
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      if (IsWord(tokens[span.at[k]], "SELECT")) Reject();  // another subquery: not this shape
    }
  }
  item.expression = PieceOf(tokens, begin, expressionEnd);
  return item;
}

// The outer query split at its WHERE, so that its terms can be written with their hints; not read (and then
// written as it stands) when it has no WHERE or anything this reading does not know.
OuterQuery OuterOf(const Tokens& tokens, const Span& span, std::size_t from, std::size_t stop) {
  OuterQuery outer;
  const std::vector<std::size_t> wheres = TopLevel(tokens, span, "WHERE");
  if (wheres.size() != 1 || wheres[0] < from) return outer;
  const std::size_t where = wheres[0];
  std::size_t end = span.at.size();
  for (const char* word : {"GROUP", "HAVING", "ORDER"}) {
    for (std::size_t k : TopLevel(tokens, span, word)) {
      if (k > where) end = std::min(end, k);
    }
  }
  const std::size_t endToken = end < span.at.size() ? span.at[end] : stop;
  try {
    const FromClause tables = FromClauseOf(tokens, span.at[from] + 1, span.at[where]);
    outer.where = TermsOf(tokens, span.at[where] + 1, endToken, tables);
  } catch (const NotTheShape&) {
    return outer;
  }
  if (std::any_of(outer.where.begin(), outer.where.end(), [](const Term& t) { return t.correlation; }))
    return outer;
  outer.from = PieceOf(tokens, span.at[from], span.at[where]);
  outer.tail = PieceOf(tokens, endToken, stop);
  outer.read = true;
  return outer;
}

// The items of a trailing "ORDER BY" at span position k: each a qualified expression with its direction.
std::vector<OrderItem> OrderOf(const Tokens& tokens, const Span& span, std::size_t k) {
  if (k + 2 >= span.at.size() || !IsWord(tokens[span.at[k + 1]], "BY")) Reject();
  std::vector<OrderItem> order;
  std::size_t first = k + 2;
  for (std::size_t i = first; i <= span.at.size(); ++i) {
    if (i < span.at.size() && !(span.depth[i] == 0 && IsSymbol(tokens[span.at[i]], ","))) continue;
    std::size_t last = i;  // the expression ends before its direction words
    while (last > first && span.depth[last - 1] == 0 &&
           IsAnyWord(tokens[span.at[last - 1]], {"ASC", "DESC", "NULLS", "FIRST", "LAST"}))
      --last;
    if (last == first) Reject();
    // A position (ORDER BY 1) or an output column's name is not an expression of the outer query's rows.
    if (last == first + 1 && tokens[span.at[first]].kind == TokenKind::Number) Reject();
    const std::size_t begin = span.at[first];
    const std::size_t end = span.at[last - 1] + 1;
    if (QualifiersIn(tokens, begin, end).empty()) Reject();
    OrderItem item;
    item.expression = PieceOf(tokens, begin, end);
    if (last < i) item.direction = PieceOf(tokens, span.at[last], span.at[i - 1] + 1);
    order.push_back(std::move(item));
    first = i + 1;
  }
  return order;
}

std::shared_ptr<DayShape> ShapeOfText(const std::string& sql, const OnePassPolicy& policy) {
  const Tokens tokens = Tokenize(sql);
  const Span span = SpanOf(tokens, 0, tokens.size());
  if (span.at.empty() || !IsWord(tokens[span.at[0]], "SELECT")) return nullptr;
  if (span.at.size() > 1 && IsAnyWord(tokens[span.at[1]], {"DISTINCT", "ALL"})) return nullptr;
  const std::vector<std::size_t> froms = TopLevel(tokens, span, "FROM");
  if (froms.empty()) return nullptr;
  for (const char* word : {"LIMIT", "OFFSET", "FETCH", "UNION", "EXCEPT", "INTERSECT", "WINDOW"}) {
    if (!TopLevel(tokens, span, word).empty()) return nullptr;
  }
  const std::vector<std::size_t> orders = TopLevel(tokens, span, "ORDER");
  if (!orders.empty() && (!policy.keepsOrder || orders.size() > 1 || orders[0] < froms[0])) return nullptr;
  for (std::size_t k = 0; k < span.at.size(); ++k) {
    if (span.depth[k] == 0 && IsSymbol(tokens[span.at[k]], ";")) return nullptr;
  }
  auto shape = std::make_shared<DayShape>();
  std::size_t itemBegin = span.at[0] + 1;
  for (std::size_t k = 1; k <= froms[0]; ++k) {
    if (k < froms[0] && !(span.depth[k] == 0 && IsSymbol(tokens[span.at[k]], ","))) continue;
    shape->items.push_back(ItemOf(tokens, itemBegin, span.at[k], shape->blocks, policy));
    itemBegin = span.at[k] + 1;
  }
  if (shape->blocks.size() < 2) return nullptr;
  for (const DayBlock& block : shape->blocks) {
    if (!SameStructure(shape->blocks.front(), block)) return nullptr;
  }
  const std::size_t stop = orders.empty() ? tokens.size() : span.at[orders[0]];
  if (!orders.empty()) shape->order = OrderOf(tokens, span, orders[0]);
  shape->rest = PieceOf(tokens, span.at[froms[0]], stop);
  shape->outer = OuterOf(tokens, span, froms[0], stop);
  return shape;
}

// Writes pieces into the one-pass text, numbering the parameters anew in the order they first appear.
class Writer {
 public:
  explicit Writer(const std::vector<SqlValue>& values) : values_(values) {}

  Writer& operator<<(std::string_view text) {
    out_.sql += text;
    return *this;
  }
  Writer& operator<<(const Piece& piece) {
    bool first = true;
    for (const Piece::Part& part : piece.parts) {
      if (!first) out_.sql += ' ';
      first = false;
      if (part.param == npos) {
        out_.sql += part.text;
        continue;
      }
      if (part.param >= values_.size()) throw NotTheShape{};
      auto [slot, added] = numbers_.emplace(part.param, out_.values.size() + 1);
      if (added) {
        out_.values.push_back(values_[part.param]);
        sources_.push_back(part.param);
      }
      out_.sql += '?';
      out_.sql += std::to_string(slot->second);
    }
    return *this;
  }
  ParameterizedStatement Take() { return std::move(out_); }
  // The statement's parameter each value of the text was taken from.
  const std::vector<std::size_t>& Sources() const { return sources_; }

 private:
  const std::vector<SqlValue>& values_;
  std::unordered_map<std::size_t, std::size_t> numbers_;
  ParameterizedStatement out_;
  std::vector<std::size_t> sources_;
};

bool SameValues(const Piece& a, const Piece& b, const std::vector<SqlValue>& values) {
  if (a.params.size() != b.params.size()) return false;
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    if (a.params[i] >= values.size() || b.params[i] >= values.size()) return false;
    if (!(values[a.params[i]] == values[b.params[i]])) return false;
  }
  return true;
}

// A value that orders the same way under every collation SQLite has (BINARY, NOCASE, RTRIM): a text of
// digits and date punctuation, as the day ranges' dates are.
bool IsPlainBound(const SqlValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr || text->empty() || text->back() == ' ') return false;
  return std::all_of(text->begin(), text->end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ' || c == '.';
  });
}

// For each block, which of its terms hold its day (the others are the terms every block has, with the same
// values); nothing when the blocks differ in anything else.
std::optional<std::vector<std::vector<bool>>> DayTerms(const DayShape& shape,
                                                       const std::vector<SqlValue>& values) {
  const DayBlock& first = shape.blocks.front();
  for (const DayBlock& block : shape.blocks) {
    if (!SameValues(block.from, first.from, values) || !SameValues(block.summed, first.summed, values)) {
      return std::nullopt;
    }
    for (std::size_t c = 0; c < first.correlations.size(); ++c) {
      if (!SameValues(block.terms[block.correlations[c]].whole, first.terms[first.correlations[c]].whole,
                      values))
        return std::nullopt;
    }
  }
  // A term of the first block is common when every block has a term like it, with the same values.
  std::vector<std::vector<bool>> day(shape.blocks.size());
  for (std::size_t b = 0; b < shape.blocks.size(); ++b) {
    day[b].assign(shape.blocks[b].terms.size(), true);
    for (std::size_t c : shape.blocks[b].correlations) day[b][c] = false;
  }
  for (std::size_t t = 0; t < first.terms.size(); ++t) {
    if (first.terms[t].correlation) continue;
    std::vector<std::size_t> matches;
    for (const DayBlock& block : shape.blocks) {
      std::size_t match = npos;
      for (std::size_t u = 0; u < block.terms.size() && match == npos; ++u) {
        const Term& other = block.terms[u];
        const bool taken = day[&block - shape.blocks.data()][u] == false;
        if (!other.correlation && !taken && other.whole.key == first.terms[t].whole.key &&
            SameValues(other.whole, first.terms[t].whole, values))
          match = u;
      }
      if (match == npos) break;
      matches.push_back(match);
    }
    if (matches.size() != shape.blocks.size()) continue;
    for (std::size_t b = 0; b < matches.size(); ++b) day[b][matches[b]] = false;
  }
  return day;
}

// The range the day terms select in, when every block's day is a lower and an upper bound on the same
// expression with plain values: e >= min(lows) AND e <= max(highs) holds for every row that any block
// counts, so it narrows the one pass to the days without changing any sum.
void WriteRange(Writer& w, const DayShape& shape, const std::vector<std::vector<bool>>& day,
                const std::vector<SqlValue>& values, const OnePassPolicy& policy, bool& whereOpen) {
  const Piece* expression = nullptr;
  std::vector<const Piece*> lows, highs;
  for (std::size_t b = 0; b < shape.blocks.size(); ++b) {
    const DayBlock& block = shape.blocks[b];
    int seen = 0;
    for (std::size_t t = 0; t < block.terms.size(); ++t) {
      if (!day[b][t]) continue;
      const Term& term = block.terms[t];
      if (term.bound == 0) return;
      if (term.boundParam != npos && !IsPlainBound(values[term.boundParam])) return;
      if (expression != nullptr && expression->key != term.boundKey) return;
      expression = &term.boundExpression;
      if (term.bound < 0) {
        seen |= 1;
        lows.push_back(&term.boundValue);
      } else {
        seen |= 2;
        highs.push_back(&term.boundValue);
      }
    }
    if (seen != 3) return;
  }
  auto bounds = [&](const std::string& function, const std::vector<const Piece*>& terms) {
    w << function << "(";
    for (std::size_t i = 0; i < terms.size(); ++i) w << (i == 0 ? "" : ", ") << *terms[i];
    w << ")";
  };
  // SQLite's min() and max() of one argument are aggregates; a second copy of it keeps them scalar.
  if (policy.pairSingleBound && lows.size() == 1) lows.push_back(lows.front());
  if (policy.pairSingleBound && highs.size() == 1) highs.push_back(highs.front());
  w << (whereOpen ? " AND " : " WHERE ") << *expression << " >= ";
  bounds(policy.least, lows);
  w << " AND " << *expression << " <= ";
  bounds(policy.greatest, highs);
  whereOpen = true;
}

// A condition of the one pass. A term on a table that only a LEFT JOIN brings in (the activity type's
// "at.Statistic = 2") tells SQLite's planner nothing of how many rows it keeps; taking it for a sharp filter,
// the planner would start from that small table and read the month's hours once per row of it. Marked as
// likely to hold, it keeps the statement's own order: the hours first, the tables joined to each. likely()
// gives its argument unchanged, so the rows are the same.
void WriteTerm(Writer& w, const Term& term, const OnePassPolicy& policy) {
  w << (term.likely && policy.likelyHint ? "likely(" : "(") << term.whole << ")";
}

// The outer query as it stands, or with its terms written anew when it could be read.
void WriteOuterRest(Writer& w, const DayShape& shape, const OnePassPolicy& policy) {
  const OuterQuery& outer = shape.outer;
  if (!outer.read) {
    w << shape.rest;
    return;
  }
  w << outer.from << " WHERE ";
  for (std::size_t t = 0; t < outer.where.size(); ++t) {
    if (t > 0) w << " AND ";
    WriteTerm(w, outer.where[t], policy);
  }
  if (!outer.tail.empty()) w << " " << outer.tail;
}

void WriteDayFilter(Writer& w, const DayBlock& block, const std::vector<bool>& day) {
  bool first = true;
  for (std::size_t t = 0; t < block.terms.size(); ++t) {
    if (!day[t]) continue;
    w << (first ? "(" : " AND (") << block.terms[t].whole << ")";
    first = false;
  }
}

WrittenText WriteOnePass(const DayShape& shape, const std::vector<std::vector<bool>>& day,
                         const std::vector<SqlValue>& values, const OnePassPolicy& policy) {
  const DayBlock& first = shape.blocks.front();
  Writer w(values);
  w << "SELECT ";
  for (std::size_t i = 0; i < shape.items.size(); ++i) {
    const Item& item = shape.items[i];
    if (i > 0) w << ", ";
    if (item.day) {
      w << policy.nullFallback << "(\"g\".\"d" << std::to_string(*item.day) << "\", " << first.fallback
        << ")";
    } else if (policy.numbersAsWritten && item.expression.parts.size() == 1 &&
               item.expression.key == item.name) {
      w << item.expression;
      continue;
    } else {
      w << "\"o\".\"c" << std::to_string(i) << "\"";
    }
    w << " AS " << QuoteName(item.name);
  }
  w << " FROM (SELECT ";
  bool comma = false;
  for (std::size_t i = 0; i < shape.items.size(); ++i) {
    if (shape.items[i].day) continue;
    w << (comma ? ", " : "") << shape.items[i].expression << " AS \"c" << std::to_string(i) << "\"";
    comma = true;
  }
  for (std::size_t c = 0; c < first.correlations.size(); ++c) {
    w << (comma ? ", " : "") << first.terms[first.correlations[c]].outer << " AS \"k" << std::to_string(c)
      << "\"";
    comma = true;
  }
  for (std::size_t s = 0; s < shape.order.size(); ++s) {
    w << ", " << shape.order[s].expression << " AS \"s" << std::to_string(s) << "\"";
  }
  w << " ";
  WriteOuterRest(w, shape, policy);
  w << ") AS \"o\" LEFT JOIN (SELECT ";
  for (std::size_t c = 0; c < first.correlations.size(); ++c) {
    w << first.terms[first.correlations[c]].inner << " AS \"k" << std::to_string(c) << "\", ";
  }
  for (std::size_t b = 0; b < shape.blocks.size(); ++b) {
    // The filter hands each day's sum only its own rows: the same additions in the same order as a
    // SUM(CASE WHEN day THEN x END), without a call of the sum for every other day's row.
    w << (b == 0 ? "" : ", ") << "SUM(" << first.summed << ")";
    if (std::find(day[b].begin(), day[b].end(), true) != day[b].end()) {
      w << " FILTER (WHERE ";
      WriteDayFilter(w, shape.blocks[b], day[b]);
      w << ")";
    }
    w << " AS \"d" << std::to_string(b) << "\"";
  }
  w << " FROM " << first.from;
  bool whereOpen = false;
  for (std::size_t t = 0; t < first.terms.size(); ++t) {
    if (first.terms[t].correlation || day[0][t]) continue;
    w << (whereOpen ? " AND " : " WHERE ");
    WriteTerm(w, first.terms[t], policy);
    whereOpen = true;
  }
  WriteRange(w, shape, day, values, policy, whereOpen);
  for (std::size_t c = 0; c < first.correlations.size(); ++c) {
    w << (c == 0 ? " GROUP BY " : ", ") << first.terms[first.correlations[c]].inner;
  }
  w << ") AS \"g\" ON ";
  if (first.correlations.empty()) w << policy.alwaysTrue;
  for (std::size_t c = 0; c < first.correlations.size(); ++c) {
    const Term& term = first.terms[first.correlations[c]];
    const std::string k = std::to_string(c);
    const std::string inner = "\"g\".\"k" + k + "\"";
    const std::string outer = "\"o\".\"k" + k + "\"";
    w << (c == 0 ? "" : " AND ") << (term.innerFirst ? inner : outer) << " " << term.op << " "
      << (term.innerFirst ? outer : inner);
  }
  for (std::size_t s = 0; s < shape.order.size(); ++s) {
    w << (s == 0 ? " ORDER BY " : ", ") << "\"o\".\"s" << std::to_string(s) << "\"";
    if (!shape.order[s].direction.empty()) w << " " << shape.order[s].direction;
  }
  WrittenText written;
  written.sources = w.Sources();
  written.sql = w.Take().sql;
  return written;
}

}  // namespace

OnePassPolicy SqliteOnePass() {
  return {};
}

// PostgreSQL has COALESCE, LEAST and GREATEST, no likely(), and no row order without an ORDER BY.
OnePassPolicy PostgresOnePass() {
  OnePassPolicy policy;
  policy.nullFallback = "COALESCE";
  policy.likelyHint = false;
  policy.least = "LEAST";
  policy.greatest = "GREATEST";
  policy.pairSingleBound = false;
  policy.alwaysTrue = "TRUE";
  policy.keepsOrder = true;
  policy.numbersAsWritten = true;
  return policy;
}

OnePassDays::OnePassDays(OnePassPolicy policy) : policy_(std::move(policy)) {}
OnePassDays::~OnePassDays() = default;

ParameterizedStatement OnePassDays::Rewrite(ParameterizedStatement statement) {
  std::shared_ptr<DayShape>* found = shapes_.Find(statement.sql);
  if (!found) {
    std::shared_ptr<DayShape> shape;
    try {
      shape = ShapeOfText(statement.sql, policy_);
    } catch (const NotTheShape&) {
    } catch (const DialectError&) {
    }
    found = &shapes_.Insert(statement.sql, std::move(shape));
  }
  if (!*found) return statement;
  DayShape& shape = **found;
  auto day = DayTerms(shape, statement.values);
  if (!day) return statement;
  std::vector<bool> plain(statement.values.size());
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = IsPlainBound(statement.values[i]);
  auto text = std::find_if(shape.written.begin(), shape.written.end(),
                           [&](const WrittenText& t) { return t.day == *day && t.plain == plain; });
  if (text == shape.written.end()) {
    try {
      if (shape.written.size() >= 8) shape.written.clear();
      shape.written.push_back(WriteOnePass(shape, *day, statement.values, policy_));
    } catch (const NotTheShape&) {
      return statement;
    }
    shape.written.back().day = std::move(*day);
    shape.written.back().plain = std::move(plain);
    text = shape.written.end() - 1;
  }
  ParameterizedStatement onePass{text->sql, {}};
  onePass.values.reserve(text->sources.size());
  for (std::size_t source : text->sources) onePass.values.push_back(statement.values[source]);
  ++rewrites_;
  return onePass;
}

}  // namespace velmoric::sqlite
