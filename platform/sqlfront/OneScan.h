#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sqlfront/DayColumns.h"
#include "sqlfront/Emitter.h"

// The one pass of the day columns (see DayColumnsWriter) reads the hours twice: once for the outer query's
// rows, once for the day sums it joins to them. Where the tree and the tables' keys show that each group of
// the outer query holds exactly the rows its day subqueries sum, the days are summed in the outer query
// itself, in one scan:
//   SELECT g1, ..., ISNULL(SUM(x) FILTER (WHERE <day 1's terms> AND k IS NOT NULL), n) AS Day1, ...
//   FROM <the outer query's tables> WHERE <its conditions> GROUP BY <its keys> ...
// That holds when:
//   - the subqueries read the outer query's first table and some of its joined tables, joined alike and in
//     the same order (under their own names); every other table of the outer query is LEFT JOINed by a
//     column no two of its rows share (EmitterPolicy::UniqueColumn), so that it keeps every row and
//     doubles none;
//   - every condition the subqueries share is one of the outer query's; the outer query's others compare a
//     correlated column, or ISNULL of it, with a number, so that they hold for all rows of a subquery's
//     group or for none;
//   - each correlation is inner = outer or inner IS outer on the same column of the same table, and the
//     outer query groups by it;
//   - each other key of the outer query's grouping is fixed within a subquery's group: a column that a
//     shared condition sets equal to a number, or a column of a table joined by its unique column to fixed
//     values.
// A correlation by = matches no NULL, so a group whose correlated value is NULL sums no rows: its days
// show the fallback.
//
// A key is trusted only where the database enforces it for every row the statement reads: a unique column
// that holds a repeated value after all would double the outer query's rows, and with them every day summed
// in it, where the subqueries, which do not read that table, count each hour once. The policy answers for its
// database. On SQLite, a unique index is checked on every write that touches its table, and a query of the
// table reads no rows but the table's own; the key taken is the table's single INTEGER primary key (the row
// id, or a key of whole numbers under its unique index). On PostgreSQL, the catalog's unique index counts
// only while it is valid, ready and live (a CREATE UNIQUE INDEX CONCURRENTLY that failed on a repeated value
// leaves one that is unique in name only), checks at once (not a deferrable constraint), and belongs to a
// plain table without inheritance children (a query of the parent reads the children's rows, which its index
// does not cover; a partitioned table is left out too). Anything else runs in the LEFT JOIN form.
namespace velmoric::sqlfront {

struct OneScan {
  // The subqueries' table names (lower case) -> the outer query's name token for the same table.
  std::map<std::string, const Token*> renames;
  // The outer sides of the correlations by =: the days of a group where one is NULL sum nothing.
  std::vector<const Node*> notNull;
};

std::optional<OneScan> FindOneScan(const SyntaxTree& tree, const DayColumns& days,
                                   const EmitterPolicy& policy);

}  // namespace velmoric::sqlfront
