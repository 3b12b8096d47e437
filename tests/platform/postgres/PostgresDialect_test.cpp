/*
 * Tests TranslateForPostgres, which rewrites SQL Server style statements into PostgreSQL text:
 * schema prefixes, quoted names, literals, comments, functions, string joins, TOP, date ranges and
 * the ordering of grouped rows. A table of cases runs through one parameterised test. Further
 * tests cover the options, statements refused with DialectError, and batches whose declared
 * variables become ? parameters. The last tests cover PostgresLiteral and InlineParameters, which
 * write values back into the text.
 */
#include "postgres/PostgresDialect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmoric::postgres {
namespace {

// Maps each two-dot prefix (c.., t.., ty.., y..) to a schema; a prefix missing here is refused.
// dateRanges defaults to on, so DATEPART comparisons on whole numbers may become ranges.
PostgresOptions Options(bool dateRanges = true) {
  PostgresOptions options;
  options.schemas = {{"c", "company"}, {"t", "company"}, {"ty", "hours"}, {"y", "ledger"}};
  options.dateRanges = dateRanges;
  return options;
}

// name becomes the test's name, sql is the input, and expected is the exact output text.
struct Case {
  const char* name;
  const char* sql;
  const char* expected;
};

// Parameterised over Case, so each row of kCases runs as its own test.
class PostgresTranslation : public testing::TestWithParam<Case> {};

TEST_P(PostgresTranslation, Translates) {
  // Default options apply, so ranges and group ordering are on: YEAR = 2024 AND MONTH = 3 becomes
  // the half-open range from 2024-03-01 up to 2024-04-01, and BETWEEN 2023 AND 2024 runs up to
  // 2025-01-01. An impossible date such as 2023-02-30, or year 0, gives an empty range from
  // 0001-01-01 to itself. A year of 9999 gets no upper bound.
  EXPECT_EQ(TranslateForPostgres(GetParam().sql, Options()), GetParam().expected) << GetParam().sql;
}

const Case kCases[] = {
    // Names and prefixes.
    {"PrefixesResolveToTheirSchemas",
     "SELECT * FROM c..DEBITOR AS deb LEFT JOIN ty..TransMain AS tm ON 1 = 1 JOIN y..Trans tr ON 1 = 1",
     "SELECT * FROM \"company\".DEBITOR AS deb LEFT JOIN \"hours\".TransMain AS tm ON 1 = 1 JOIN "
     "\"ledger\".Trans tr ON 1 = 1"},
    {"PrefixLettersAnyCase", "SELECT * FROM TY..TransMain", "SELECT * FROM \"hours\".TransMain"},
    {"BracketedNamesMatchInAnyCase",
     "select [Amount], tm.[Date] from [ty]..[TransMain] AS [TM] where [TM].x = 1",
     "select \"amount\", tm.\"date\" from \"hours\".\"transmain\" AS \"tm\" where \"tm\".x = 1"},
    {"DoubleQuotedNamesToo", "SELECT \"Navn\" FROM y..Bedrift", "SELECT \"navn\" FROM \"ledger\".Bedrift"},
    // Column names of a select list keep their letter case; table aliases stay as they are.
    {"ColumnAliasesKeepTheirCase",
     "SELECT tm.ActivitiesRef AS ActivityID, 0, (SELECT 1 FROM t AS tm1) AS Day1 FROM ty..TransMain AS tm",
     "SELECT tm.ActivitiesRef AS \"ActivityID\", 0, (SELECT 1 FROM t AS tm1) AS \"Day1\" FROM "
     "\"hours\".TransMain AS tm"},
    {"ColumnsOfASubqueryMatchAsNamesDo",
     "SELECT ti1.Amount AS 'Timer' FROM d LEFT OUTER JOIN (select sum(x) as Amount, tm.ProjectRef as "
     "ProjectRef, y AS [Y Z] from t tm group by tm.ProjectRef) as ti1 ON d.DimTall=ti1.ProjectRef AND "
     "ti1.[y z] = 1",
     "SELECT ti1.Amount AS \"Timer\" FROM d LEFT OUTER JOIN (select sum(x) as Amount, tm.ProjectRef as "
     "ProjectRef, y AS \"y z\" from t tm group by tm.ProjectRef) as ti1 ON d.DimTall=ti1.ProjectRef AND "
     "ti1.\"y z\" = 1"},
    {"SingleQuotedAliases",
     "select d.DimTall as 'Prosject Nr',      'FORMULA1'as 'FORMULA1',      t2.Tsum   as 'Varekjøp' from "
     "y..dimensjon as d",
     "select d.DimTall as \"Prosject Nr\",      'FORMULA1'as \"FORMULA1\",      t2.Tsum   as \"Varekjøp\" "
     "from "
     "\"ledger\".dimensjon as d"},
    {"BracketedAliasAndQuotesInside", "SELECT 1 AS [a]]b \"c], 2 AS 'Kari''s'",
     "SELECT 1 AS \"a]b \"\"c\", 2 AS \"Kari's\""},
    {"CastKeepsItsType", "SELECT CAST(a AS int) AS N FROM t", "SELECT CAST(a AS int) AS \"N\" FROM t"},
    {"OrderByNamesAColumnOfTheSelectList",
     "SELECT a AS SumHours, b AS x FROM t ORDER BY sumhours DESC, t.x, X",
     "SELECT a AS \"SumHours\", b AS \"x\" FROM t ORDER BY \"SumHours\" DESC NULLS LAST, t.x NULLS FIRST, "
     "\"x\" NULLS FIRST"},
    // Literals and comments.
    {"NationalStringLiteral", "SELECT N'Grüße' AS g", "SELECT 'Grüße' AS \"g\""},
    {"BackslashKeepsItsMeaning", "SELECT a FROM t WHERE b = 'C:\\dir\\' AND c = N'it''s\\'",
     "SELECT a FROM t WHERE b = E'C:\\\\dir\\\\' AND c = E'it''s\\\\'"},
    {"LiteralsUntouched",
     "SELECT 'ISNULL(a,0) ty..X [b] TOP 1 DATEPART(YEAR, d) = 2024 x + ''y'' @v ?' AS v FROM t",
     "SELECT 'ISNULL(a,0) ty..X [b] TOP 1 DATEPART(YEAR, d) = 2024 x + ''y'' @v ?' AS \"v\" FROM t"},
    {"CommentsBecomeBlanks", "SELECT a -- what? {fn x}\nFROM t /* ISNULL(?) */ WHERE b = 1",
     "SELECT a  \nFROM t   WHERE b = 1"},
    {"TextComparedWithNumberStaysUntyped", "SELECT * FROM t WHERE tm.CustomerRef = '12' AND n = 5",
     "SELECT * FROM t WHERE tm.CustomerRef = '12' AND n = 5"},
    // Functions.
    {"IsnullBecomesCoalesce", "SELECT ISNULL(SUM(tm.Amount),0) FROM t WHERE isnull (a.ToInvoice,0) <> 0",
     "SELECT COALESCE(SUM(tm.Amount),0) FROM t WHERE COALESCE (a.ToInvoice,0) <> 0"},
    {"IsnullAsNameStays", "SELECT ISNULL FROM t", "SELECT ISNULL FROM t"},
    {"DatePartsAsExtract",
     "SELECT DATEPART(YEAR, d), DATEPART(mm, d), DATEPART(dd, d), DATEPART(QUARTER, d), DATEPART(dy, d)",
     "SELECT CAST(EXTRACT(YEAR FROM d) AS integer), CAST(EXTRACT(MONTH FROM d) AS integer), "
     "CAST(EXTRACT(DAY FROM d) AS integer), CAST(EXTRACT(QUARTER FROM d) AS integer), CAST(EXTRACT(DOY FROM "
     "d) AS integer)"},
    {"TimePartsAndWeekday",
     "SELECT DATEPART(WEEKDAY, d), DATEPART(HOUR, d), DATEPART(MINUTE, d), DATEPART(ss, d)",
     "SELECT (CAST(EXTRACT(DOW FROM d) AS integer) + 1), CAST(EXTRACT(HOUR FROM d) AS integer), "
     "CAST(EXTRACT(MINUTE FROM d) AS integer), CAST(floor(EXTRACT(SECOND FROM d)) AS integer)"},
    {"DateWrittenAsText", "SELECT DATEPART(MONTH, '2024-03-05')",
     "SELECT CAST(EXTRACT(MONTH FROM CAST('2024-03-05' AS timestamp)) AS integer)"},
    {"NestedCalls", "SELECT DATEPART(DAY, ISNULL([d], e))",
     "SELECT CAST(EXTRACT(DAY FROM COALESCE(\"d\", e)) AS integer)"},
    // String joins.
    {"OrderName", "SELECT o.kundenavn + ' - ' + o.kommentarer AS OrderName",
     "SELECT o.kundenavn || ' - ' || o.kommentarer AS \"OrderName\""},
    {"NumberKeepsAddition", "SELECT '1' + 1, a + 1", "SELECT '1' + 1, a + 1"},
    // TOP.
    {"TopBecomesLimit", "SELECT TOP 5 a FROM t WHERE b = 1", "SELECT a FROM t WHERE b = 1 LIMIT 5"},
    {"TopInSubquery", "SELECT (SELECT TOP (1) x FROM u) AS v FROM t",
     "SELECT (SELECT x FROM u LIMIT (1)) AS \"v\" FROM t"},
    // Date ranges: only comparisons with whole numbers that the shape keeps (after a parenthesis).
    {"YearAndMonthBecomeARange",
     "SELECT 1 FROM t WHERE at.Statistic = 2 AND DATEPART(YEAR, tm.Date) = 2024 AND DATEPART(MONTH, tm.Date) "
     "= 3",
     "SELECT 1 FROM t WHERE at.Statistic = 2 AND (tm.Date >= DATE '2024-03-01' AND tm.Date < DATE "
     "'2024-04-01')"},
    {"OneDay",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 2 AND DATEPART(DAY, d) = 29",
     "SELECT 1 FROM t WHERE (d >= DATE '2024-02-29' AND d < DATE '2024-03-01')"},
    {"ImpossibleDayMatchesNothing",
     "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 2023 AND DATEPART(MONTH, d) = 2 AND DATEPART(DAY, d) = 30",
     "SELECT 1 FROM t WHERE (d >= DATE '0001-01-01' AND d < DATE '0001-01-01')"},
    {"YearZeroMatchesNothing", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = 0",
     "SELECT 1 FROM t WHERE (d >= DATE '0001-01-01' AND d < DATE '0001-01-01')"},
    {"LastYearHasNoUpperBound", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) >= 9999",
     "SELECT 1 FROM t WHERE d >= DATE '9999-01-01'"},
    {"YearBetween", "SELECT 1 FROM t WHERE DATEPART(YEAR, tm.Date) BETWEEN 2023 AND 2024 AND x = 1",
     "SELECT 1 FROM t WHERE (tm.Date >= DATE '2023-01-01' AND tm.Date < DATE '2025-01-01') AND x = 1"},
    {"MonthAloneStaysAPart", "SELECT 1 FROM t WHERE DATEPART(MONTH, d) = 3",
     "SELECT 1 FROM t WHERE CAST(EXTRACT(MONTH FROM d) AS integer) = 3"},
    {"TextValueStaysAPart", "SELECT 1 FROM t WHERE DATEPART(YEAR, d) = '2024'",
     "SELECT 1 FROM t WHERE CAST(EXTRACT(YEAR FROM d) AS integer) = '2024'"},
    {"OrBindsLooser", "SELECT 1 FROM t WHERE x = 1 OR DATEPART(YEAR, d) = 2024 AND DATEPART(MONTH, d) = 1",
     "SELECT 1 FROM t WHERE x = 1 OR (d >= DATE '2024-01-01' AND d < DATE '2024-02-01')"},
    {"NotBindsTighter", "SELECT 1 FROM t WHERE NOT DATEPART(YEAR, d) = 2024",
     "SELECT 1 FROM t WHERE NOT CAST(EXTRACT(YEAR FROM d) AS integer) = 2024"},
    // Grouped rows in the order of their keys, as SQLite gives them.
    {"GroupedOuterQueryIsOrdered",
     "SELECT tm.ActivitiesRef AS ActivityID, (SELECT SUM(x) FROM u GROUP BY u.y) AS Day1 FROM t AS tm\r\n"
     "GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName\r\n",
     "SELECT tm.ActivitiesRef AS \"ActivityID\", (SELECT SUM(x) FROM u GROUP BY u.y) AS \"Day1\" FROM t AS "
     "tm\r\n"
     "GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName ORDER BY tm.tl_EmployeeRef ASC NULLS "
     "FIRST, "
     "tm.ActivitiesRef ASC NULLS FIRST, a.ActivityName ASC NULLS FIRST\r\n"},
    {"GroupKeysTranslated", "SELECT TOP 3 SUM(a) FROM t GROUP BY [K], DATEPART(YEAR, d) HAVING SUM(a) > 0;",
     "SELECT SUM(a) FROM t GROUP BY \"k\", CAST(EXTRACT(YEAR FROM d) AS integer) HAVING SUM(a) > 0 ORDER BY "
     "\"k\" ASC NULLS FIRST, CAST(EXTRACT(YEAR FROM d) AS integer) ASC NULLS FIRST LIMIT 3;"},
    {"GroupKeyWithTrailingBlankAndComment", "SELECT a FROM t GROUP BY o.kundenavn,  a /* last */ ",
     "SELECT a FROM t GROUP BY o.kundenavn,  a ORDER BY o.kundenavn ASC NULLS FIRST, a ASC NULLS FIRST   "},
    {"OrderByKeptWithNullsBelowValues", "SELECT a FROM t GROUP BY a ORDER BY a DESC",
     "SELECT a FROM t GROUP BY a ORDER BY a DESC NULLS LAST"},
    {"EveryOrderByPutsNullsBelowValues",
     "SELECT TOP 2 a, ROW_NUMBER() OVER (ORDER BY f(b, c) ASC, [D] DESC) AS n FROM t ORDER BY DATEPART(YEAR, "
     "d), "
     "a\n-- last\n",
     "SELECT a, ROW_NUMBER() OVER (ORDER BY f(b, c) ASC NULLS FIRST, \"d\" DESC NULLS LAST) AS \"n\" FROM t "
     "ORDER BY CAST(EXTRACT(YEAR FROM d) AS integer) NULLS FIRST, a NULLS FIRST LIMIT 2\n \n"},
    {"DistinctKept", "SELECT DISTINCT a FROM t GROUP BY a, b", "SELECT DISTINCT a FROM t GROUP BY a, b"},
    {"UnionKept", "SELECT a FROM t GROUP BY a UNION SELECT b FROM u",
     "SELECT a FROM t GROUP BY a UNION SELECT b FROM u"},
    {"RollupKept", "SELECT a FROM t GROUP BY ROLLUP(a)", "SELECT a FROM t GROUP BY ROLLUP(a)"},
    {"UngroupedKept", "SELECT a FROM t WHERE b IN (SELECT c FROM u GROUP BY c)",
     "SELECT a FROM t WHERE b IN (SELECT c FROM u GROUP BY c)"},
};

