/*
 * Each case pairs two statements, says whether ShapeOf gives them equal keys, and lists the value
 * texts ShapeOf takes out of the first. The same cases check the shortcut: a ShapeSample built
 * from the first statement must match the second exactly when the keys agree. On a match it must
 * yield the values ShapeOf finds.
 */
#include "sqlfront/StatementShape.h"

#include <gtest/gtest.h>

namespace velmoric::sqlfront {

namespace {

struct Case {
  // Used as the generated test's name, so it must be unique and usable in a test name.
  const char* name;
  const char* first;
  const char* second;
  bool sameShape;
  std::vector<std::string> valuesOfFirst;  // the texts taken out of the first statement
};

class StatementShapeTest : public testing::TestWithParam<Case> {};

TEST_P(StatementShapeTest, TakesOutCarriedValuesOnly) {
  const StatementShape first = ShapeOf(GetParam().first);
  const StatementShape second = ShapeOf(GetParam().second);
  EXPECT_EQ(first.key == second.key, GetParam().sameShape);
  std::vector<std::string> values;
  for (const Token& value : first.values) values.emplace_back(value.text);
  EXPECT_EQ(values, GetParam().valuesOfFirst);
}

std::vector<std::string> Texts(const std::vector<Token>& tokens) {
  std::vector<std::string> texts;
  for (const Token& token : tokens) texts.emplace_back(token.text);
  return texts;
}

// Recognising a statement by a sample of its shape is a shortcut: it must agree with reading the shapes.
TEST_P(StatementShapeTest, ASampleRecognisesExactlyItsShape) {
  const std::string first = GetParam().first;
  const std::string second = GetParam().second;
  // The sample is built from the first statement's own text and shape, so it must at least match
  // that text and give back its values.
  const ShapeSample sample = SampleOf(first, ShapeOf(first));
  std::vector<Token> values;
  EXPECT_TRUE(MatchesSample(sample, first, values));
  EXPECT_EQ(Texts(values), GetParam().valuesOfFirst);
  // values is refilled by this call. It is compared with ShapeOf's values only on a match, since
  // its contents after a failed match are not checked.
  EXPECT_EQ(MatchesSample(sample, second, values), GetParam().sameShape);
  if (GetParam().sameShape) {
    EXPECT_EQ(Texts(values), Texts(ShapeOf(second).values));
  }
}

// A whole number or plain string after a comparison operator is taken out. Values after a
// parenthesis, TOP, BETWEEN or AS, and decimal, negative, too large or N'' values, stay in the
// key, so changing them gives another shape. A sample must accept "007" for 1 but refuse a value
// that runs on, such as "1.5" or "1e3".
const Case kCases[] = {
    {"AnotherEmployee",
     "SELECT a AS a FROM t WHERE t.e = 101 AND t.s = 2",
     "SELECT a AS a FROM t WHERE t.e = 102 AND t.s = 2",
     true,
     {"101", "2"}},
    {"AnotherString",
     "SELECT a AS a FROM t WHERE n = 'Kari' AND m <> 'x'",
     "SELECT a AS a FROM t WHERE n = 'O''Neil' AND m <> 'y'",
     true,
     {"'Kari'", "'x'"}},
    {"EveryComparison",
     "WHERE a == 1 AND b != 2 AND c <> 3 AND d < 4 AND e <= 5 AND f > 6 AND g >= 7",
     "WHERE a == 9 AND b != 9 AND c <> 9 AND d < 9 AND e <= 9 AND f > 9 AND g >= 9",
     true,
     {"1", "2", "3", "4", "5", "6", "7"}},
    {"ACommentBeforeTheValue", "WHERE e = /* n */ 1", "WHERE e = /* n */ 2", true, {"1"}},
    {"KindsDiffer", "WHERE e = 1", "WHERE e = '1'", false, {"1"}},
    {"OtherTextDiffers", "WHERE e = 1", "WHERE f = 1", false, {"1"}},
    {"ValueAfterAParenthesisStays",
     "WHERE DATEPART(DAY, d) = 1 AND ISNULL(t, 0) <> 5",
     "WHERE DATEPART(DAY, d) = 2 AND ISNULL(t, 0) <> 5",
     false,
     {}},
    {"TopStays", "SELECT TOP 5 a FROM t", "SELECT TOP 6 a FROM t", false, {}},
    {"BetweenStays", "WHERE e BETWEEN 1 AND 2", "WHERE e BETWEEN 1 AND 3", false, {}},
    {"AliasStays", "SELECT a AS 'x' FROM t", "SELECT a AS 'y' FROM t", false, {}},
    {"DecimalStays", "WHERE e = 1.5", "WHERE e = 2.5", false, {}},
    {"NegativeStays", "WHERE e = -1", "WHERE e = -2", false, {}},
    {"TooLargeStays", "WHERE e = 99999999999999999999", "WHERE e = 99999999999999999998", false, {}},
    {"NationalStringStays", "WHERE n = N'a'", "WHERE n = N'b'", false, {}},
    {"ValueFirstStays", "WHERE 1 = e", "WHERE 2 = e", false, {}},
    {"NoTextPassesForAValue", "WHERE e = 1 AND f = #", "WHERE e = # AND f = 1", false, {"1"}},
    {"NoValueLessPassesForOne", "WHERE e = 1", "WHERE e = #", false, {"1"}},
    {"LeadingZeros", "WHERE e = 1 AND f = 'a'", "WHERE e = 007 AND f = ''''", true, {"1", "'a'"}},
    {"ValueRunsOn", "WHERE e = 1 AND f = 2", "WHERE e = 1.5 AND f = 2", false, {"1", "2"}},
    {"ValueWithExponent", "WHERE e = 1 AND f = 2", "WHERE e = 1e3 AND f = 2", false, {"1", "2"}},
    {"StringRunsOn", "WHERE n = 'a' AND m = 1", "WHERE n = 'a'' AND m = 1'", false, {"'a'", "1"}},
    {"LongerText", "WHERE e = 1", "WHERE e = 1 ", false, {"1"}},
    {"ShorterText", "WHERE e = 1 ", "WHERE e = 1", false, {"1"}},
    {"ValueAtTheEndMissing", "WHERE e = 1", "WHERE e = ", false, {"1"}},
    {"NoValues", "SELECT a FROM t", "SELECT a FROM t", true, {}},
};

// The fourth argument names each instantiation after its case, so a failure shows which pair
// broke.
INSTANTIATE_TEST_SUITE_P(Cases, StatementShapeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(StatementShapeTest, RefusesWhatCannotBeTokenized) {
  // A statement the tokenizer cannot read throws rather than getting a shape.
  EXPECT_THROW(ShapeOf("SELECT 'unclosed"), DialectError);
}

}  // namespace
}  // namespace velmoric::sqlfront
