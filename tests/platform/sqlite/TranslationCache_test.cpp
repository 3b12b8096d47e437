#include "sqlfront/TranslationCache.h"

#include <gtest/gtest.h>

#include "platform/sqlfront/OtherValues.h"
#include "platform/sqlite/DialectCases.h"

namespace velmoric::sqlite {

using resultset::SqlValue;
using sqlfront::DialectError;
using sqlfront::OtherValues;
using sqlfront::ParameterizedStatement;
using sqlfront::ParameterizeLiterals;
using sqlfront::TranslationCache;
namespace {

DialectOptions Options(bool onePassDays = false) {
  DialectOptions options;
  options.onePassDays = onePassDays;
  options.schemas = {{"c", "main"}, {"t", "main"}, {"ty", "ty"}, {"y", "main"}, {"main", "main"}};
  return options;
}

// What a statement gives, or the reason it is refused, translated on its own.
struct Outcome {
  std::string sql;
  std::vector<SqlValue> values;
  std::string refusal;
  bool operator==(const Outcome&) const = default;
};

template <typename Translate>
Outcome OutcomeOf(Translate translate) {
  try {
    ParameterizedStatement statement = translate();
    return {std::move(statement.sql), std::move(statement.values), {}};
  } catch (const DialectError& e) {
    return {{}, {}, e.what()};
  }
}

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << outcome.sql << " with " << outcome.values.size() << " values" << outcome.refusal;
}

// The report's day subquery, for an employee and a day.
std::string DayStatement(const std::string& employee, int day, const std::string& name = "'Kari'") {
  return "SELECT tm.ActivitiesRef AS ActivityID, 0\r\n, (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain "
         "AS tm1\r\n\t LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef\r\n\t WHERE "
         "tm1.ActivitiesRef = tm.ActivitiesRef\r\n\t AND ISNULL(tm1.TransType,0) <> 5\r\n\t AND "
         "tm1.tl_EmployeeRef = " +
         employee +
         "\r\n\t AND DATEPART(YEAR, tm1.Date) = 2024\r\n\t AND DATEPART(MONTH, tm1.Date) = 3\r\n\t "
         "AND DATEPART(DAY, tm1.Date) = " +
         std::to_string(day) +
         "\r\n\t ) AS Day1\r\nFROM ty..TransMain AS tm\r\nLEFT JOIN c..c_Name AS n ON "
         "n.Name = " +
         name + " WHERE tm.tl_EmployeeRef = " + employee + "\r\nGROUP BY tm.ActivitiesRef";
}

// Two day columns, for the employees given; the one pass writes a day's employee term with the common
// terms where both are written alike, and with the day's own terms where they are not.
std::string TwoDays(const std::string& first, const std::string& second) {
  auto day = [](const std::string& employee, int d) {
    return ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1 WHERE tm1.ActivitiesRef = "
           "tm.ActivitiesRef AND tm1.tl_EmployeeRef = " +
           employee +
           " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 3 AND "
           "DATEPART(DAY, tm1.Date) = " +
           std::to_string(d) + ") AS Day" + std::to_string(d);
  };
  return "SELECT tm.ActivitiesRef AS A" + day(first, 1) + day(second, 2) +
         " FROM ty..TransMain AS tm WHERE tm.tl_EmployeeRef = " + first + " GROUP BY tm.ActivitiesRef";
}

struct Case {
  const char* name;
  std::vector<std::string> statements;  // sent one after another to one cache
  std::size_t reuses;                   // how many of them come from a kept translation
  bool onePass = false;                 // with the one pass of day columns
};

class TranslationCacheTest : public testing::TestWithParam<Case> {};

TEST_P(TranslationCacheTest, GivesWhatEachStatementGivesOnItsOwn) {
  const DialectOptions options = Options(GetParam().onePass);
  TranslationCache cache(Translator(options), 4);
  for (const std::string& sql : GetParam().statements) {
    const Outcome alone = OutcomeOf([&] { return ParameterizeLiterals(TranslateStatement(sql, options)); });
    EXPECT_EQ(OutcomeOf([&] { return cache.Translate(sql); }), alone) << sql;
  }
  EXPECT_EQ(cache.Reuses(), GetParam().reuses);
}

const Case kCases[] = {
    {"EmployeesOneAfterAnother",
     {DayStatement("101", 1), DayStatement("102", 1), DayStatement("103", 1), DayStatement("1", 1)},
     3},
    {"OtherDaysAreOtherShapes", {DayStatement("101", 1), DayStatement("101", 2), DayStatement("102", 1)}, 1},
    {"DaysThatDoNotExist", {DayStatement("101", 30), DayStatement("101", 31), DayStatement("102", 32)}, 0},
    {"StringsWithApostrophes",
     {DayStatement("101", 1, "'Kari'"), DayStatement("102", 1, "'O''Neil'"), DayStatement("103", 1, "''")},
     2},
    // Values written alike and values that differ make two patterns: each is learnt once.
    {"SameValueTwice",
     {"SELECT a AS a FROM t WHERE b = 5 AND c = 5", "SELECT a AS a FROM t WHERE b = 6 AND c = 7",
      "SELECT a AS a FROM t WHERE b = 7 AND c = 6", "SELECT a AS a FROM t WHERE b = 8 AND c = 8"},
     2},
    {"ValueInAColumnWithoutAlias",
     {"SELECT (SELECT SUM(x) FROM t WHERE t.e = 5) FROM u WHERE u.s = 2",
      "SELECT (SELECT SUM(x) FROM t WHERE t.e = 6) FROM u WHERE u.s = 3"},
     0},
    {"ValueInTheSelectList",
     {"SELECT CASE WHEN a = 1 THEN 'x' END AS c FROM t WHERE b = 1",
      "SELECT CASE WHEN a = 2 THEN 'y' END AS c FROM t WHERE b = 2"},
     0},
    {"NotASelect", {"UPDATE t SET a = 1 WHERE b = 2", "UPDATE t SET a = 3 WHERE b = 4"}, 0},
    {"StringJoinBesideAValue",
     {"SELECT a AS a FROM t WHERE n = 'x' + b", "SELECT a AS a FROM t WHERE n = 'y' + b",
      "SELECT a AS a FROM t WHERE n = 'z' + 1"},
     1},
    {"ALookalikeOfAStandIn",
     {"SELECT a AS a FROM t WHERE ISNULL(a, 0) = 900000000000000000 AND b = 1",
      "SELECT a AS a FROM t WHERE ISNULL(a, 0) = 900000000000000000 AND b = 2",
      "SELECT a AS a FROM t WHERE b = 900000000000000000 AND c = 900000000000000001",
      "SELECT a AS a FROM t WHERE b = 1 AND c = 2"},
     1},
    // A value that is its own stand-in, beside a literal the shape keeps that looks like it.
    {"AValueThatIsItsOwnStandIn",
     {"SELECT a AS a FROM t WHERE ISNULL(a, 0) = 900000000000000000 AND b = 900000000000000000",
      "SELECT a AS a FROM t WHERE ISNULL(a, 0) = 900000000000000000 AND b = 3"},
     1},
    {"ValuesAfterAVariable",
     {"SELECT a AS a FROM t WHERE b = 1 AND c = @v AND d = 2",
      "SELECT a AS a FROM t WHERE b = 3 AND c = @v AND d = 4",
      "SELECT a AS a FROM t WHERE b = 1 AND c = 2 AND d = @v",
      "SELECT a AS a FROM t WHERE b = 3 AND c = 4 AND d = @v"},
     1},
    {"TopAndValues", {"SELECT TOP 3 a FROM t WHERE b = 1", "SELECT TOP 3 a FROM t WHERE b = 2"}, 1},
    {"Refused",
     {"SELECT a AS a FROM zz..T WHERE e = 1", "SELECT a AS a FROM zz..T WHERE e = 2", "SELECT 'unclosed",
      "SELECT a * b + 'x' FROM t WHERE e = 1", "SELECT a * b + 'x' FROM t WHERE e = 2"},
     0},
    {"MoreShapesThanItKeeps",
     {"SELECT a AS a FROM t WHERE b = 1", "SELECT a AS a FROM u WHERE b = 1",
      "SELECT a AS a FROM v WHERE b = 1", "SELECT a AS a FROM w WHERE b = 1",
      "SELECT a AS a FROM x WHERE b = 1", "SELECT a AS a FROM t WHERE b = 2",
      "SELECT a AS a FROM x WHERE b = 3"},
     1},
    {"OnePassEmployeesOneAfterAnother",
     {TwoDays("101", "101"), TwoDays("102", "102"), TwoDays("7", "7")},
     2,
     true},
    {"OnePassValuesWrittenAlikeOrNot",
     {TwoDays("101", "101"), TwoDays("101", "102"), TwoDays("103", "104"), TwoDays("105", "105"),
      TwoDays("5", "05")},
     3,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TranslationCacheTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Every statement of the dialect's cases and of the cases above, sent to a cache with its values and then
// with other values in the places its shape takes out (and the other way round), gives what it gives on its
// own: a dialect rule that looked at a compared value would make a kept translation wrong for the next
// statement.
TEST(TranslationCacheInvariant, OtherComparedValuesGiveTheDirectTranslation) {
  std::vector<std::pair<std::string, bool>> statements;  // with the one pass or without
  for (const dialect_cases::Case& c : dialect_cases::kCases) statements.emplace_back(c.sql, false);
  for (const dialect_cases::Refusal& r : dialect_cases::kRefusals) statements.emplace_back(r.sql, false);
  for (const Case& c : kCases) {
    for (const std::string& sql : c.statements) statements.emplace_back(sql, c.onePass);
  }

  std::size_t reuses = 0;
  for (const auto& [sql, onePass] : statements) {
    const DialectOptions options = Options(onePass);
    const std::vector<std::string> others = OtherValues(sql);
    for (const std::string& other : others) {
      for (const auto& order :
           {std::vector<std::string>{sql, other, sql}, std::vector<std::string>{other, sql}}) {
        TranslationCache cache(Translator(options), 4);
        for (const std::string& text : order) {
          const Outcome alone =
              OutcomeOf([&] { return ParameterizeLiterals(TranslateStatement(text, options)); });
          EXPECT_EQ(OutcomeOf([&] { return cache.Translate(text); }), alone)
              << text << "\nafter " << order[0];
        }
        reuses += cache.Reuses();
      }
    }
  }
  // Enough of the statements must come from a kept translation for the check to mean something.
  EXPECT_GE(reuses, 100u);
}

}  // namespace
}  // namespace velmoric::sqlite
