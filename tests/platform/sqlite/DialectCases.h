/*
 * Holds the translator's expected behaviour as data. Options builds the DialectOptions each test
 * translates with. kCases pairs each input statement with its exact expected SQLite text, and
 * kRefusals pairs each statement that must be rejected with its exact message. A test calls
 * Options() and walks one array. Expected strings are compared whole, so spacing, letter case,
 * line breaks and comments inside them are part of each case.
 */
#pragma once

#include "sqlite/Dialect.h"

// The dialect's table of cases: each statement with its SQLite translation. Shared by the dialect's own test
// and by the translation cache's, which runs every statement through a cache with other compared values.
namespace velmoric::sqlite::dialect_cases {

// Builds the options the cases assume; with dateRanges at its default of true, DATEPART
// comparisons that fit may become date ranges. Passing false turns every DATEPART into its
// strftime form, as the dialect test's PlainTranslationKeepsEveryDatePart checks.
inline DialectOptions Options(bool dateRanges = true) {
  DialectOptions options;
  // Maps each "prefix.." to a schema: c, t, y and main become main., and ty stays ty. Matching
  // ignores letter case, since TY..TransMain gives ty.TransMain. A prefix missing here, such as q,
  // is refused as an unknown database.
  options.schemas = {{"c", "main"}, {"t", "main"}, {"ty", "ty"}, {"y", "main"}, {"main", "main"}};
  options.dateRanges = dateRanges;
  return options;
}

// One translation case. The fields point at string literals, so the table needs no owned storage.
struct Case {
  // Becomes the parameterized test's name, so it must be unique and use letters and digits only.
  const char* name;
  // The statement as the translator receives it.
  const char* sql;
  // The exact text TranslateStatement must return, compared with ==.
  const char* expected;
};

// Declaring the table inline at namespace scope gives one shared array to every test file that
// includes this header. In the range cases, year 2024 with month 3 gives tm.Date >= '2024-03-01'
// AND tm.Date < '2024-04-01'. The upper bound is exclusive, so a value such as '2024-03-31
// 23:59:59' still compares below it. Impossible dates give '0000-00-00' as both bounds, an empty
// range. A lower-bounded year such as > 2023 keeps only d >= '2024-01-01'. Inequality, a month
// alone and a text comparand stay plain.
inline const Case kCases[] = {
    // Names and prefixes.
    {"LookupOfAField", "select [Amount] as it from ty..TransMain",
     "select \"Amount\" as it from ty.TransMain"},
    {"PrefixesResolveToTheirSchemas",
     "SELECT * FROM c..DEBITOR AS deb LEFT JOIN ty..TransMain AS tm ON 1 = 1",
     "SELECT * FROM main.DEBITOR AS deb LEFT JOIN ty.TransMain AS tm ON 1 = 1"},
    {"BracketedPrefixAndTable", "SELECT * FROM [c]..[c_Name]", "SELECT * FROM main.\"c_Name\""},
    {"BracketWithDoubledClosing", "SELECT 1 AS [a]]b \"c]", "SELECT 1 AS \"a]b \"\"c\""},
    {"PrefixLettersAnyCase", "SELECT * FROM TY..TransMain", "SELECT * FROM ty.TransMain"},
    // Aliases and literals.
    {"SingleQuotedAliases",
     "select d.DimTall as 'Prosject Nr',      'FORMULA1'as 'FORMULA1',      t2.Tsum   as 'Varekjøp' from "
     "y..dimensjon as d",
     "select d.DimTall as \"Prosject Nr\",      'FORMULA1'as \"FORMULA1\",      t2.Tsum   as \"Varekjøp\" "
     "from "
     "main.dimensjon as d"},
    {"AliasWithApostrophe", "SELECT x AS 'Kari''s'", "SELECT x AS \"Kari's\""},
    {"NationalStringLiteral", "SELECT N'Grüße' AS g", "SELECT 'Grüße' AS g"},
    {"LiteralsAndCommentsUntouched",
     "SELECT 'ISNULL(a,0) ty..X [b] TOP 1 DATEPART(YEAR, d) = 2024 x + ''y''' AS v -- ISNULL(c) ty..X [d]\n"
     "/* DATEPART(YEAR, tm.Date) = 2024 AND ISNULL(x) */ FROM t",
     "SELECT 'ISNULL(a,0) ty..X [b] TOP 1 DATEPART(YEAR, d) = 2024 x + ''y''' AS v -- ISNULL(c) ty..X [d]\n"
     "/* DATEPART(YEAR, tm.Date) = 2024 AND ISNULL(x) */ FROM t"},
    {"IsnullBecomesIfnull", "SELECT ISNULL(SUM(tm.Amount),0) FROM t WHERE isnull (a.ToInvoice,0) <> 0",
     "SELECT IFNULL(SUM(tm.Amount),0) FROM t WHERE IFNULL (a.ToInvoice,0) <> 0"},
    {"IsnullAsNameStays", "SELECT ISNULL FROM t", "SELECT ISNULL FROM t"},
    // String joins.
    {"OrderName", "SELECT o.kundenavn + ' - ' + o.kommentarer AS OrderName",
     "SELECT o.kundenavn || ' - ' || o.kommentarer AS OrderName"},
    {"WholeChainJoins", "SELECT a + b + 'x' FROM t", "SELECT a || b || 'x' FROM t"},
    {"CallsCaseAndParenthesesAsParts", "SELECT 'x' + CASE WHEN a = 1 THEN 'y' END + f(a, b) + (c) FROM t",
     "SELECT 'x' || CASE WHEN a = 1 THEN 'y' END || f(a, b) || (c) FROM t"},
    {"NumberKeepsAddition", "SELECT '1' + 1, a + 1", "SELECT '1' + 1, a + 1"},
    // TOP.
    {"TopOfTheStatement", "select top 1 * from ty..sysfiles", "select * from ty.sysfiles LIMIT 1"},
    {"TopBeforeOrderBy", "SELECT TOP 5 a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a LIMIT 5"},
    {"TopOfASubqueryBeforeAComment",
     "SELECT x FROM (SELECT DISTINCT TOP (3) b FROM t ORDER BY b /* c */) AS q -- n",
     "SELECT x FROM (SELECT DISTINCT b FROM t ORDER BY b LIMIT (3) /* c */) AS q -- n"},
    // DATEPART, plain.
    {"PlainParts", "SELECT DATEPART(yyyy, d), DATEPART(MONTH , d ), DATEPART(dd, ISNULL(d, e)) FROM t",
     "SELECT CAST(strftime('%Y', d) AS INTEGER), CAST(strftime('%m', d) AS INTEGER), "
     "CAST(strftime('%d', IFNULL(d, e)) AS INTEGER) FROM t"},
    {"WeekdayCountsSundayAsOne", "SELECT DATEPART(WEEKDAY, d)",
     "SELECT (CAST(strftime('%w', d) AS INTEGER) + 1)"},
    {"MonthAloneStaysPlain", "SELECT 1 FROM t WHERE DATEPART(MONTH, tm.Date) = 3",
     "SELECT 1 FROM t WHERE CAST(strftime('%m', tm.Date) AS INTEGER) = 3"},
    {"TextValueStaysPlain", "SELECT 1 FROM t WHERE DATEPART(YEAR, tm.Date) = '2024'",
     "SELECT 1 FROM t WHERE CAST(strftime('%Y', tm.Date) AS INTEGER) = "
     "velmoric_comparand(CAST(strftime('%Y', tm.Date) AS "
     "INTEGER), '2024')"},
    // A text compared with anything goes through the comparand function, which converts it to a number where
    // the other side is one; texts that are not one whole side of a comparison stay as they are.
    {"ComparedTextsTakeTheOtherSidesType",
     "SELECT 1 FROM t WHERE e.Nr = 'a' AND 'b' <> ISNULL(e.Nr, 0) AND e.Nr + 1 >= N'c' AND -e.Nr < @v",
     "SELECT 1 FROM t WHERE e.Nr = velmoric_comparand(e.Nr, 'a') AND velmoric_comparand(IFNULL(e.Nr, 0), "
     "'b') <> "
     "IFNULL(e.Nr, "
     "0) AND e.Nr + 1 >= velmoric_comparand(e.Nr + 1, 'c') AND -e.Nr < velmoric_comparand(-e.Nr, @v)"},
    {"BetweenAndInListTexts",
     "SELECT 1 FROM t WHERE (x BETWEEN 'a' AND 5 OR y NOT BETWEEN 1 AND 'b') AND z IN (1, 'c') AND z NOT IN "
     "('d')",
     "SELECT 1 FROM t WHERE (x BETWEEN velmoric_comparand(x, 'a') AND 5 OR y NOT BETWEEN 1 AND "
     "velmoric_comparand(y, 'b')) "
     "AND "
     "z IN (1, velmoric_comparand(z, 'c')) AND z NOT IN (velmoric_comparand(z, 'd'))"},
    {"TextsThatAreNoWholeSideStay",
     "SELECT 'a' AS v, f('b') FROM t WHERE x = 'c' + y AND x COLLATE NOCASE = 'd' AND x LIKE 'e' AND x IN "
     "(SELECT 'f' FROM u)",
     "SELECT 'a' AS v, f('b') FROM t WHERE x = 'c' || y AND x COLLATE NOCASE = 'd' AND x LIKE 'e' AND x IN "
     "(SELECT 'f' FROM u)"},
    {"NotBindsTighterThanAnd",
     "SELECT 1 FROM t WHERE NOT DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 3",
     "SELECT 1 FROM t WHERE NOT CAST(strftime('%Y', d) AS INTEGER) = 2024 AND CAST(strftime('%m', d) AS "
     "INTEGER) = 3"},
    {"AndOfABetweenIsNoConjunction",
     "SELECT 1 FROM t WHERE x BETWEEN 1 AND DATEPART(YEAR, d) AND DATEPART(YEAR, d) = 2024",
     "SELECT 1 FROM t WHERE x BETWEEN 1 AND CAST(strftime('%Y', d) AS INTEGER) AND (d >= '2024-01-01' AND d "
     "< "
     "'2025-01-01')"},
    {"InequalityStaysPlain", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) <> 2024",
     "SELECT 1 FROM t WHERE CAST(strftime('%Y', d) AS INTEGER) <> 2024"},
    // DATEPART, as date ranges.
    {"YearAndMonthOfTheSelection",
     "SELECT 1 FROM t WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0 AND DATEPART(YEAR, tm.Date) = "
     "2024 AND "
     "DATEPART(MONTH, tm.Date) = 3 AND ISNULL(tm.TransType,0) <> 5",
     "SELECT 1 FROM t WHERE at.Statistic = 2 AND IFNULL(a.ToInvoice,0) = 0 AND (tm.Date >= '2024-03-01' AND "
     "tm.Date < "
     "'2024-04-01') AND IFNULL(tm.TransType,0) <> 5"},
    {"DayOfADaySubquery",
     "SELECT (SELECT 1 FROM t WHERE 1 = 1\r\n\t AND tm1.tl_EmployeeRef = 101\r\n\t AND DATEPART(YEAR, "
     "tm1.Date) = 2024\r\n\t AND DATEPART(MONTH, "
     "tm1.Date) = 3\r\n\t AND DATEPART(DAY, tm1.Date) = 5\r\n\t ) AS Day5\r\n",
     "SELECT (SELECT 1 FROM t WHERE 1 = 1\r\n\t AND tm1.tl_EmployeeRef = 101\r\n\t AND (tm1.Date >= "
     "'2024-03-05' AND tm1.Date < '2024-03-06')\r\n\t "
     ") "
     "AS Day5\r\n"},
    {"LastDayOfTheYear",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 12 AND DATEPART(DAY, d) = 31",
     "SELECT 1 FROM t WHERE (d >= '2024-12-31' AND d < '2025-01-01')"},
    {"LeapDay",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 2 AND DATEPART(DAY, d) = 29",
     "SELECT 1 FROM t WHERE (d >= '2024-02-29' AND d < '2024-03-01')"},
    {"ThirtiethOfFebruaryMatchesNothing",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 2 AND DATEPART(DAY, d) = 30",
     "SELECT 1 FROM t WHERE (d >= '0000-00-00' AND d < '0000-00-00')"},
    {"MonthThirteenMatchesNothing",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 13",
     "SELECT 1 FROM t WHERE (d >= '0000-00-00' AND d < '0000-00-00')"},
    {"YearRangeAndMonthRange",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) BETWEEN 2023 AND 2024 AND DATEPART(MONTH, d) BETWEEN 1 AND 3 "
     "GROUP BY x",
     "SELECT 1 FROM t WHERE (d >= '2023-01-01' AND d < '2025-01-01') AND CAST(strftime('%m', d) AS INTEGER) "
     "BETWEEN 1 AND 3 "
     "GROUP BY x"},
    {"OneYearMonthsFromTo", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) >= 11",
     "SELECT 1 FROM t WHERE (d >= '2024-11-01' AND d < '2025-01-01')"},
    {"OneMonthDaysFromTo",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) >= 2024 AND DATEPART(YEAR, d) <= 2024 AND DATEPART(MONTH, d) = "
     "4 AND "
     "DATEPART(DAY, d) BETWEEN 10 AND 40",
     "SELECT 1 FROM t WHERE (d >= '2024-04-10' AND d < '2024-05-01')"},
    {"YearsUpTo", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) <= 2024",
     "SELECT 1 FROM t WHERE (d >= '0000-01-01' AND d < '2025-01-01')"},
    {"YearsFromHaveNoEnd", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) > 2023",
     "SELECT 1 FROM t WHERE d >= '2024-01-01'"},
    {"EachColumnItsOwnRange",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, a.Date) = 2024 AND DATEPART(YEAR, b.Date) = 2023 AND "
     "DATEPART(MONTH, a.Date) = 2",
     "SELECT 1 FROM t WHERE (a.Date >= '2024-02-01' AND a.Date < '2024-03-01') AND (b.Date >= '2023-01-01' "
     "AND b.Date < "
     "'2024-01-01')"},
    {"AStrongerOperatorAfterTheLastTermKeepsItPlain",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 3 + 1",
     "SELECT 1 FROM t WHERE (d >= '2024-01-01' AND d < '2025-01-01') AND CAST(strftime('%m', d) AS INTEGER) "
     "= 3 + 1"},
    {"ACommentBetweenTermsIsKept",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND /* c */ DATEPART(MONTH, d) = 3",
     "SELECT 1 FROM t WHERE (d >= '2024-01-01' AND d < '2025-01-01') AND /* c */ CAST(strftime('%m', d) AS "
     "INTEGER) = 3"},
    {"InsideParenthesesAndOr",
     "SELECT 1 FROM t WHERE (x = 1 OR DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 1)",
     "SELECT 1 FROM t WHERE (x = 1 OR (d >= '2024-01-01' AND d < '2024-02-01'))"},
};

