#pragma once

#include <optional>
#include <vector>

#include "sqlite/SqlTokens.h"

// SQL Server and PostgreSQL return grouped rows in whatever order their plan gives; SQLite returns them in
// the order of the GROUP BY keys. The PostgreSQL adaptation makes that order explicit for the outer query,
// so that the same data gives the same rows in the same order on both.
namespace velmoric::postgres {

struct TokenSpan {
  std::size_t begin;
  std::size_t end;  // one past the last token
};

// The keys of the outer query's GROUP BY (the tokens up to the first ";" outside parentheses), each without
// surrounding blanks and comments. Nothing when the outer query is not grouped or must keep its order as it
// is: it has an ORDER BY, it is joined with UNION, EXCEPT or INTERSECT, it is SELECT DISTINCT (whose ORDER BY
// could only name selected columns), or it groups by ROLLUP, CUBE, GROUPING SETS or ALL.
std::optional<std::vector<TokenSpan>> OuterGroupKeys(const std::vector<sqlite::Token>& tokens);

}  // namespace velmoric::postgres