// Each Case name becomes part of the test's name, as in
// Rules/PostgresTranslation.Translates/OneDay, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Rules, PostgresTranslation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(PostgresTranslation, RangesAndOrderCanBeTurnedOff) {
  // With dateRanges and orderGroups both off, the DATEPART comparison stays an EXTRACT cast and
  // GROUP BY gets no ORDER BY appended.
  PostgresOptions options = Options(false);
  options.orderGroups = false;
  EXPECT_EQ(TranslateForPostgres("SELECT a FROM t WHERE DATEPART(YEAR, d) = 2024 GROUP BY a", options),
            "SELECT a FROM t WHERE CAST(EXTRACT(YEAR FROM d) AS integer) = 2024 GROUP BY a");
}

TEST(PostgresTranslation, OneSchemaForEveryPrefix) {
  // OptionsForSchema sends every prefix to the one schema, including other.., which Options would
  // refuse as it does unknown..T below.
  const PostgresOptions options = OptionsForSchema("velmoric");
  EXPECT_EQ(TranslateForPostgres("SELECT 1 FROM c..A, t..B, ty..C, y..D, other..E", options),
            "SELECT 1 FROM \"velmoric\".A, \"velmoric\".B, \"velmoric\".C, \"velmoric\".D, \"velmoric\".E");
}

