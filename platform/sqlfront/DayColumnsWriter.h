#pragma once

#include <string>

#include "sqlfront/DayColumns.h"
#include "sqlfront/Emitter.h"
#include "sqlfront/OneScan.h"

// A statement of day columns (see DayColumns) written in one pass, every part of it as the emitter writes
// it for the database:
//   SELECT "o"."c0" AS g1, ..., <ISNULL>("g"."d0", fallback) AS Day1, ..., 0, ...
//   FROM (SELECT g1 AS "c0", ..., <outer side of each correlation> AS "k0", ..., <sort key> AS "s0", ...
//         FROM ... WHERE ... GROUP BY ... HAVING ...) AS "o"
//   LEFT JOIN (SELECT <inner side of each correlation> AS "k0", ...,
//                     SUM(x) FILTER (WHERE <the first day's terms>) AS "d0", ...
//              FROM <joins> WHERE <the terms common to all days> GROUP BY <inner sides>) AS "g"
//     ON "g"."k0" = "o"."k0" AND ...
//   ORDER BY "o"."s0", ...
// The outer query keeps its conditions, grouping and rows: it is the left side of a LEFT JOIN, and each of
// its rows meets the one group of hours whose correlation values are its own, or none. Each day's sum is
// taken over the rows that its subquery sums: the common terms hold for all of them, the day's terms pick
// its own. A day without rows sums to NULL and shows the fallback, as the subquery's ISNULL gives it.
// A bare number of the select list is written as it stands, so that the column has the name the database
// gives it.
//
// The row order is stated here, once: the statement's ORDER BY keys where it has them; else, where the
// policy orders groups, the GROUP BY keys, NULL first; else the outer query's own order, which the LEFT
// JOIN keeps by reading it first.
//
// The conditions on tables that only a LEFT JOIN brings in are marked for the planner as likely to hold
// (see EmitterPolicy::Likely), so that it reads the hours first and joins the small tables to each row.
namespace velmoric::sqlfront {

std::string WriteDayColumns(const SyntaxTree& tree, const DayColumns& days, const EmitterPolicy& policy);

// The same statement summing its days in the outer query's own scan (see OneScan): the statement as the
// emitter writes it, with each day subquery written as the sum of its day's rows among the group's,
//   <ISNULL>(SUM(x) FILTER (WHERE <the day's terms> AND <correlated value> IS NOT NULL ...), fallback),
// its values under the outer query's table names, and the outer query's conditions as the one pass above
// writes them.
std::string WriteDayColumnsInOneScan(const SyntaxTree& tree, const DayColumns& days, const OneScan& scan,
                                     const EmitterPolicy& policy);

}  // namespace velmoric::sqlfront
