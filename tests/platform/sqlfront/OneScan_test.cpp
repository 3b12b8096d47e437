// The hours and their days are read in one scan exactly where the tree and the tables' keys prove that each
// group of the outer query sums the rows its day subqueries sum, and nowhere else.
#include "sqlfront/OneScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sqlfront/Corpus.h"
#include "sqlfront/Parser.h"

namespace velmoric::sqlfront {
namespace {

namespace fs = std::filesystem;

// SQL Server's text as it stands, with the keys given: "table.column" in lower case.
class KeysPolicy : public EmitterPolicy {
 public:
  // Only the table.column pairs given are reported as unique, so each test chooses which keys
  // FindOneScan may rely on.
  explicit KeysPolicy(std::set<std::string> keys) : keys_(std::move(keys)) {}
  // Rebuilds the prefix..table form, so the emitted text keeps the input's table names.
  std::string Table(const Token& prefix, const Token& table) const override {
    return std::string(prefix.text) + ".." + std::string(table.text);
  }
  std::string QuotedName(const Token& name) const override { return std::string(name.text); }
  std::string Alias(const Token& name, bool) const override { return std::string(name.text); }
  std::string StringLiteral(const Token& literal) const override { return std::string(literal.text); }
  std::string Comment(std::string_view comment) const override { return std::string(comment); }
  std::string IsNullFunction() const override { return "ISNULL"; }
  std::string StringJoin() const override { return "+"; }
  // No comparand or function is rewritten, so these parts are emitted as written.
  std::optional<std::string> Comparand(const std::string&, std::string_view) const override {
    return std::nullopt;
  }
  std::string DatePart(const Token& part, const std::string& date, bool) const override {
    return "DATEPART(" + std::string(part.text) + ", " + date + ")";
  }
  std::optional<std::string> Function(const std::string&, const std::string&,
                                      const std::vector<std::string>&) const override {
    return std::nullopt;
  }
  std::string InRange(const std::string& column, const DateRange& range) const override {
    return column + " >= '" + range.from + "'";
  }
  std::string Limit(const std::string& count) const override { return " LIMIT " + count; }
  std::string NullsOrder(bool) const override { return {}; }
  bool DateRanges() const override { return false; }
  bool OrderGroups() const override { return false; }
  // OnePass true permits the one-scan form that TheStatementAsWritten expects.
  bool OnePass() const override { return true; }
  std::string Likely(const std::string& condition) const override { return "(" + condition + ")"; }
  std::string AlwaysTrue() const override { return "1 = 1"; }
  bool UniqueColumn(const std::vector<Token>& tokens, const Node& table,
                    std::string_view column) const override {
    // The table name is read from the table node's last token and lowercased together with the
    // column, so DEBITOR with Kontonr gives "debitor.kontonr".
    return keys_.count(LowerAscii(NameValue(tokens[table.last - 1])) + "." + LowerAscii(column)) > 0;
  }