// Statements that differ only in a compared value translate alike but for that value, so that a cache of
// translations keyed on the statement's shape stays right.
TEST(PostgresTranslation, ComparedValuesPassThroughAsTheyStand) {
  // Each value is put in both comparisons, and every written form of it in the output is then
  // replaced by 1. The result must equal the translation with 1 in place. For example 13 gives b =
  // 13 AND c <> 13, whose two 13s become 1.
  for (const char* value : {"0", "13", "2147483648", "'x'", "'2024'", "N'a'''"}) {
    const std::string sql = std::string("SELECT a FROM t WHERE b = ") + value + " AND c <> " + value;
    const std::string expected = TranslateForPostgres("SELECT a FROM t WHERE b = 1 AND c <> 1", Options());
    std::string translated = TranslateForPostgres(sql, Options());
    // A national string is written without its N, as NationalStringLiteral shows, so the search
    // uses the text after the prefix.
    const std::string written = value[0] == 'N' ? std::string(value + 1) : std::string(value);
    for (std::size_t at; (at = translated.find(written)) != std::string::npos;)
      translated.replace(at, written.size(), "1");
    EXPECT_EQ(translated, expected) << value;
  }
}

TEST(PostgresTranslation, RefusesWhatCannotBeTranslated) {
  for (const char* sql : {
           "SELECT a FROM t WHERE b = ?",     // a driver would read a parameter
           "SELECT a FROM t WHERE b = @v",    // not declared
           "SELECT @@ROWCOUNT",               //
           "SELECT $$x$$",                    // a dollar-quoted string to PostgreSQL
           "SELECT 'open",                    //
           "SELECT a FROM unknown..T",        // no schema for the prefix
           "SELECT DATEPART(WEEK, d)",        //
           "SELECT a * b + 'x' FROM t",       // a join beside arithmetic
           "SELECT TOP 10 PERCENT a FROM t",  //
       }) {
    // Each statement must throw rather than pass through: a ? or @ the translator cannot resolve,
    // $$ which opens a dollar-quoted string, an unclosed quote, an unmapped prefix, an unmapped
    // DATEPART part, a + whose operands mix arithmetic, or TOP with PERCENT.
    EXPECT_THROW(TranslateForPostgres(sql, Options()), DialectError) << sql;
  }
  // The explicit length 28 keeps the NUL byte inside the string; a statement holding a NUL is
  // refused.
  EXPECT_THROW(TranslateForPostgres(std::string("SELECT a FROM t\0 WHERE b = 1", 28), Options()),
               DialectError);
}

