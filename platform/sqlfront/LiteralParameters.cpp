/*
 * Rewrites a SQLite SELECT so that literals compared in its conditions become numbered parameters
 * ?1, ?2, ... with their values beside them. The text is tokenized, the Walker records for each
 * parenthesis level which clause it is in, and it gathers two lists: the indexes of candidate
 * literals, and the token spans of select-list columns written without AS. ParameterizeLiterals
 * then copies every token back, swapping each candidate outside those spans for the next
 * parameter. Any other statement comes back unchanged.
 */
#include "sqlfront/LiteralParameters.h"

#include <charconv>
#include <optional>
#include <unordered_map>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

enum class Clause { Other, SelectList, From, Condition };

// One entry per open parenthesis, with the statement itself at the bottom; only a level that met
// its own SELECT tracks select-list columns.
struct Level {
  Clause clause = Clause::Other;
  bool ownsSelectList = false;
  std::size_t columnStart = 0;
  bool comparand = false;  // the arguments of the comparand function (see TextComparand)
};

struct Span {
  std::size_t begin;
  std::size_t end;
};

// Walks one SELECT statement, following which clause each token stands in, and collects the literals that
// may become parameters and the select-list columns that have no alias.
class Walker {
 public:
  explicit Walker(const std::vector<Token>& tokens) : tokens_(tokens) {}

  void Walk() {
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (IsSignificant(tokens_[i])) Visit(i);
    }
    EndColumn(tokens_.size());
  }
  const std::vector<std::size_t>& Candidates() const { return candidates_; }
  const std::vector<Span>& Unaliased() const { return unaliased_; }

 private:
  void Visit(std::size_t i) {
    const Token& t = tokens_[i];
    Level& level = levels_.back();
    if (IsSymbol(t, "(")) {
      static const std::string function = UpperAscii(kComparandFunction);
      const bool comparand = previous_ != npos && IsWord(tokens_[previous_], function);
      // A parenthesis inside a condition stays a condition, so the 5 in WHERE (a = 5) is still a
      // candidate; any other parenthesis starts as Other until a keyword inside it names a clause.
      levels_.push_back(
          {level.clause == Clause::Condition ? Clause::Condition : Clause::Other, false, 0, comparand});
    } else if (IsSymbol(t, ")")) {
      EndColumn(i);
      // The bottom level is never popped, so a stray ")" cannot empty the stack that Visit reads
      // from.
      if (levels_.size() > 1) levels_.pop_back();
    } else if (IsSymbol(t, ",") && level.ownsSelectList && level.clause == Clause::SelectList) {
      EndColumn(i);
      level.columnStart = i + 1;
    } else if (t.kind == TokenKind::Identifier) {
      Keyword(i);
    } else if (t.kind == TokenKind::Variable) {
      // Never cleared, so every literal after the first variable stays in the text.
      afterVariable_ = true;
    } else if (!afterVariable_ && level.clause == Clause::Condition && LiteralValue(t) && previous_ != npos &&
               (IsComparison(tokens_[previous_]) || (level.comparand && IsSymbol(tokens_[previous_], ",")))) {
      candidates_.push_back(i);
    }
    previous_ = i;
  }

  void Keyword(std::size_t i) {
    Level& level = levels_.back();
    const std::optional<Clause> clause = ClauseOf(tokens_[i]);
    if (!clause) return;
    if (*clause == Clause::SelectList) {
      // SELECT takes over the level, and the first column begins at the token after it.
      level = {Clause::SelectList, true, i + 1};
      return;
    }
    // Moving from the select list to another clause, such as FROM, closes its last column first.
    if (*clause != level.clause && level.clause == Clause::SelectList) EndColumn(i);
    level.clause = *clause;
  }

  // The clause a keyword starts, or nothing for other names.
  static std::optional<Clause> ClauseOf(const Token& t) {
    // Every keyword in the table is 2 to 9 characters long, so other lengths skip the upper-casing
    // and the lookup.
    if (t.text.size() < 2 || t.text.size() > 9) return std::nullopt;
    static const std::unordered_map<std::string, Clause> keywords = {
        {"SELECT", Clause::SelectList}, {"FROM", Clause::From},       {"JOIN", Clause::From},
        {"LEFT", Clause::From},         {"RIGHT", Clause::From},      {"INNER", Clause::From},
        {"CROSS", Clause::From},        {"FULL", Clause::From},       {"NATURAL", Clause::From},
        {"USING", Clause::From},        {"WHERE", Clause::Condition}, {"ON", Clause::Condition},
        {"HAVING", Clause::Condition},  {"GROUP", Clause::Other},     {"ORDER", Clause::Other},
        {"LIMIT", Clause::Other},       {"UNION", Clause::Other},     {"EXCEPT", Clause::Other},
        {"INTERSECT", Clause::Other},   {"WINDOW", Clause::Other}};
    const auto found = keywords.find(UpperAscii(t.text));
    if (found == keywords.end()) return std::nullopt;
    return found->second;
  }

  // The select-list column from the level's column start up to end (not included) is complete.
  void EndColumn(std::size_t end) {
    Level& level = levels_.back();
    if (!level.ownsSelectList || level.clause != Clause::SelectList) return;
    const std::size_t last = PrevSignificant(tokens_, end);
    const std::size_t as = last == npos ? npos : PrevSignificant(tokens_, last);
    // A column counts as aliased only when its next-to-last significant token is AS and lies
    // inside it, so x AS y is aliased while x y is not.
    const bool aliased = as != npos && as >= level.columnStart && IsWord(tokens_[as], "AS");
    if (!aliased) unaliased_.push_back({level.columnStart, end});
    level.columnStart = end;
  }

  const std::vector<Token>& tokens_;
  std::vector<Level> levels_{1};
  std::size_t previous_ = npos;
  // SQLite numbers a @variable one past the largest parameter number before it, so from the first one on a
  // ?k of ours could stand for the same parameter as a variable.
  bool afterVariable_ = false;
  std::vector<std::size_t> candidates_;
  std::vector<Span> unaliased_;
};

