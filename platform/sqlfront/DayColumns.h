#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sqlfront/SyntaxTree.h"

// The hours statements hold, after a grouped outer query, scalar subqueries that differ only in their day:
//   SELECT g1, g2, ..., (SELECT ISNULL(SUM(x), 0) FROM <joins> WHERE <terms> AND <day terms>) AS Day1, ...
// A database evaluates each of them once per result row, opening its cursors 31 times a row. Where the
// tree shows that the subqueries agree in everything but their day terms, the statement can run in one
// pass instead (see DayColumnsWriter): one grouped query sums all days at once, grouped by the subqueries'
// correlation with the outer query, and is joined to the outer query's rows by that correlation.
//
// What is recognised, on the tree alone:
//   - one SELECT without TOP or DISTINCT, grouped or not, with FROM; each select item a value with an alias
//     or a bare number, and at least two of them day subqueries;
//   - a day subquery: SELECT ISNULL(SUM(x), number) FROM <tables joined by JOIN ... ON> [WHERE <terms>];
//   - every column in a day subquery is qualified by one of its own tables (an unqualified one could be
//     the outer query's), except in its correlations: inner = outer, one side on its own tables only, the
//     other on the outer query's only; no subquery, variable or star in it;
//   - the subqueries' tables, summed value, fallback and correlations are written alike (token for token,
//     blanks and comments aside); a term is common when every subquery has it written alike, and the
//     others are the subquery's day terms;
//   - an ORDER BY of the outer query orders by values of its own tables (qualified names), not by
//     positions or the result's column names.
// Whether a statement is recognised depends on its values only through which of them are written alike:
// statements that differ only in values, with the same ones written alike, are recognised alike and
// written alike (the translation cache relies on it).
namespace velmoric::sqlfront {

struct DayCorrelation {
  const Node* inner = nullptr;  // the value of the subquery's own tables
  const Node* outer = nullptr;  // the value of the outer query's tables
  bool innerFirst = true;       // written inner op outer
  std::size_t op = kNoToken;    // the comparison's operator
};

struct DayItem {
  const Node* value = nullptr;
  const Node* alias = nullptr;     // nothing for a bare number
  std::optional<std::size_t> day;  // the day subquery's index, for a day column
};

// A condition of a WHERE, and whether it names only tables that a LEFT JOIN brings in (a planner that took
// it for a sharp filter would start from such a small table).
struct Conjunct {
  const Node* term = nullptr;
  bool optionalOnly = false;
};

struct DayColumns {
  const Node* query = nullptr;    // the outer query
  const Node* orderBy = nullptr;  // its ORDER BY, if any
  std::vector<DayItem> items;
  // The outer query's WHERE as its conditions; empty when it has none.
  std::vector<Conjunct> outerWhere;
  // Of the first day subquery, as all of them have it:
  const Node* from = nullptr;      // FROM and its joins
  const Node* summed = nullptr;    // x of ISNULL(SUM(x), fallback)
  const Node* fallback = nullptr;  // the number
  std::vector<DayCorrelation> correlations;
  std::vector<Conjunct> common;  // the terms every subquery has, correlations aside
  // Per day subquery, the terms that hold its day: those not common, and its date terms (see DateTerms),
  // so that a day's year, month and day fold into one range of dates.
  std::vector<std::vector<const Node*>> days;
};

// The day columns of the batch's one statement, or nothing when it does not have that shape exactly.
std::optional<DayColumns> FindDayColumns(const SyntaxTree& tree);

// The node's significant tokens: two values with the same signature are written alike. With renames, a
// qualifier it maps (lower case) stands as the name it maps to, so that a value of one query's tables can
// be compared with a value of another's.
std::string Signature(const std::vector<Token>& tokens, const Node& node,
                      const std::map<std::string, std::string>* renames = nullptr);
// The conditions of a conjunction, left to right; a conjunction in parentheses is its conditions.
void Conjuncts(const Node& node, std::vector<const Node*>& terms);
const Node* ChildOf(const Node& node, NodeKind kind);
// Nodes that are not a plain value of a row: a subquery, a variable or parameter, a star, a window.
bool IsForeignToARow(NodeKind kind);

}  // namespace velmoric::sqlfront