// The batch the project report sends: the variables become parameters in the order of the text.
TEST(PostgresBatch, VariablesBecomeParameters) {
  // The DECLAREs and SELECT @x = value assignments are consumed, leaving one statement. Each use
  // of a variable, matched in any case as @posjektfra shows, becomes a ? in text order, with its
  // value appended to parameters in the same order.
  const PostgresStatement statement = TranslateBatchForPostgres(
      "DECLARE @PosjektFra numeric;DECLARE @PosjektTil numeric; SELECT @PosjektFra = 1000; SELECT "
      "@PosjektTil "
      "= 2000.5; select d.DimTall as 'Prosject Nr' from y..dimensjon as d where d.DimType=1 and (d.DimTall "
      "between @posjektfra and @PosjektTil) and d.x <> @PosjektFra order by d.DimTall asc ",
      Options());
  EXPECT_EQ(
      statement.sql,
      "select d.DimTall as \"Prosject Nr\" from \"ledger\".dimensjon as d where d.DimType=1 and (d.DimTall "
      "between ? and ?) and d.x <> ? order by d.DimTall asc NULLS FIRST");
  ASSERT_EQ(statement.parameters.size(), 3u);
  EXPECT_EQ(statement.parameters[0], SqlValue(int64_t{1000}));
  EXPECT_EQ(statement.parameters[1], SqlValue(int64_t{2001}));  // numeric has no decimals: rounded
  EXPECT_EQ(statement.parameters[2], SqlValue(int64_t{1000}));
  // InlineParameters writes each value as a PostgreSQL literal in place of its ?, in order.
  EXPECT_EQ(
      InlineParameters(statement),
      "select d.DimTall as \"Prosject Nr\" from \"ledger\".dimensjon as d where d.DimType=1 and (d.DimTall "
      "between 1000 and 2001) and d.x <> 1000 order by d.DimTall asc NULLS FIRST");
}

