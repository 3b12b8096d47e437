#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sqlfront/BoundedCache.h"
#include "sqlfront/LiteralParameters.h"

// The hours statements hold, after a grouped outer query, 31 scalar subqueries that differ only in their day:
//   SELECT g1, g2, ..., (SELECT IFNULL(SUM(x), 0) FROM <joins> WHERE <terms> AND <day terms> ) AS Day1, ...
// and SQLite evaluates each of them once per result row, opening and closing its cursors 31 times a row.
// Such a statement runs here in one pass instead: one grouped query computes all day sums at once, each
// as SUM(x) FILTER (WHERE <day terms>), grouped by the subqueries' correlation, and is joined to the
// outer query's rows by that correlation:
//   SELECT o.c1 AS g1, ..., IFNULL(g.d1, 0) AS Day1, ...
//   FROM (<the outer query, with its correlation values>) AS o
//   LEFT JOIN (SELECT <correlation>, SUM(x) FILTER (...) AS d1, ... FROM <joins> WHERE <terms> GROUP BY ...)
//   AS g
//     ON g.k1 = o.k1 AND ...
// The result is the plain statement's: the same columns with the same names and declared types, the same
// rows in the same order (the outer query runs as the left side of a LEFT JOIN, its conditions the same but
// for the planner's hint likely()), and each day the sum over the same rows. A statement that does not have
// this shape exactly runs as it is. The text written for a statement is kept and used again for the
// statements that differ from it only in values that leave it as it is (the next employee's, say).
namespace velmoric::sqlite {

// What the one-pass text needs to know of the database it is written for. The statement arrives in that
// database's own text (with ?k parameters), and the one pass is written in it too.
struct OnePassPolicy {
  std::string nullFallback = "IFNULL";  // the function of IFNULL(SUM(x), 0)
  bool likelyHint = true;               // a term on a LEFT JOIN's table written as likely(term)
  std::string least = "min";            // the scalar least and greatest of several values
  std::string greatest = "max";
  bool pairSingleBound = true;  // min(a) of one argument is an aggregate: written min(a, a)
  std::string alwaysTrue = "1";
  // A trailing ORDER BY of the outer query is kept, on the outer query's own columns: the explicit row order.
  // Without it, a statement with an ORDER BY runs as it is.
  bool keepsOrder = false;
  // A select item that is a bare number keeps its text, so that the column gets the name the database gives.
  bool numbersAsWritten = false;
};

OnePassPolicy SqliteOnePass();
OnePassPolicy PostgresOnePass();

// A statement text's select items, day subqueries and outer query, as the one-pass form is written from.
struct DayShape;

class OnePassDays {
 public:
  explicit OnePassDays(OnePassPolicy policy = SqliteOnePass());
  ~OnePassDays();
  OnePassDays(const OnePassDays&) = delete;
  OnePassDays& operator=(const OnePassDays&) = delete;

  // The one-pass form of statement when it has the day-column shape for its values; otherwise the
  // statement unchanged. Never raises for a statement it cannot read: that one runs as it is.
  sqlfront::ParameterizedStatement Rewrite(sqlfront::ParameterizedStatement statement);
  // How many statements ran in one pass, for diagnosis.
  std::size_t Rewrites() const { return rewrites_; }

 private:
  // The shapes of the statement texts seen most recently (nothing when a text has no day columns), each with
  // the one-pass texts written for it.
  sqlfront::BoundedCache<std::string, std::shared_ptr<DayShape>> shapes_{16};
  std::size_t rewrites_ = 0;
  OnePassPolicy policy_;
};

}  // namespace velmoric::sqlite