// Statements the dialect refuses, with the reason it gives.
struct Refusal {
  // A statement that TranslateStatement must refuse by throwing.
  const char* sql;
  // The exact text of the thrown DialectError's what(). It often quotes the offending part of the
  // statement.
  const char* message;
};
// Each entry must throw, and any returned translation counts as a failure. TOP is refused in
// either branch of a UNION. The '+' join is refused when b also belongs to a multiplication,
// because the parts of the join cannot be told apart there.
inline const Refusal kRefusals[] = {
    {"SELECT a FROM q..T", "Unknown database \"q\" in \"q..T\"."},
    {"SELECT 'unclosed", "Unclosed quotation mark in the statement: 'unclosed"},
    {"SELECT [unclosed", "Unclosed bracketed name in the statement: [unclosed"},
    {"SELECT 1 /* open", "Unclosed comment in the statement."},
    {"SELECT a FROM t WHERE b = ?", "A statement cannot hold \"?\": give values in the statement."},
    {"SELECT TOP 1 a FROM t UNION SELECT b FROM u", "TOP in a query joined with UNION is not supported."},
    {"SELECT a FROM t UNION SELECT TOP 1 b FROM u", "TOP in a query joined with UNION is not supported."},
    {"SELECT TOP 10 PERCENT a FROM t", "TOP ... PERCENT is not supported."},
    {"SELECT TOP a FROM t", "TOP must be followed by a number."},
    {"SELECT DATEPART(WEEK, d)", "DATEPART(WEEK, ...) is not supported."},
    {"SELECT a * b + 'x' FROM t",
     "Cannot translate the string join with '+' near \" b + 'x' \": put the joined parts, or the "
     "arithmetic "
     "beside them, in parentheses."},
};

}  // namespace velmoric::sqlite::dialect_cases