bool IsSelect(const std::vector<Token>& tokens) {
  for (const Token& t : tokens) {
    if (IsSignificant(t)) return IsWord(t, "SELECT");
  }
  return false;
}

bool InsideAny(const std::vector<Span>& spans, std::size_t index) {
  for (const Span& span : spans) {
    if (index >= span.begin && index < span.end) return true;
  }
  return false;
}

}  // namespace

std::optional<SqlValue> LiteralValue(const Token& t) {
  // Only single-quoted strings are taken, which leaves N'...' literals alone.
  if (t.kind == TokenKind::String && t.text.front() == '\'') return SqlValue(StringValue(t));
  if (t.kind != TokenKind::Number) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
  // The whole token must parse as an int64, so 1.5 or a number too large for 64 bits stays a
  // literal.
  if (error != std::errc() || end != t.text.data() + t.text.size()) return std::nullopt;
  return SqlValue(value);
}

ParameterizedStatement ParameterizeLiterals(std::string_view sqliteSql) {
  const std::vector<Token> tokens = Tokenize(sqliteSql);
  ParameterizedStatement result;
  if (!IsSelect(tokens)) {
    result.sql = std::string(sqliteSql);
    return result;
  }
  Walker walker(tokens);
  walker.Walk();
  result.sql.reserve(sqliteSql.size());
  std::size_t next = 0;
  for (std::size_t candidate : walker.Candidates()) {
    // In SELECT (SELECT x FROM t WHERE y = 1) FROM u, the 1 is a candidate, but it lies in the
    // outer query's unaliased column and stays as written.
    if (InsideAny(walker.Unaliased(), candidate)) continue;
    for (; next < candidate; ++next) result.sql += tokens[next].text;
    result.values.push_back(*LiteralValue(tokens[candidate]));
    // The parameter number is the count of values so far, so the first replaced literal becomes
    // ?1.
    result.sql += "?" + std::to_string(result.values.size());
    next = candidate + 1;
  }
  for (; next < tokens.size(); ++next) result.sql += tokens[next].text;
  return result;
}

}  // namespace velmoric::sqlfront
