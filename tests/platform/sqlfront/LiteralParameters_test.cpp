/*
 * Tests ParameterizeLiterals, which replaces literal values in the conditions of a SELECT by
 * numbered parameters ?1, ?2 and so on, returning the values in that order. Each Case gives the
 * input, the expected text and the values. The cases mark what stays literal: select items, GROUP
 * BY, ORDER BY and LIMIT, IN lists, decimals, negative numbers and x'..' literals. Also left alone
 * are the values after a @variable, a subquery in an item without an alias, and a statement that
 * is not a SELECT.
 */
#include "sqlfront/LiteralParameters.h"

#include <gtest/gtest.h>

namespace velmoric::sqlfront {

using resultset::SqlValue;
namespace {

struct Case {
  const char* name;
  const char* sql;
  const char* expected;
  // The values follow their numbers; whole numbers are int64_t and strings lose their doubled
  // quotes, so 'x''y' gives x'y.
  std::vector<SqlValue> values;
};

class LiteralParametersTest : public testing::TestWithParam<Case> {};

TEST_P(LiteralParametersTest, TakesOutConditionValues) {
  const ParameterizedStatement result = ParameterizeLiterals(GetParam().sql);
  EXPECT_EQ(result.sql, GetParam().expected);
  // SqlValue holds both int64_t and std::string, so comparing the vectors checks each value's kind
  // as well as its content.
  EXPECT_EQ(result.values, GetParam().values);
}

// In WhereAndOn, numbering runs left to right across clauses: 7 in ON is ?1, 101 is ?2 and the two
// dates are ?3 and ?4. In SelectListAndOtherClausesStay, HAVING's 2 becomes ?1 while ORDER BY 1
// and LIMIT 5 stay. In AfterAVariableStay, b = 1 becomes ?1 but d = 2, after @To, stays.
const Case kCases[] = {
    {"WhereAndOn",
     "SELECT a AS x FROM t JOIN u ON u.k = 7 WHERE t.e = 101 AND t.d >= '2024-03-01' AND t.d < '2024-04-01'",
     "SELECT a AS x FROM t JOIN u ON u.k = ?1 WHERE t.e = ?2 AND t.d >= ?3 AND t.d < ?4",
     {int64_t{7}, int64_t{101}, std::string("2024-03-01"), std::string("2024-04-01")}},
    {"SubqueryOfAnAliasedColumn",
     "SELECT (SELECT SUM(x) FROM t WHERE t.e = 5) AS Day1, 0 FROM u WHERE u.s = 2",
     "SELECT (SELECT SUM(x) FROM t WHERE t.e = ?1) AS Day1, 0 FROM u WHERE u.s = ?2",
     {int64_t{5}, int64_t{2}}},
    {"SubqueryOfAColumnWithoutAliasStays",
     "SELECT (SELECT SUM(x) FROM t WHERE t.e = 5) FROM u WHERE u.s = 2",
     "SELECT (SELECT SUM(x) FROM t WHERE t.e = 5) FROM u WHERE u.s = ?1",
     {int64_t{2}}},
    {"SelectListAndOtherClausesStay",
     "SELECT a = 1 AS f, IFNULL(b, 0) AS g FROM t GROUP BY a HAVING COUNT(*) > 2 ORDER BY 1 LIMIT 5",
     "SELECT a = 1 AS f, IFNULL(b, 0) AS g FROM t GROUP BY a HAVING COUNT(*) > ?1 ORDER BY 1 LIMIT 5",
     {int64_t{2}}},
    {"ConditionInParenthesesAndIn",
     "SELECT a AS a FROM t WHERE (b = 1 OR c IN (2, 3)) AND IFNULL(d, 0) <> 4",
     "SELECT a AS a FROM t WHERE (b = ?1 OR c IN (2, 3)) AND IFNULL(d, 0) <> ?2",
     {int64_t{1}, int64_t{4}}},
    {"OnlyWholeNumbersAndStrings",
     "SELECT a AS a FROM t WHERE b = 1.5 AND c = -2 AND d = 'x''y' AND e = x'00'",
     "SELECT a AS a FROM t WHERE b = 1.5 AND c = -2 AND d = ?1 AND e = x'00'",
     {std::string("x'y")}},
    {"AfterAVariableStay",
     "SELECT a AS a FROM t WHERE b = 1 AND c BETWEEN @From AND @To AND d = 2",
     "SELECT a AS a FROM t WHERE b = ?1 AND c BETWEEN @From AND @To AND d = 2",
     {int64_t{1}}},
    {"NotASelect", "UPDATE t SET a = 1 WHERE b = 2", "UPDATE t SET a = 1 WHERE b = 2", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LiteralParametersTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           // The case names become the test names, so they must be valid gtest
                           // names without spaces or dashes.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace velmoric::sqlfront