 private:
  std::set<std::string> keys_;
};

// The keys the tests take the demo tables to have; OnlyWithTheTablesKeys passes smaller sets to
// show that one scan needs them.
const std::set<std::string> kKeys = {"debitor.kontonr",       "c_name.id",
                                     "activities.activityid", "activitytypes.activitytype",
                                     "ordre.ordrenr",         "projects.id"};

bool InOneScan(const std::string& sql, const std::set<std::string>& keys = kKeys) {
  const SyntaxTree tree = Parse(sql);
  const std::optional<DayColumns> days = FindDayColumns(tree);
  EXPECT_TRUE(days.has_value()) << sql;
  // A statement without day columns fails the expectation above and counts as two scans.
  return days && FindOneScan(tree, *days, KeysPolicy(keys)).has_value();
}

// The per-customer, non-billable and ungrouped statements sum their days in one scan. The per-order
// billable ones keep two: their outer query leaves out the hours without a customer, which the days, summed
// per order, count. So do those with activities selected: the outer query picks them on the activity's own
// key, not on the correlated value.
TEST(OneScan, TheComponentsHoursStatements) {
  // A name with #k is the k-th statement of a report's log, numbered as ComponentStatements
  // numbers them.
  const std::set<std::string> twoScans = {"BillablePerOrder.sql",
                                          "billable-per-order-one-employee.sqlserver.sql",
                                          "billable-per-order-together-type5.sqlserver.sql",
                                          "customer-type5-selected.sql#2",
                                          "customer-type5-selected.sql#3",
                                          "non-billable-selected-together.sqlserver.sql",
                                          "order-together-type5.sql#2",
                                          "order-without-order-together.sql#2",
                                          "order-without-order.sql#2",
                                          "order.sql#2"};
  int oneScan = 0;
  for (const auto& [name, sql] :
       testing_support::ComponentStatements(fs::path(VELMORIC_TEST_DATA) / "../..")) {
    const SyntaxTree tree = Parse(sql);
    // Statements without day columns are skipped, so only hours statements are counted and traced.
    if (!FindDayColumns(tree)) continue;
    SCOPED_TRACE(name);
    const bool found = InOneScan(sql);
    EXPECT_EQ(found, !twoScans.count(name));
    oneScan += found;
  }
  // At least one corpus statement must read its days in one scan, so the list above cannot cover
  // them all.
  EXPECT_GT(oneScan, 0);
}

// The written statement sums each day in the outer query's scan, under the outer query's names, and a group
// whose correlated value is NULL sums nothing, as the subquery's = matches nothing there.
TEST(OneScan, TheStatementAsWritten) {
  const std::string sql =
      "SELECT tm.CustomerRef AS C, cn.Name AS N, SUM(ti.Amount) AS S"
      ", (SELECT ISNULL(SUM(ti1.Amount), 0) FROM ty..TransMain AS tm1"
      " LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID"
      " WHERE tm1.CustomerRef = tm.CustomerRef AND tm1.tl_EmployeeRef = 7 AND tm1.Date = '2024-03-01') AS "
      "Day1"
      ", (SELECT ISNULL(SUM(ti1.Amount), 0) FROM ty..TransMain AS tm1"
      " LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID"
      " WHERE tm1.CustomerRef = tm.CustomerRef AND tm1.tl_EmployeeRef = 7 AND tm1.Date = '2024-03-02') AS "
      "Day2"
      " FROM ty..TransMain AS tm LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID"
      " LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef"
      " LEFT JOIN c..c_Name AS cn ON cn.ID = deb.NameID"
      " WHERE tm.tl_EmployeeRef = 7 AND ISNULL(tm.CustomerRef, 0) <> 0"
      " GROUP BY tm.tl_EmployeeRef, tm.CustomerRef, cn.Name";
  const SyntaxTree tree = Parse(sql);
  bool onePass = false;
  // Each day becomes SUM(ti.Amount) FILTER (...) under the outer aliases tm and ti. Its date term
  // stays, and the correlation becomes tm.CustomerRef IS NOT NULL, because tm1.CustomerRef =
  // tm.CustomerRef is never true where the value is NULL. The shared employee term is left out, as
  // the outer WHERE already holds it. ISNULL(..., 0) keeps a day with no rows at 0.
  EXPECT_EQ(
      Emit(tree, KeysPolicy(kKeys), &onePass),
      "SELECT tm.CustomerRef AS C, cn.Name AS N, SUM(ti.Amount) AS S"
      ", ISNULL(SUM(ti.Amount) FILTER (WHERE (tm.Date = '2024-03-01') AND (tm.CustomerRef IS NOT NULL)), 0)"
      " AS Day1"
      ", ISNULL(SUM(ti.Amount) FILTER (WHERE (tm.Date = '2024-03-02') AND (tm.CustomerRef IS NOT NULL)), 0)"
      " AS Day2"
      " FROM ty..TransMain AS tm LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID"
      " LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef"
      " LEFT JOIN c..c_Name AS cn ON cn.ID = deb.NameID"
      " WHERE (tm.tl_EmployeeRef = 7) AND (ISNULL(tm.CustomerRef, 0) <> 0)"
      " GROUP BY tm.tl_EmployeeRef, tm.CustomerRef, cn.Name");
  // onePass tells the caller that the one-scan form was emitted.
  EXPECT_TRUE(onePass);
}

// Statements near the shape: one scan only where every group of the outer query holds exactly the rows its
// subqueries sum.
TEST(OneScan, StatementsNearTheShape) {
  // A grouped statement with two day subqueries, built from parts that each case changes through
  // with.
  struct Parts {
    std::string select = "tm.ActivitiesRef AS A, a.ActivityName AS N";
    std::string correlation = "tm1.ActivitiesRef = tm.ActivitiesRef";
    std::string shared = "tm1.tl_EmployeeRef = 7";
    std::string innerJoins = " LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef";
    std::string outerJoins = " LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef";
    std::string where = "tm.tl_EmployeeRef = 7";
    std::string group = " GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName";
    std::string Sql() const {
      std::string sql = "SELECT " + select;
      for (int day = 1; day <= 2; ++day)
        sql += ", (SELECT ISNULL(SUM(tm1.Amount), 0) FROM ty..TransMain AS tm1" + innerJoins + " WHERE " +
               correlation + " AND " + shared + " AND DATEPART(DAY, tm1.Date) = " + std::to_string(day) +
               ") AS Day" + std::to_string(day);
      // An empty where leaves out the WHERE keyword as well.
      return sql + " FROM ty..TransMain AS tm" + outerJoins + (where.empty() ? "" : " WHERE " + where) +
             group;
    }
  };
  struct Case {
    const char* what;
    Parts parts;
    bool oneScan;
  };
  auto with = [](auto change) {
    Parts parts;
    change(parts);
    return parts;
  };
  // "the shape" groups on tm.ActivitiesRef, which the correlation fixes, and on a.ActivityName,
  // joined on activities.activityid. The outer WHERE repeats the subqueries' employee term. "an
  // outer condition on another column" drops rows that the days still sum, so it needs two scans.
  const Case cases[] = {
      {"the shape", Parts{}, true},
      {"correlation by IS", with([](Parts& p) { p.correlation = "tm1.ActivitiesRef IS tm.ActivitiesRef"; }),
       true},
      {"a key fixed through two unique joins", with([](Parts& p) {
         // deb is joined on debitor.kontonr from a.ActivityID, and cn on c_name.id, so each join
         // adds at most one row and cn.Name is fixed within a group.
         p.select += ", cn.Name AS C";
         p.outerJoins +=
             " LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = a.ActivityID"
             " LEFT JOIN c..c_Name AS cn ON cn.ID = deb.NameID";
         p.group += ", cn.Name";
       }),
       true},
      {"an outer condition on the correlated value",
       with([](Parts& p) { p.where += " AND ISNULL(tm.ActivitiesRef, 0) <> 0"; }), true},
      {"an outer condition on another column", with([](Parts& p) { p.where += " AND tm.CustomerRef <> 0"; }),
       false},
      {"an outer condition through a joined key", with([](Parts& p) { p.where += " AND a.ActivityID = 10"; }),
       false},
      {"a shared condition the outer query lacks", with([](Parts& p) { p.where.clear(); }), false},
      {"the shared condition written otherwise", with([](Parts& p) { p.where = "7 = tm.tl_EmployeeRef"; }),
       false},
      {"an outer table joined by INNER JOIN",
       with([](Parts& p) { p.outerJoins += " JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef"; }),
       false},
      {"an outer table joined on a column that is not its key",
       with([](Parts& p) { p.outerJoins += " LEFT JOIN c..DEBITOR AS deb ON deb.NameID = tm.CustomerRef"; }),
       false},
      {"a grouping key the subqueries do not fix", with([](Parts& p) { p.group += ", tm.OrderRef"; }), false},
      {"a grouping key through a join on a value that is not fixed", with([](Parts& p) {
         p.select += ", d.NameID AS D";
         // d is joined on tm.CustomerRef, which the correlation does not fix, so d.NameID could
         // split a group.
         p.outerJoins += " LEFT JOIN c..DEBITOR AS d ON d.Kontonr = tm.CustomerRef";
         p.group += ", d.NameID";
       }),
       false},
      {"a correlation outside the grouping",
       with([](Parts& p) { p.group = " GROUP BY tm.tl_EmployeeRef, a.ActivityName"; }), false},
      {"a correlation on another column",
       with([](Parts& p) { p.correlation = "tm1.ActivitiesRef = tm.CustomerRef"; }), false},
      {"no grouping", with([](Parts& p) {
         p.group.clear();
         p.select = "tm.ActivitiesRef AS A";
       }),
       false},
      {"tables joined in another order", with([](Parts& p) {
         // The inner query joins TransInvoice first while the outer query joins it last, so the
         // two join orders differ.
         p.innerJoins = " LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID" + p.innerJoins;
         p.outerJoins += " LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID";
       }),
       false},
      {"a join written otherwise", with([](Parts& p) {
         // The same join with its sides swapped is not matched to the subqueries' join.
         p.outerJoins = " LEFT JOIN t..Activities AS a ON tm.ActivitiesRef = a.ActivityID";
       }),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The SQL is printed on failure, because the case name alone does not show the text.
    EXPECT_EQ(InOneScan(c.parts.Sql()), c.oneScan) << c.parts.Sql();
  }
}

// Without the keys the database knows, the outer query's other tables could double rows: two scans.
TEST(OneScan, OnlyWithTheTablesKeys) {
  const std::string sql =
      "SELECT tm.CustomerRef AS C, cn.Name AS N"
      ", (SELECT ISNULL(SUM(tm1.Amount), 0) FROM ty..TransMain AS tm1 WHERE tm1.CustomerRef = tm.CustomerRef"
      " AND DATEPART(DAY, tm1.Date) = 1) AS Day1"
      ", (SELECT ISNULL(SUM(tm1.Amount), 0) FROM ty..TransMain AS tm1 WHERE tm1.CustomerRef = tm.CustomerRef"
      " AND DATEPART(DAY, tm1.Date) = 2) AS Day2"
      " FROM ty..TransMain AS tm LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef"
      " LEFT JOIN c..c_Name AS cn ON cn.ID = deb.NameID GROUP BY tm.CustomerRef, cn.Name";
  // Both keys are needed: without either one, a LEFT JOIN could double the outer query's rows, so
  // two scans.
  EXPECT_TRUE(InOneScan(sql));
  EXPECT_FALSE(InOneScan(sql, {"c_name.id"}));
  EXPECT_FALSE(InOneScan(sql, {"debitor.kontonr"}));
  EXPECT_FALSE(InOneScan(sql, {}));
}

}  // namespace
}  // namespace velmoric::sqlfront
