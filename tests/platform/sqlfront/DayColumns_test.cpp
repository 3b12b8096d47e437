// The day columns are recognised on the tree where the subqueries agree in all but their day, and nowhere
// else: the component's hours statements, and statements near their shape.
#include "sqlfront/DayColumns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlfront/Corpus.h"
#include "sqlfront/Parser.h"

namespace velmoric::sqlfront {
namespace {

namespace fs = std::filesystem;

// Joins the tokens IsSignificant accepts from node.first up to but not including node.last with
// single spaces, so "tm1.Date" reads back as "tm1 . Date". The expected texts below depend on this
// spacing.
std::string Text(const SyntaxTree& tree, const Node& node) {
  std::string text;
  for (std::size_t i = node.first; i < node.last; ++i) {
    if (IsSignificant(tree.tokens[i]))
      text += std::string(text.empty() ? "" : " ") + std::string(tree.tokens[i].text);
  }
  return text;
}

// Each search starts one past the last match, so overlapping matches are counted too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Each hours statement the component sends has its day columns recognised: each day's own terms are its
// date terms, ending in its day, and the terms every day has (the employee's, the activity type's) are
// common. The component's other statements have no day columns.
TEST(DayColumns, TheComponentsHoursStatements) {
  int recognised = 0;
  for (const auto& [name, sql] :
       testing_support::ComponentStatements(fs::path(VELMORIC_TEST_DATA) / "../..")) {
    SCOPED_TRACE(name);
    const SyntaxTree tree = Parse(sql);
    const std::optional<DayColumns> days = FindDayColumns(tree);
    // The number of day columns expected comes from the raw text alone, with no parser involved:
    // each day subquery ends in ") AS Day". A statement with none must give no DayColumns.
    const std::size_t columns = Count(sql, ") AS Day");
    ASSERT_EQ(days.has_value(), columns > 0);
    if (!days) continue;
    ++recognised;
    ASSERT_EQ(days->days.size(), columns);
    EXPECT_FALSE(days->correlations.empty());
    for (std::size_t d = 0; d < columns; ++d) {
      const std::vector<const Node*>& terms = days->days[d];
      // Each day keeps exactly three terms of its own, and the third is its DATEPART(DAY) term
      // compared with d + 1, so the days come in the order 1, 2, and so on.
      ASSERT_EQ(terms.size(), 3u);
      EXPECT_EQ(Text(tree, *terms[2]), "DATEPART ( DAY , tm1 . Date ) = " + std::to_string(d + 1));
    }
    for (const Conjunct& common : days->common) {
      const std::string text = Text(tree, *common.term);
      EXPECT_EQ(text.find("DATEPART ( DAY"), std::string::npos) << text;
      // A common term must be marked optionalOnly exactly when its text begins with "at1 ." or
      // holds "( a1 .".
      EXPECT_EQ(common.optionalOnly, text.rfind("at1 .", 0) == 0 || text.find("( a1 .") != std::string::npos)
          << text;
    }
  }
  // At least ten statements must be recognised, so an empty corpus or a finder that never matches
  // fails.
  EXPECT_GE(recognised, 10);
}

// A small statement of three day columns, with one of them changed.
struct Variant {
  // Each member is one piece of a day subquery; With swaps one of them to make a near variant.
  std::string first = "tm1.ActivitiesRef = tm.ActivitiesRef";
  std::string terms = " AND at1.Statistic = 2 AND tm1.tl_EmployeeRef = 101";
  std::string summed = "tm1.Amount";
  std::string fallback = "0";
  std::string joins =
      " LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef LEFT JOIN "
      "t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType";
  std::string day =
      " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2 AND "
      "DATEPART(DAY, tm1.Date) = ";
};

// For example, d = 2 with the defaults ends in "DATEPART(DAY, tm1.Date) = 2) AS Day2", and the
// subquery sums summed with fallback as its ISNULL default.
std::string DayColumn(const Variant& v, int d) {
  return ", (SELECT ISNULL(SUM(" + v.summed + ")," + v.fallback + ") FROM ty..TransMain AS tm1" + v.joins +
         " WHERE " + v.first + v.terms + v.day + std::to_string(d) + ") AS Day" + std::to_string(d);
}

// Three day columns, the second of them as changed, behind the given select items.
std::string Statement(const Variant& second, const std::string& items = "tm.ActivitiesRef AS A, 0",
                      const std::string& tail = "") {
  // Days 1 and 3 always use the unchanged parts, so the second day's change is the only
  // difference.
  const Variant same;
  return "SELECT " + items + DayColumn(same, 1) + DayColumn(second, 2) + DayColumn(same, 3) +
         " FROM ty..TransMain AS tm LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef "
         "WHERE tm.tl_EmployeeRef = 101 AND a.ActivityID > 0 GROUP BY tm.ActivitiesRef" +
         tail;
}

// A pointer to a member lets one helper change any single part.
Variant With(std::string Variant::*part, std::string value) {
  Variant v;
  v.*part = std::move(value);
  return v;
}

TEST(DayColumns, StatementsNearTheShape) {
  const Variant same;
  // With another employee in one day, that term stops being common: each day's own count goes from
  // 3 to 4 and the common count from 4 to 3. A term added to day 2 only raises day 2's count to 4.
  struct Case {
    const char* what;
    std::string sql;
    bool recognised;
    std::vector<std::size_t> dayTerms = {};  // how many terms each day has of its own
    std::size_t common = 0;                  // how many terms all days share
  } cases[] = {
      {"three days alike", Statement(same), true, {3, 3, 3}, 4},
      // The employee's term is no longer common: each day keeps its own.
      {"one day with another employee",
       Statement(With(&Variant::terms, " AND at1.Statistic = 2 AND tm1.tl_EmployeeRef = 102")),
       true,
       {4, 4, 4},
       3},
      {"one day with a term more",
       Statement(With(&Variant::terms, same.terms + " AND tm1.Amount > 0")),
       true,
       {3, 4, 3},
       4},
      {"one day without its month and day",
       Statement(With(&Variant::day, " AND DATEPART(YEAR, tm1.Date) = 2024 AND tm1.Amount <> ")),
       true,
       {3, 2, 3},
       3},
      {"the terms in another order",
       Statement(With(&Variant::terms, " AND tm1.tl_EmployeeRef = 101 AND at1.Statistic = 2")),
       true,
       {3, 3, 3},
       4},
      {"correlation written the other way round",
       Statement(With(&Variant::first, "tm.ActivitiesRef = tm1.ActivitiesRef")), false},
      {"a different summed column", Statement(With(&Variant::summed, "tm1.Quantity")), false},
      {"a different fallback", Statement(With(&Variant::fallback, "1")), false},
      {"different joins", Statement(With(&Variant::joins, "")), false},
      {"a correlation on another column",
       Statement(With(&Variant::first, "tm1.ActivitiesRef = tm.tl_EmployeeRef")), false},
      {"an unqualified column", Statement(With(&Variant::terms, same.terms + " AND Amount > 0")), false},
      {"another condition on the outer query",
       Statement(With(&Variant::terms, same.terms + " AND tm1.Amount > tm.Amount")), false},
      {"a disjunction with the outer query",
       Statement(With(&Variant::first, "(tm1.ActivitiesRef = tm.ActivitiesRef OR 1 = 0)")), false},
      {"a subquery in a day's terms",
       Statement(With(&Variant::terms,
                      same.terms + " AND tm1.ID IN (SELECT ti.TransMainRef FROM ty..TransInvoice AS ti)")),
       false},
      {"a RIGHT JOIN in a day",
       Statement(With(&Variant::joins,
                      " RIGHT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef "
                      "LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType")),
       false},
      {"a select item without a name", Statement(same, "tm.ActivitiesRef"), false},
      {"another subquery among the items",
       Statement(same, "tm.ActivitiesRef AS A, (SELECT MAX(x.Date) FROM ty..TransMain AS x) AS Last"), false},
      {"TOP", Statement(same, "TOP 5 tm.ActivitiesRef AS A"), false},
      {"DISTINCT", Statement(same, "DISTINCT tm.ActivitiesRef AS A"), false},
      {"ordered by a column of the outer query",
       Statement(same, "tm.ActivitiesRef AS A", " ORDER BY tm.ActivitiesRef DESC"),
       true,
       {3, 3, 3},
       4},
      {"ordered by position", Statement(same, "tm.ActivitiesRef AS A", " ORDER BY 1"), false},
      {"ordered by a name of the result", Statement(same, "tm.ActivitiesRef AS A", " ORDER BY A"), false},
      {"a single day column",
       "SELECT tm.ActivitiesRef AS A" + DayColumn(same, 1) +
           " FROM ty..TransMain AS tm GROUP BY tm.ActivitiesRef",
       false},
      {"no correlation", Statement(With(&Variant::first, "tm1.ActivitiesRef = 3")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SyntaxTree tree = Parse(c.sql);
    const std::optional<DayColumns> days = FindDayColumns(tree);
    // The SQL is printed on failure, because the case name alone does not show the text.
    ASSERT_EQ(days.has_value(), c.recognised) << c.sql;
    if (!days) continue;
    std::vector<std::size_t> dayTerms;
    for (const auto& terms : days->days) dayTerms.push_back(terms.size());
    EXPECT_EQ(dayTerms, c.dayTerms);
    EXPECT_EQ(days->common.size(), c.common);
    // Each recognised case has one correlation, tm1.ActivitiesRef inside to tm.ActivitiesRef
    // outside, including the case with its terms in another order.
    ASSERT_EQ(days->correlations.size(), 1u);
    EXPECT_EQ(Text(tree, *days->correlations[0].inner), "tm1 . ActivitiesRef");
    EXPECT_EQ(Text(tree, *days->correlations[0].outer), "tm . ActivitiesRef");
  }
}

// Days without any correlation are summed once for the whole result; the correlation may be written either
// way round; conditions on tables only a LEFT JOIN brings in are told apart, in the days and outside them.
TEST(DayColumns, CorrelationsAndOptionalTables) {
  const std::string day =
      " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2 AND DATEPART(DAY, tm1.Date) = ";
  // Builds two day columns with the correlation text placed before a1.ToInvoice; an empty text
  // gives days with no correlation at all.
  auto statement = [&](const std::string& correlation) {
    std::string sql = "SELECT tm.ActivitiesRef AS A";
    for (int d = 1; d <= 2; ++d) {
      sql +=
          ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1 LEFT JOIN t..Activities AS a1 ON "
          "a1.ActivityID = tm1.ActivitiesRef WHERE " +
          correlation + " a1.ToInvoice = 0" + day + std::to_string(d) + ") AS Day" + std::to_string(d);
    }
    return sql +
           " FROM ty..TransMain AS tm LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef "
           "WHERE a.ToInvoice = 0 AND tm.tl_EmployeeRef = 7 GROUP BY tm.ActivitiesRef";
  };
  {
    const std::string sql = statement("");
    const SyntaxTree tree = Parse(sql);
    const std::optional<DayColumns> days = FindDayColumns(tree);
    ASSERT_TRUE(days);
    // Without a correlation the days are still recognised, with correlations empty.
    EXPECT_TRUE(days->correlations.empty());
  }
  // The outer side is written first, so innerFirst is false, and the inner side is the whole
  // ISNULL expression on tm1, not the bare column.
  const std::string sql = statement("ISNULL(tm.OrderRef, 0) = ISNULL(tm1.OrderRef, 0) AND");
  const SyntaxTree tree = Parse(sql);
  const std::optional<DayColumns> days = FindDayColumns(tree);
  ASSERT_TRUE(days);
  ASSERT_EQ(days->correlations.size(), 1u);
  EXPECT_FALSE(days->correlations[0].innerFirst);
  EXPECT_EQ(Text(tree, *days->correlations[0].inner), "ISNULL ( tm1 . OrderRef , 0 )");
  ASSERT_EQ(days->common.size(), 3u);
  EXPECT_TRUE(days->common[0].optionalOnly);   // a1.ToInvoice = 0
  EXPECT_FALSE(days->common[1].optionalOnly);  // the year
  // The outer WHERE's two terms are told apart the same way: a.ToInvoice is on the LEFT JOINed a,
  // and tm.tl_EmployeeRef is not.
  ASSERT_EQ(days->outerWhere.size(), 2u);
  EXPECT_TRUE(days->outerWhere[0].optionalOnly);
  EXPECT_FALSE(days->outerWhere[1].optionalOnly);
}

}  // namespace
}  // namespace velmoric::sqlfront