TEST(PostgresBatch, ParametersFollowTheTextAlsoInTheAddedOrder) {
  const PostgresStatement statement = TranslateBatchForPostgres(
      "DECLARE @n int = 2; DECLARE @s varchar(10); SET @s = 7; SELECT TOP (@n) a + @s FROM t GROUP BY a + @s",
      Options());
  // ORDER BY repeats the group key, so @s yields three parameters. LIMIT is appended last, so @n,
  // first in the text, gets the last ?.
  EXPECT_EQ(statement.sql, "SELECT a + ? FROM t GROUP BY a + ? ORDER BY a + ? ASC NULLS FIRST LIMIT (?)");
  // @s is varchar, so the assigned 7 is held as the text "7", while the int @n holds 2.
  EXPECT_EQ(statement.parameters,
            (std::vector<SqlValue>{std::string("7"), std::string("7"), std::string("7"), int64_t{2}}));
}

TEST(PostgresBatch, RefusesWhatIsNotALiteralOrNotDeclared) {
  for (const char* sql : {
           "DECLARE @a int; SELECT @a = 1; SELECT @b",           // not declared
           "DECLARE @a int; SELECT @a = (SELECT 1); SELECT @a",  // not a literal
           "DECLARE @a int; SELECT @a = 1 OR 1=1; SELECT @a",    //
           "DECLARE @a int; SELECT @a = 'x'; SELECT @a",         // no whole number
           "DECLARE @a int; SELECT 1; SELECT 2",                 // two statements
       }) {
    // Any undeclared variable, an assignment that is not a single literal, text for an int, or
    // more than one statement besides the declarations is refused.
    EXPECT_THROW(TranslateBatchForPostgres(sql, Options()), DialectError) << sql;
  }
}

