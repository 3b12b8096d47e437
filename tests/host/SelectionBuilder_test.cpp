/*
 * Pins down how SelectionBuilder turns criterion texts into SQL condition fragments and readable
 * descriptions. Each criterion is registered under a name with a label, a column expression and
 * either a value text or a from/to pair. GetCondition and GetDescription then take a "|"-separated
 * list of names and emit " AND ..." terms and "label: text" parts in registration order. Table
 * tests cover numbers, text literals, ranges, open ends, lists and quoting; the remaining tests
 * cover ordering, replacement, unknown names, nesting depth and untouched options.
 */
#include "host/SelectionBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmoric::host {
namespace {

// One row of a table test: the value text, then the expected condition and description, with "A"
// as the label.
struct ValueCase {
  std::string value;
  std::string condition;  // for the expression "e"
  std::string description;
};

// The helpers share the fixture's builder and options; table tests build a fresh builder per row
// so that rows cannot see each other's criteria.
class SelectionBuilderTest : public ::testing::Test {
 protected:
  void Add(const std::string& name, const std::string& label, const std::string& expression,
           const std::string& value) {
    selection.AddCriterion(name, label, expression, value, option, textOption);
  }
  void AddRange(const std::string& name, const std::string& label, const std::string& expression,
                const std::string& from, const std::string& to) {
    selection.AddRangeCriterion(name, label, expression, from, to, option, textOption);
  }
  std::string Condition(const std::string& names) { return selection.GetCondition(names, option); }
  std::string Description(const std::string& names) { return selection.GetDescription(names, option); }

  SelectionBuilder selection;
  // Passed to every call; only the options test changes these and then checks they came back
  // unchanged.
  bool option = false;
  std::string textOption;
};

TEST_F(SelectionBuilderTest, ValueTextsBecomeTermsOfOneCriterion) {
  // Both ";" and "," separate values, and blank pieces are dropped. Only forms like "-7" and "2.5"
  // count as numbers, so "1e3" and ".5" are quoted. Single values collect into one term, "=" for
  // one value and IN for several, which stands where the first of them appeared; "3..4;1;5.."
  // keeps range, value, open end. The description shows the value text trimmed but otherwise as
  // typed.
  const ValueCase cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {";, ;", "", ""},
      {"101", " AND e = 101", "A: 101"},
      {" -7 ", " AND e = -7", "A: -7"},
      {"2.5", " AND e = 2.5", "A: 2.5"},
      {"101..105", " AND e BETWEEN 101 AND 105", "A: 101..105"},
      {" 101 .. 105 ", " AND e BETWEEN 101 AND 105", "A: 101 .. 105"},
      {"5..", " AND e >= 5", "A: 5.."},
      {"..9", " AND e <= 9", "A: ..9"},
      {"1;3..4, 7", " AND (e IN (1, 7) OR e BETWEEN 3 AND 4)", "A: 1;3..4, 7"},
      {"3..4;1;5..", " AND (e BETWEEN 3 AND 4 OR e = 1 OR e >= 5)", "A: 3..4;1;5.."},
      {"1;;2", " AND e IN (1, 2)", "A: 1;;2"},
      {"1;a", " AND e IN (1, 'a')", "A: 1;a"},
      {"AB", " AND e = 'AB'", "A: AB"},
      {"1e3", " AND e = '1e3'", "A: 1e3"},
      {".5", " AND e = '.5'", "A: .5"},
      {"a..z", " AND e BETWEEN 'a' AND 'z'", "A: a..z"},
  };
  for (const auto& c : cases) {
    SelectionBuilder fresh;
    fresh.AddCriterion("X", "A", "e", c.value, option, textOption);
    EXPECT_EQ(fresh.GetCondition("X", option), c.condition) << c.value;
    EXPECT_EQ(fresh.GetDescription("X", option), c.description) << c.value;
  }
}

TEST_F(SelectionBuilderTest, NoValueTextChangesTheStatement) {
  // Quotes inside a literal are doubled, and separators split only the value list. Keywords,
  // comment markers and quotes therefore end up inside string literals, and "1; DROP TABLE x"
  // becomes two list values, the second of them quoted.
  const ValueCase cases[] = {
      {"O'Brien", " AND e = 'O''Brien'", ""},
      {"1' OR '1'='1", " AND e = '1'' OR ''1''=''1'", ""},
      {"1; DROP TABLE x", " AND e IN (1, 'DROP TABLE x')", ""},
      {"1 --", " AND e = '1 --'", ""},
      {"1 /* x */", " AND e = '1 /* x */'", ""},
      {"0 OR 1=1", " AND e = '0 OR 1=1'", ""},
      {"'..'", " AND e BETWEEN '''' AND ''''", ""},
      {"x')--..y", " AND e BETWEEN 'x'')--' AND 'y'", ""},
  };
  for (const auto& c : cases) {
    SelectionBuilder fresh;
    fresh.AddCriterion("X", "A", "e", c.value, option, textOption);
    EXPECT_EQ(fresh.GetCondition("X", option), c.condition) << c.value;
  }
}

