// The two hours statements of the employee block: non-billable hours per hour activity, and billable hours
// per customer or per order and hour activity, each with the month's total and one correlated subquery per
// day of the month (always 31, so that Day1 ... Day31 stand in 31 consecutive columns).

#include <string>
#include <vector>

#include "data/HoursQueries.h"

#include "data/SBUS.h"
#include "runtime/Strings.h"

namespace velmoric::HoursQueries {
namespace {

using SBUS::AddLine;

constexpr int kDaysInLongestMonth = 31;

// Transactions of type 5 are left out unless the report counts them.
std::string TypeFiveExclusion(const HoursSelection& s, const std::string& alias) {
  if (s.includeType5) return "";
  return runtime::Replace(" AND ISNULL(<~~TransMain~~>.TransType,0) <> 5", "<~~TransMain~~>", alias);
}

std::string DayEmployeeLine(const HoursSelection& s) {
  if (s.perEmployee) return "\\t AND tm1.tl_EmployeeRef = " + s.employeeNumber;
  return "\\t " + runtime::Replace(s.employeeCondition, "<~~EmployeeNumber~~>", "tm1.tl_EmployeeRef");
}

std::string OuterEmployeeLine(const HoursSelection& s) {
  if (s.perEmployee) return " AND tm.tl_EmployeeRef = " + s.employeeNumber;
  return runtime::Replace(s.employeeCondition, "<~~EmployeeNumber~~>", "tm.tl_EmployeeRef");
}

std::string OuterActivityCondition(const HoursSelection& s) {
  return runtime::Replace(s.activityCondition, "<~~ActivityRef~~>", "a.ActivityID");
}

void AddDayJoins(std::string& sql) {
  AddLine(sql, "\\t LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID");
  AddLine(sql, "\\t LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef");
  AddLine(sql, "\\t LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType");
}

// The employee, year, month and day tests that end every day subquery, and its column name.
void AddDayEnd(std::string& sql, const HoursSelection& s, int day) {
  const std::string d = std::to_string(day);
  AddLine(sql, DayEmployeeLine(s));
  AddLine(sql, "\\t AND DATEPART(YEAR, tm1.Date) = " + s.year);
  AddLine(sql, "\\t AND DATEPART(MONTH, tm1.Date) = " + s.month);
  AddLine(sql, "\\t AND DATEPART(DAY, tm1.Date) = " + d);
  AddLine(sql, "\\t ) AS Day" + d);
}

void AddOuterJoinsStart(std::string& sql) {
  AddLine(sql, "FROM ty..TransMain AS tm");
  AddLine(sql, "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID");
}

void AddOuterJoinsEnd(std::string& sql) {
  AddLine(sql, "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef");
  AddLine(sql, "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType");
}

}  // namespace

std::string NonBillableStatement(const HoursSelection& s) {
  std::string sql;
  AddLine(
      sql,
      "SELECT tm.ActivitiesRef AS ActivityID, a.ActivityName AS ActivityName, ISNULL(SUM(tm.Amount),0) AS "
      "SumHours, 0");
  for (int day = 1; day <= kDaysInLongestMonth; ++day) {
    AddLine(sql, ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1");
    AddDayJoins(sql);
    AddLine(sql, "\\t WHERE tm1.ActivitiesRef = tm.ActivitiesRef");
    AddLine(sql, "\\t" + TypeFiveExclusion(s, "tm1"));
    AddLine(sql, "\\t AND at1.Statistic = 2");
    AddLine(sql, "\\t AND ISNULL(a1.ToInvoice,0) = 0");
    AddDayEnd(sql, s, day);
  }
  AddOuterJoinsStart(sql);
  AddOuterJoinsEnd(sql);
  AddLine(sql, "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0" + OuterActivityCondition(s) +
                   TypeFiveExclusion(s, "tm"));
  AddLine(sql, OuterEmployeeLine(s));
  AddLine(sql, std::string("GROUP BY") + (s.perEmployee ? " tm.tl_EmployeeRef," : "") +
                   " tm.ActivitiesRef, a.ActivityName");
  return sql;
}

namespace {

// What the grouping of the billable statement decides.
struct BillableGrouping {
  std::string selectColumns;
  std::string groupColumns;
  std::string dayCorrelation;
  std::vector<std::string> joins;
  std::string orderFilter;  // carries its own line break
  std::string number;       // the customer's or order's number and name, for a statement that lists them
  std::string name;
};

BillableGrouping PerCustomer() {
  return {" tm.CustomerRef AS CustomerRef, cnc.Name AS CustomerName,",
          " tm.CustomerRef, cnc.Name,",
          "\\t WHERE tm1.CustomerRef = tm.CustomerRef",
          {"LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef",
           "LEFT JOIN c..c_Name AS cnc ON cnc.ID = deb.NameID"},
          "",
          "tm.CustomerRef",
          "cnc.Name"};
}

BillableGrouping PerOrder(bool includeWithoutOrder) {
  BillableGrouping g{" tm.OrderRef AS OrderRef, o.kundenavn + ' - ' + o.kommentarer AS OrderName,",
                     " tm.OrderRef, o.kommentarer, o.kundenavn, ",
                     "\\t WHERE tm1.OrderRef = tm.OrderRef",
                     {"LEFT JOIN c..ORDRE AS o ON o.Ordrenr = tm.OrderRef"},
                     "",
                     "tm.OrderRef",
                     "o.kundenavn + ' - ' + o.kommentarer"};
  if (includeWithoutOrder) {
    // The group of hours without an order has no OrderRef; a plain equality would never match it, and its
    // days would not add up to its sum. NULL matches NULL and 0 matches 0 only: each comparison alone would
    // mix the two groups (NULL as 0, or NULL as -1), together they tell them apart. The first one is the
    // one an index serves.
    g.dayCorrelation =
        "\\t WHERE ISNULL(tm1.OrderRef, 0) = ISNULL(tm.OrderRef, 0) AND ISNULL(tm1.OrderRef, -1) = "
        "ISNULL(tm.OrderRef, -1)";
  } else {
    AddLine(g.orderFilter, " AND ISNULL(tm.OrderRef, 0) <> 0");
  }
  return g;
}

// Neither customer nor order: the hours group by activity alone, and the days keep to the billable hours with
// a customer, as the outer query does.
BillableGrouping Ungrouped() {
  return {"", "", "\\t WHERE ISNULL(tm1.CustomerRef,0) <> 0", {}, "", "NULL", "NULL"};
}

BillableGrouping GroupingFor(int16_t grouping, bool includeWithoutOrder) {
  if (grouping == kPerCustomer) return PerCustomer();
  if (grouping == kPerOrder) return PerOrder(includeWithoutOrder);
  return Ungrouped();
}

std::string Billable(const HoursSelection& s, const std::string& customerOrderCondition,
                     const BillableGrouping& g) {
  std::string sql;
  AddLine(sql, "SELECT" + g.selectColumns +
                   " tm.ActivitiesRef AS ActivityID, ISNULL(SUM(ti.Amount),0) AS SumHours");
  for (int day = 1; day <= kDaysInLongestMonth; ++day) {
    AddLine(sql, ", (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1");
    AddDayJoins(sql);
    AddLine(sql, g.dayCorrelation);
    AddLine(sql, "\\t AND at1.Statistic = 2");
    AddLine(sql, "\\t" + TypeFiveExclusion(s, "tm1"));
    AddLine(sql, "\\t AND ISNULL(a1.ToInvoice,0) <> 0");
    AddLine(sql, "\\t AND tm1.ActivitiesRef = tm.ActivitiesRef");
    AddDayEnd(sql, s, day);
  }
  AddOuterJoinsStart(sql);
  for (const std::string& join : g.joins) AddLine(sql, join);
  AddOuterJoinsEnd(sql);
  AddLine(sql, "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0" +
                   OuterActivityCondition(s) + customerOrderCondition + g.orderFilter +
                   TypeFiveExclusion(s, "tm"));
  AddLine(sql, OuterEmployeeLine(s));
  AddLine(sql, std::string("GROUP BY") + (s.perEmployee ? " tm.tl_EmployeeRef," : "") + g.groupColumns +
                   " tm.ActivitiesRef");
  return sql;
}

}  // namespace

std::string BillableStatement(const HoursSelection& s, const std::string& customerOrderCondition,
                              int16_t grouping, bool includeWithoutOrder) {
  return Billable(s, customerOrderCondition, GroupingFor(grouping, includeWithoutOrder));
}

}  // namespace velmoric::HoursQueries

namespace velmoric::HoursQueries {
namespace {

void AddEmployeeJoins(std::string& sql) {
  AddLine(sql, "LEFT JOIN c..tl_Employee AS tle ON tle.EmployeeNumber = tm.tl_EmployeeRef");
  AddLine(sql, "LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID");
}

// The employee lines of an export statement: the selection, and with one block per employee only the listed
// employees.
std::string ExportEmployeeLine(const HoursSelection& s) {
  return runtime::Replace(s.employeeCondition, "<~~EmployeeNumber~~>", "tm.tl_EmployeeRef") +
         (s.perEmployee ? " AND tle.EmployeeNumber IS NOT NULL" : "");
}

constexpr const char* kRowKeys =
    " tm.tl_EmployeeRef, cne.Name, DATEPART(DAY, tm.Date), tm.ActivitiesRef, a.ActivityName";

void AddBillableRows(std::string& sql, const HoursSelection& s, const std::string& customerOrderCondition,
                     const BillableGrouping& g) {
  AddLine(sql,
          "SELECT tm.tl_EmployeeRef AS EmployeeNumber, cne.Name AS EmployeeName, DATEPART(DAY, tm.Date) AS "
          "DayOfMonth, tm.ActivitiesRef AS ActivityID, a.ActivityName AS ActivityName, " +
              g.number + " AS GroupNumber, " + g.name + " AS GroupName, 1 AS Billable, " +
              "ISNULL(SUM(ti.Amount),0) AS Hours");
  AddOuterJoinsStart(sql);
  for (const std::string& join : g.joins) AddLine(sql, join);
  AddOuterJoinsEnd(sql);
  AddEmployeeJoins(sql);
  AddLine(sql, "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0" +
                   OuterActivityCondition(s) + customerOrderCondition + g.orderFilter +
                   TypeFiveExclusion(s, "tm"));
  AddLine(sql, ExportEmployeeLine(s));
  std::string groupColumns = g.groupColumns;
  while (!groupColumns.empty() && (groupColumns.back() == ' ' || groupColumns.back() == ','))
    groupColumns.pop_back();
  AddLine(sql, std::string("GROUP BY") + kRowKeys + (groupColumns.empty() ? "" : "," + groupColumns));
}

void AddNonBillableRows(std::string& sql, const HoursSelection& s) {
  AddLine(sql,
          "SELECT tm.tl_EmployeeRef, cne.Name, DATEPART(DAY, tm.Date), tm.ActivitiesRef, a.ActivityName, "
          "NULL, NULL, 0, ISNULL(SUM(tm.Amount),0)");
  AddOuterJoinsStart(sql);
  AddOuterJoinsEnd(sql);
  AddEmployeeJoins(sql);
  AddLine(sql, "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0" + OuterActivityCondition(s) +
                   TypeFiveExclusion(s, "tm"));
  AddLine(sql, ExportEmployeeLine(s));
  AddLine(sql, std::string("GROUP BY") + kRowKeys);
}

}  // namespace

std::string HourRowsStatement(const HoursSelection& s, const std::string& customerOrderCondition,
                              int16_t grouping, bool includeWithoutOrder) {
  std::string sql;
  AddBillableRows(sql, s, customerOrderCondition, GroupingFor(grouping, includeWithoutOrder));
  AddLine(sql, "UNION ALL");
  AddNonBillableRows(sql, s);
  AddLine(sql, "ORDER BY EmployeeNumber, DayOfMonth, Billable DESC, ActivityID, GroupNumber");
  return sql;
}

std::string WithoutOrderStatement(const HoursSelection& s, const std::string& customerOrderCondition) {
  std::string sql;
  AddLine(sql, "SELECT COUNT(DISTINCT tm.ID) AS Transactions, ISNULL(SUM(ti.Amount),0) AS Hours");
  AddOuterJoinsStart(sql);
  AddOuterJoinsEnd(sql);
  AddEmployeeJoins(sql);
  AddLine(sql, "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0" +
                   OuterActivityCondition(s) + customerOrderCondition + " AND ISNULL(tm.OrderRef, 0) = 0" +
                   TypeFiveExclusion(s, "tm"));
  AddLine(sql, ExportEmployeeLine(s));
  return sql;
}

}  // namespace velmoric::HoursQueries
