/*
 * Tests SplitBatch, which takes a batch of DECLARE and SELECT or SET @variable = literal
 * statements around one other statement. It returns that statement's text and a map from
 * lower-cased variable names to values converted to their declared types. Refusals are checked
 * against the full DialectError message, not just part of it.
 */
#include "sqlfront/SqlBatch.h"

#include <gtest/gtest.h>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

TEST(SqlBatchTest, ProjectReportBatchGivesItsQueryAndTwoNumbers) {
  // The DECLAREs and assignments are consumed, and the remaining query keeps its inner spacing but
  // loses the trailing blank.
  const SqlBatch batch = SplitBatch(
      "DECLARE @PosjektFra numeric;DECLARE @PosjektTil numeric; SELECT @PosjektFra = 1000; SELECT "
      "@PosjektTil = "
      "2000; select d.DimTall as 'Prosject Nr' from y..dimensjon as d where (d.DimTall between @PosjektFra "
      "and "
      "@PosjektTil) order by d.DimTall asc ");
  EXPECT_EQ(
      batch.statement,
      "select d.DimTall as 'Prosject Nr' from y..dimensjon as d where (d.DimTall between @PosjektFra and "
      "@PosjektTil) order by d.DimTall asc");
  // Keys are lower-cased even though the batch writes @PosjektFra. A numeric declared without a
  // scale holds int64 values.
  const std::map<std::string, SqlValue> expected = {{"@posjektfra", int64_t{1000}},
                                                    {"@posjekttil", int64_t{2000}}};
  EXPECT_EQ(batch.variables, expected);
}

TEST(SqlBatchTest, AStatementAloneIsItsOwnBatch) {
  // The semicolons inside the string and inside the line comment do not split the batch. Leading
  // blanks and the final "; " are trimmed, but the comment stays part of the statement.
  const SqlBatch batch = SplitBatch("  select 'a;b' from t -- x;y\n ; ");
  EXPECT_EQ(batch.statement, "select 'a;b' from t -- x;y");
  EXPECT_TRUE(batch.variables.empty());
}

TEST(SqlBatchTest, ValuesTakeTheDeclaredType) {
  struct Case {
    const char* declaration;
    const char* value;
    SqlValue expected;
  };
  // Each case is run as "DECLARE @v <type>; SELECT @v = <value>; SELECT @v". numeric rounds 1000.5
  // to 1001, while int cuts 7.9 to 7. numeric(10, 2) turns 2.345 into 2.35, bit turns 5 into 1,
  // quoted digits convert to integer types, date and character types stay strings, and NULL
  // becomes monostate.
  const Case cases[] = {
      {"numeric", "1000", int64_t{1000}},
      {"numeric", "1000.5", int64_t{1001}},  // numeric without a scale has none
      {"numeric", "'1500'", int64_t{1500}},
      {"numeric(10, 2)", "2.345", 2.35},
      {"decimal(10,1)", "-2.25", -2.3},  // halves away from zero
      {"int", "7.9", int64_t{7}},
      {"int", "-7", int64_t{-7}},
      {"bigint", "'42'", int64_t{42}},
      {"float", "1", 1.0},
      {"bit", "5", int64_t{1}},
      {"varchar(20)", "12", std::string("12")},
      {"nvarchar(20)", "N'Ærlig'", std::string("Ærlig")},
      {"datetime", "'2024-03-01'", std::string("2024-03-01")},
      {"numeric", "NULL", std::monostate{}},
  };
  for (const Case& c : cases) {
    const std::string sql =
        std::string("DECLARE @v ") + c.declaration + "; SELECT @v = " + c.value + "; SELECT @v";
    EXPECT_EQ(SplitBatch(sql).variables.at("@v"), c.expected) << sql;
  }
}

TEST(SqlBatchTest, DeclareWithValueSetAndSeveralAssignments) {
  // Assignment matches names regardless of case (@A sets @a), and a later value replaces the
  // DECLARE's, so @a ends as 2.
  const SqlBatch batch = SplitBatch(
      "DECLARE @a int = 1, @b AS varchar(5), @c numeric; SET @b = 'x'; SELECT @A = 2, @c = -3; SELECT @a, "
      "@b, @c");
  const std::map<std::string, SqlValue> expected = {
      {"@a", int64_t{2}}, {"@b", std::string("x")}, {"@c", int64_t{-3}}};
  EXPECT_EQ(batch.variables, expected);
  // A variable declared but never assigned holds monostate.
  EXPECT_EQ(SplitBatch("DECLARE @d numeric; SELECT @d").variables.at("@d"), SqlValue(std::monostate{}));
}

TEST(SqlBatchTest, RefusesAnythingButLiteralValuesAndOneStatement) {
  struct Refusal {
    const char* sql;
    const char* message;
  };
  // The quoted statement in the first two messages is rebuilt from tokens joined by single spaces,
  // so "1=1" appears as "1 = 1". A scale of 99 is outside 0 to 38. Input with no statement left
  // after the declarations, even blanks only, is refused.
  const Refusal refusals[] = {
      {"DECLARE @a numeric; SELECT @a = 1 OR 1=1; SELECT @a",
       "Only a literal value can be assigned to a variable in a batch: \"SELECT @a = 1 OR 1 = 1\"."},
      {"DECLARE @a numeric; SELECT @a = (SELECT MAX(x) FROM t); SELECT @a",
       "Only a literal value can be assigned to @a in a batch: \"SELECT @a = ( SELECT MAX ( x ) FROM t )\"."},
      {"DECLARE @a numeric; SELECT @a = 1; DROP TABLE t; SELECT @a",
       "A batch can hold only one statement besides DECLARE and SELECT @variable = value."},
      {"SELECT 1; SELECT 2",
       "A batch can hold only one statement besides DECLARE and SELECT @variable = value."},
      {"SELECT @a = 1; SELECT @a", "Must declare the scalar variable \"@a\"."},
      {"DECLARE @a numeric; SELECT @a = 'x'; SELECT @a",
       "Conversion failed when converting the value 'x' to data type numeric."},
      {"DECLARE @a int; SELECT @a = '1.5'; SELECT @a",
       "Conversion failed when converting the value '1.5' to data type int."},
      {"DECLARE @a bigint; SELECT @a = 1e30; SELECT @a",
       "Arithmetic overflow error converting a value to data type bigint."},
      {"DECLARE @a int; SELECT @a = 'inf'; SELECT @a",
       "Arithmetic overflow error converting a value to data type int."},
      {"DECLARE @a numeric(10, 99); SELECT 1", "The scale of NUMERIC must be a number from 0 to 38."},
      {"DECLARE @t TABLE (a int); SELECT 1", "DECLARE ... TABLE is not supported."},
      {"DECLARE @a numeric;", "There is no statement to run."},
      {"  ", "There is no statement to run."},
  };
  // Returning normally from SplitBatch counts as a failure. A refusal must match the expected
  // message character for character.
  for (const Refusal& r : refusals) {
    try {
      SplitBatch(r.sql);
      ADD_FAILURE() << "accepted: " << r.sql;
    } catch (const DialectError& e) {
      EXPECT_EQ(std::string(e.what()), r.message) << r.sql;
    }
  }
}

}  // namespace
}  // namespace velmoric::sqlfront