TEST_F(SelectionBuilderTest, RangeCriterionFormsByWhichEndsAreGiven) {
  // Equal ends collapse to "=", a single given end gives an open comparison, and two blank ends
  // add nothing; ends are trimmed before they are compared, so " 3" and "3 " count as equal.
  struct RangeCase {
    std::string from, to, condition, description;
  } cases[] = {
      {"", "", "", ""},
      {"2024", "2024", " AND e = 2024", "A: 2024"},
      {" 3", "3 ", " AND e = 3", "A: 3"},
      {"10", "20", " AND e BETWEEN 10 AND 20", "A: 10..20"},
      {"10", "", " AND e >= 10", "A: 10.."},
      {"", "20", " AND e <= 20", "A: ..20"},
      // A range end is one value: its separators and quotes stay inside the literal.
      {"1;2", "1;2", " AND e = '1;2'", "A: 1;2"},
      {"a'b", "--", " AND e BETWEEN 'a''b' AND '--'", "A: a'b..--"},
      {"2024 OR 1=1", "2024 OR 1=1", " AND e = '2024 OR 1=1'", "A: 2024 OR 1=1"},
  };
  for (const auto& c : cases) {
    SelectionBuilder fresh;
    fresh.AddRangeCriterion("X", "A", "e", c.from, c.to, option, textOption);
    EXPECT_EQ(fresh.GetCondition("X", option), c.condition) << c.from << "|" << c.to;
    EXPECT_EQ(fresh.GetDescription("X", option), c.description) << c.from << "|" << c.to;
  }
}

TEST_F(SelectionBuilderTest, ExpressionsStandUnchangedAndUnregisteredNamesAddNothing) {
  // Expressions are copied verbatim into terms, placeholders included, and an empty value text
  // adds neither a condition nor a description part.
  Add("Employee", "Ansatt", "<~~EmployeeNumber~~>", "101..105");
  Add("HourActivityType", "Timearttype", "at.Statistic", "");
  Add("HourActivity", "Timeart", "<~~ActivityRef~~>", "10;20");
  AddRange("Customer", "Kunde", "tm.CustomerRef", "1000", "1999");
  AddRange("Year", "År", "DATEPART(YEAR, tm.Date)", "2024", "2024");
  AddRange("Month", "Måned", "DATEPART(MONTH, tm.Date)", "3", "3");

  EXPECT_EQ(Condition("Employee"), " AND <~~EmployeeNumber~~> BETWEEN 101 AND 105");
  EXPECT_EQ(Condition("HourActivityType|HourActivity|Year|Month"),
            " AND <~~ActivityRef~~> IN (10, 20)"
            " AND DATEPART(YEAR, tm.Date) = 2024 AND DATEPART(MONTH, tm.Date) = 3");
  // "Order" was never registered, so it contributes nothing; a request with only unknown names, or
  // no names at all, gives "".
  EXPECT_EQ(Condition("Customer|Order"), " AND tm.CustomerRef BETWEEN 1000 AND 1999");
  EXPECT_EQ(Condition("Order"), "");
  EXPECT_EQ(Condition(""), "");
  EXPECT_EQ(Description("Employee|HourActivityType|HourActivity|Customer|Order|Year|Month"),
            "Ansatt: 101..105; Timeart: 10;20; Kunde: 1000..1999; År: 2024; Måned: 3");
}

// A database refuses an expression some hundreds of levels deep: the values of a list of any length are one
// term, and a long run of ranges nests in halves, a few levels deep.
TEST_F(SelectionBuilderTest, ListsOfAnyLengthStayShallow) {
  // 5000 single values must come out as one flat IN list in their given order.
  std::string values;
  std::string list;
  for (int i = 1; i <= 5000; ++i) {
    values += (i > 1 ? ";" : "") + std::to_string(i);
    list += (i > 1 ? ", " : "") + std::to_string(i);
  }
  Add("E", "A", "e", values);
  EXPECT_EQ(Condition("E"), " AND e IN (" + list + ")");

  std::string ranges;
  // The ranges read 0..1;2..3;...;1998..1999, and the two trailing values join as one IN term, so
  // 1001 terms are joined by OR.
  for (int i = 0; i < 1000; ++i) ranges += std::to_string(2 * i) + ".." + std::to_string(2 * i + 1) + ";";
  Add("E", "A", "e", ranges + "7;9");
  const std::string condition = Condition("E");
  EXPECT_EQ(condition.rfind(" AND ((((", 0), 0u) << condition.substr(0, 40);
  EXPECT_NE(condition.find("(e BETWEEN 0 AND 1 OR e BETWEEN 2 AND 3 OR "), std::string::npos);
  EXPECT_NE(condition.find(" OR e BETWEEN 1998 AND 1999 OR e IN (7, 9))"), std::string::npos);
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t ors = 0;
  // The scan tracks bracket depth and counts " OR ": 1000 ORs show that every term is present, and
  // a depth of at most eight shows the terms are grouped rather than chained one bracket per term.
  for (std::size_t i = 0; i < condition.size(); ++i) {
    if (condition[i] == '(') deepest = std::max(deepest, ++depth);
    if (condition[i] == ')') --depth;
    if (condition.compare(i, 4, " OR ") == 0) ++ors;
  }
  EXPECT_EQ(ors, 1000u);  // 1001 terms: 1000 ranges and the list
  EXPECT_LE(deepest, 8u);
}

TEST_F(SelectionBuilderTest, TermsFollowRegistrationOrderAndARegisteredNameIsReplacedInPlace) {
  Add("A", "La", "a", "1");
  Add("B", "Lb", "b", "2");
  // Registering "A" again replaces its criterion but keeps its first position, so a comes before b
  // whatever order the names are requested in, and a name repeated in the request appears once.
  Add("A", "La", "a", "3");
  EXPECT_EQ(Condition("B|A"), " AND a = 3 AND b = 2");
  EXPECT_EQ(Description("B|A|A"), "La: 3; Lb: 2");
}

TEST_F(SelectionBuilderTest, OptionsAreLeftAsTheCallerSetThem) {
  // Non-default options go in; the condition matches the default case, and both variables still
  // hold what the test set.
  option = true;
  textOption = "keep";
  Add("A", "La", "a", "1");
  EXPECT_EQ(Condition("A"), " AND a = 1");
  EXPECT_TRUE(option);
  EXPECT_EQ(textOption, "keep");
}

}  // namespace
}  // namespace velmoric::host