TEST(PostgresBatch, AStatementAloneHasNoParameters) {
  // A batch with no declarations is translated as one statement with the surrounding blanks
  // trimmed.
  const PostgresStatement statement = TranslateBatchForPostgres("  select Navn from y..Bedrift  ", Options());
  EXPECT_EQ(statement.sql, "select Navn from \"ledger\".Bedrift");
  EXPECT_TRUE(statement.parameters.empty());
}

// A value written into the statement reads as exactly that value, whatever it holds.
TEST(PostgresLiterals, ReadAsTheirValue) {
  // Negative numbers are parenthesised so a minus before the placeholder cannot form a -- comment.
  // Text with a backslash is written as E'' with the backslash doubled. So the value with \' OR
  // 1=1 -- stays one string.
  const struct {
    SqlValue value;
    const char* literal;
  } cases[] = {
      {std::monostate{}, "NULL"},
      {int64_t{42}, "42"},
      {int64_t{-5}, "(-5)"},
      {std::numeric_limits<int64_t>::min(), "(-9223372036854775808)"},
      {12.35, "12.35"},
      {-0.5, "(-0.5)"},
      {1e300, "1e+300"},
      {std::string("it's"), "'it''s'"},
      {std::string("a\\' OR 1=1 --"), "E'a\\\\'' OR 1=1 --'"},
      {std::string(""), "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(PostgresLiteral(c.value), c.literal);
  // A NUL byte in text, an infinite double and a Blob have no literal form here and throw
  // DialectError.
  EXPECT_THROW(PostgresLiteral(std::string("a\0b", 3)), DialectError);
  EXPECT_THROW(PostgresLiteral(std::numeric_limits<double>::infinity()), DialectError);
  EXPECT_THROW(PostgresLiteral(resultset::Blob{"x"}), DialectError);
}

TEST(PostgresLiterals, InliningKeepsTokensApart) {
  const PostgresStatement statement{"SELECT a -? FROM t WHERE b = ?AND c = ?",
                                    {int64_t{-1}, 2.5, std::monostate{}}};
  // -? becomes -(-1) rather than --1, which would start a comment, and ?AND gets a blank so the
  // value does not run into the keyword.
  EXPECT_EQ(InlineParameters(statement), "SELECT a -(-1) FROM t WHERE b = 2.5 AND c = NULL");
  // The number of ? must equal the number of values; too few and too many both throw.
  EXPECT_THROW(InlineParameters({"SELECT ?, ?", {int64_t{1}}}), DialectError);
  EXPECT_THROW(InlineParameters({"SELECT ?", {int64_t{1}, int64_t{2}}}), DialectError);
  // A ? inside a single- or double-quoted token is not a placeholder, so only the last is
  // replaced, and the value ? is written as the literal '?'.
  EXPECT_EQ(InlineParameters({"SELECT '?', \"?\", ?", {std::string("?")}}), "SELECT '?', \"?\", '?'");
}

}  // namespace
}  // namespace velmoric::postgres
