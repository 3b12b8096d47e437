// The hours statements of MainClass, built line by line and run through the query runner.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/FakeHost.h"
#include "fakes/MainClassTestAccess.h"
#include "fakes/Separators.h"
#include "host/HostServices.h"
#include "host/TextTable.h"
#include "runtime/Strings.h"

namespace velmoric {
namespace {

using Lines = std::vector<std::string>;

using fakes::C;
using fakes::R;

// Options of one statement; the defaults are a per-employee run for employee row 1 with type 5 left out.
struct Options {
  // Each filter text starts with " AND " and may hold <~~Name~~> markers, which the statements
  // replace with the column for their place, such as a.ActivityID in the outer WHERE.
  std::string activity = " AND <~~ActivityRef~~> IN (1,2)";
  std::string year = "2024";
  std::string month = "3";
  // Used when perEmployee is false; a per-employee run takes the number from the employee table
  // instead, as the employee-number test shows.
  std::string employee = " AND <~~EmployeeNumber~~> = 101";
  // Goes into the billable outer WHERE as it stands.
  std::string customerOrder = " AND tm.CustomerRef BETWEEN 10 AND 20";
  bool perEmployee = true;
  // Row of the employee table whose column 1 holds the number a per-employee run filters on.
  int16_t employeeRow = 1;
  // 1 groups by customer, 2 by order; 0, 3, -1 and 7 all give the statement grouped by activity
  // alone.
  int16_t grouping = 1;
  bool includeType5 = false;
  // In the per-order statement this keeps hours without an order and correlates the days through
  // kOrderOrNone.
  bool includeWithoutOrder = false;
};

class HoursQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report talks to the fake host, so every statement lands in us->Database().SqlSent() and
    // every call in us->Log().
    report.us = us;
    // Column 1, row 1: the number the default per-employee run filters on; column 2 holds a name.
    employees.TextArray(1, 1, "101");
    employees.TextArray(2, 1, "Kari Nordmann");
  }

  // Calls the private statement builder through the test-access class and returns the rows text it
  // gets back.
  std::string NonBillable(const Options& o) {
    return MainClassTestAccess::p_GetNonBillableData(report, o.activity, o.year, o.month, o.employee,
                                                     o.perEmployee, o.employeeRow, employees, fieldInfo,
                                                     o.includeType5);
  }
  std::string Billable(const Options& o) {
    return MainClassTestAccess::p_GetBillableData(
        report, o.activity, o.year, o.month, o.employee, o.customerOrder, o.perEmployee, o.employeeRow,
        employees, fieldInfo, o.grouping, o.includeType5, o.includeWithoutOrder);
  }
  // The statement sent last, and its lines (each ended by CR LF).
  std::string Sent() { return us->Database().SqlSent().back(); }
  // The last statement cut at each CR LF; the number of lines equals the number of CR LF pairs, an
  // order filter's embedded break included.
  Lines SentLines() {
    const std::string sql = Sent();
    // The statement must end with CR LF, or text after the last pair would be dropped by the loop
    // unseen.
    EXPECT_TRUE(sql.size() >= 2 && sql.substr(sql.size() - 2) == "\r\n");
    Lines lines;
    std::size_t start = 0;
    // Example: "a\r\nb\r\n" gives {"a", "b"}.
    for (auto end = sql.find("\r\n"); end != std::string::npos; end = sql.find("\r\n", start)) {
      lines.push_back(sql.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // first + count must not pass lines.size().
  static Lines Slice(const Lines& lines, std::size_t first, std::size_t count) {
    return Lines(lines.begin() + first, lines.begin() + first + count);
  }
  static Lines Tail(const Lines& lines, std::size_t count) {
    return Slice(lines, lines.size() - count, count);
  }

  // Shared between the report and the test, so both see one fake database and one call log.
  std::shared_ptr<fakes::FakeUserContext> us = std::make_shared<fakes::FakeUserContext>();
  MainClass report;
  host::TextTable employees;
  // Filled by the run with the result's field names and types.
  host::TextTable fieldInfo;
};

TEST_F(HoursQueriesTest, LineCounts) {
  struct Case {
    const char* name;
    bool billable;
    int16_t grouping;
    bool perEmployee;
    bool includeType5;
    bool includeWithoutOrder;
    std::size_t lines;  // line breaks, the one the order filter carries included
  } cases[] = {
      {"non-billable per employee", false, 0, true, false, false, 411},
      {"non-billable all employees", false, 0, false, true, false, 411},
      {"per customer", true, 1, true, false, false, 444},
      {"per customer, all employees", true, 1, false, true, false, 444},
      {"per order with order filter", true, 2, true, false, false, 444},
      {"per order with order filter, type 5", true, 2, false, true, false, 444},
      {"per order without order filter", true, 2, true, false, true, 443},
      {"neither", true, 0, true, false, false, 442},
      {"neither, other value", true, 7, false, false, true, 442},
  };
  for (const auto& c : cases) {
    Options o;
    o.grouping = c.grouping;
    o.perEmployee = c.perEmployee;
    o.includeType5 = c.includeType5;
    o.includeWithoutOrder = c.includeWithoutOrder;
    c.billable ? Billable(o) : NonBillable(o);
    // Non-billable: 1 SELECT line + 31 day blocks of 13 + 7 closing lines = 411. Billable per
    // customer or order: 1 + 31 × 14 + 9 = 444; keeping hours without an order drops the order
    // filter's break, 443; without grouping the customer and order joins go, 442. Blank type-5 and
    // employee conditions keep their lines, so those options do not move the counts.
    EXPECT_EQ(SentLines().size(), c.lines) << c.name;
  }
}

TEST_F(HoursQueriesTest, NonBillablePerEmployee) {
  NonBillable(Options());
  const Lines lines = SentLines();
  EXPECT_EQ(lines[0],
            "SELECT tm.ActivitiesRef AS ActivityID, a.ActivityName AS ActivityName, "
            "ISNULL(SUM(tm.Amount),0) AS SumHours, 0");
  const Lines firstDay = {
      ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1",
      "\t LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID",
      "\t LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef",
      "\t LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType",
      "\t WHERE tm1.ActivitiesRef = tm.ActivitiesRef",
      "\t AND ISNULL(tm1.TransType,0) <> 5",
      "\t AND at1.Statistic = 2",
      "\t AND ISNULL(a1.ToInvoice,0) = 0",
      "\t AND tm1.tl_EmployeeRef = 101",
      "\t AND DATEPART(YEAR, tm1.Date) = 2024",
      "\t AND DATEPART(MONTH, tm1.Date) = 3",
      "\t AND DATEPART(DAY, tm1.Date) = 1",
      "\t ) AS Day1",
  };
  EXPECT_EQ(Slice(lines, 1, 13), firstDay);
  // Every day block differs from the first only in its day number.
  for (int day = 2; day <= 31; ++day) {
    Lines expected = firstDay;
    // Entries 11 and 12 of a block are its DAY test and its alias.
    expected[11] = "\t AND DATEPART(DAY, tm1.Date) = " + std::to_string(day);
    expected[12] = "\t ) AS Day" + std::to_string(day);
    EXPECT_EQ(Slice(lines, 1 + (day - 1) * 13, 13), expected) << day;
  }
  const Lines tail = {
      "FROM ty..TransMain AS tm",
      "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID",
      "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef",
      "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType",
      "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0 AND a.ActivityID IN (1,2) AND "
      "ISNULL(tm.TransType,0) <> 5",
      " AND tm.tl_EmployeeRef = 101",
      "GROUP BY tm.tl_EmployeeRef, tm.ActivitiesRef, a.ActivityName",
  };
  // The type-5 exclusion closes the WHERE line, the employee filter has a line of its own, and the
  // GROUP BY leads with the employee.
  EXPECT_EQ(Tail(lines, 7), tail);
}

TEST_F(HoursQueriesTest, NonBillableForAllEmployeesWithType5) {
  Options o;
  o.perEmployee = false;
  o.employee = "";
  o.includeType5 = true;
  NonBillable(o);
  const Lines lines = SentLines();
  EXPECT_EQ(lines[6], "\t");   // the type-5 line of a day block is a lone TAB
  EXPECT_EQ(lines[9], "\t ");  // and the employee line TAB, space
  EXPECT_EQ(lines[13], "\t ) AS Day1");
  // Day31 still ends at 403: the blank conditions keep their lines, so every index stays where the
  // per-employee run puts it.
  EXPECT_EQ(lines[403], "\t ) AS Day31");
  // The WHERE loses its type-5 test, the employee line is empty, and the GROUP BY drops the
  // employee column.
  EXPECT_EQ(Tail(lines, 3),
            (Lines{"WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) = 0 AND a.ActivityID IN (1,2)", "",
                   "GROUP BY tm.ActivitiesRef, a.ActivityName"}));
}

TEST_F(HoursQueriesTest, SelectionMarkersNameTheColumnOfTheirPlace) {
  Options o;
  o.perEmployee = false;
  o.employee = " AND <~~EmployeeNumber~~> BETWEEN 101 AND 105 AND <~~EmployeeNumber~~> <> 103";
  o.activity = " AND (<~~ActivityRef~~> = 1 OR <~~ActivityRef~~> = 2)";
  for (bool billable : {false, true}) {
    billable ? Billable(o) : NonBillable(o);
    const Lines lines = SentLines();
    // Day1's employee line sits one later in the billable block, which has an extra activity
    // correlation before it; the block's TAB and space come before the filter's own " AND ".
    EXPECT_EQ(lines[billable ? 10 : 9],
              "\t  AND tm1.tl_EmployeeRef BETWEEN 101 AND 105 AND tm1.tl_EmployeeRef <> 103");
    // Outside the day blocks the same filter names tm.tl_EmployeeRef on the second-last line, and
    // the activity filter names a.ActivityID in the WHERE above it.
    EXPECT_EQ(lines[lines.size() - 2],
              " AND tm.tl_EmployeeRef BETWEEN 101 AND 105 AND tm.tl_EmployeeRef <> 103");
    EXPECT_NE(lines[lines.size() - 3].find(" AND (a.ActivityID = 1 OR a.ActivityID = 2)"), std::string::npos);
    // Every marker is replaced; none is left anywhere in the statement.
    EXPECT_EQ(Sent().find("<~~"), std::string::npos);
  }
}

TEST_F(HoursQueriesTest, BillablePerCustomer) {
  Billable(Options());
  const Lines lines = SentLines();
  EXPECT_EQ(lines[0],
            "SELECT tm.CustomerRef AS CustomerRef, cnc.Name AS CustomerName, tm.ActivitiesRef AS ActivityID, "
            "ISNULL(SUM(ti.Amount),0) AS SumHours");
  const Lines firstDay = {
      ", (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1",
      "\t LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID",
      "\t LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef",
      "\t LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType",
      "\t WHERE tm1.CustomerRef = tm.CustomerRef",
      "\t AND at1.Statistic = 2",
      "\t AND ISNULL(tm1.TransType,0) <> 5",
      "\t AND ISNULL(a1.ToInvoice,0) <> 0",
      "\t AND tm1.ActivitiesRef = tm.ActivitiesRef",
      "\t AND tm1.tl_EmployeeRef = 101",
      "\t AND DATEPART(YEAR, tm1.Date) = 2024",
      "\t AND DATEPART(MONTH, tm1.Date) = 3",
      "\t AND DATEPART(DAY, tm1.Date) = 1",
      "\t ) AS Day1",
  };
  // Billable blocks are 14 lines: they sum ti1.Amount, correlate on customer and on activity, and
  // keep ToInvoice <> 0.
  EXPECT_EQ(Slice(lines, 1, 14), firstDay);
  for (int day = 2; day <= 31; ++day) {
    Lines expected = firstDay;
    expected[12] = "\t AND DATEPART(DAY, tm1.Date) = " + std::to_string(day);
    expected[13] = "\t ) AS Day" + std::to_string(day);
    // Day d starts at 1 + (d - 1) × 14.
    EXPECT_EQ(Slice(lines, 1 + (day - 1) * 14, 14), expected) << day;
  }
  const Lines tail = {
      "FROM ty..TransMain AS tm",
      "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID",
      "LEFT JOIN c..DEBITOR AS deb ON deb.Kontonr = tm.CustomerRef",
      "LEFT JOIN c..c_Name AS cnc ON cnc.ID = deb.NameID",
      "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef",
      "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType",
      "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0 AND "
      "a.ActivityID IN (1,2) AND tm.CustomerRef BETWEEN 10 AND 20 AND ISNULL(tm.TransType,0) <> 5",
      " AND tm.tl_EmployeeRef = 101",
      "GROUP BY tm.tl_EmployeeRef, tm.CustomerRef, cnc.Name, tm.ActivitiesRef",
  };
  // The WHERE drops hours without a customer and appends the customer filter verbatim; the name
  // column comes through the DEBITOR and c_Name joins.
  EXPECT_EQ(Tail(lines, 9), tail);
}

TEST_F(HoursQueriesTest, BillablePerOrderBreaksTheWhereLineAtTheOrderFilter) {
  Options o;
  o.grouping = 2;
  o.customerOrder = " AND tm.OrderRef BETWEEN 500 AND 600";
  Billable(o);
  Lines lines = SentLines();
  EXPECT_EQ(
      lines[0],
      "SELECT tm.OrderRef AS OrderRef, o.kundenavn + ' - ' + o.kommentarer AS OrderName, tm.ActivitiesRef "
      "AS ActivityID, ISNULL(SUM(ti.Amount),0) AS SumHours");
  // Per order the day blocks correlate on the order instead of the customer.
  EXPECT_EQ(lines[5], "\t WHERE tm1.OrderRef = tm.OrderRef");
  // The WHERE ends after the order tests and the type-5 exclusion moves to a line of its own: that
  // break is the one the order filter carries, making this tail 9 lines with one join fewer than
  // per customer.
  EXPECT_EQ(Tail(lines, 9),
            (Lines{
                "FROM ty..TransMain AS tm",
                "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID",
                "LEFT JOIN c..ORDRE AS o ON o.Ordrenr = tm.OrderRef",
                "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef",
                "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType",
                "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) "
                "<> 0 AND a.ActivityID IN (1,2) AND tm.OrderRef BETWEEN 500 AND 600 AND "
                "ISNULL(tm.OrderRef, 0) <> 0",
                " AND ISNULL(tm.TransType,0) <> 5",
                " AND tm.tl_EmployeeRef = 101",
                "GROUP BY tm.tl_EmployeeRef, tm.OrderRef, o.kommentarer, o.kundenavn,  tm.ActivitiesRef",
            }));

  o.includeType5 = true;
  o.perEmployee = false;
  o.employee = "";
  Billable(o);
  lines = SentLines();
  // With type 5 included and all employees both lines stay but empty, so the count stays at 444.
  EXPECT_EQ(Tail(lines, 4),
            (Lines{
                "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) "
                "<> 0 AND a.ActivityID IN (1,2) AND tm.OrderRef BETWEEN 500 AND 600 AND "
                "ISNULL(tm.OrderRef, 0) <> 0",
                "",
                "",
                "GROUP BY tm.OrderRef, o.kommentarer, o.kundenavn,  tm.ActivitiesRef",
            }));
}

// The group of hours without an order has no OrderRef: its days must still be found, or they would not add up
// to its sum; and the hours of order 0 are a group of their own, whose days are not those of the hours
// without an order.
constexpr const char* kOrderOrNone =
    "\t WHERE ISNULL(tm1.OrderRef, 0) = ISNULL(tm.OrderRef, 0) AND ISNULL(tm1.OrderRef, -1) = "
    "ISNULL(tm.OrderRef, -1)";

TEST_F(HoursQueriesTest, BillablePerOrderWithHoursWithoutOrderCorrelatesTheMissingOrder) {
  Options o;
  o.grouping = 2;
  o.includeWithoutOrder = true;
  Billable(o);
  const Lines lines = SentLines();
  for (int day = 1; day <= 31; ++day) {
    // Every day block correlates through kOrderOrNone. Worked: inner 0 against outer NULL gives 0
    // = 0 but 0 = -1 fails, so they differ; NULL against NULL and 5 against 5 match on both tests.
    EXPECT_EQ(lines[5 + (day - 1) * 14], kOrderOrNone) << day;
  }
  // The outer query no longer drops hours without an order.
  EXPECT_EQ(Sent().find("ISNULL(tm.OrderRef, 0) <> 0"), std::string::npos);
  // With no break in it, the WHERE keeps the type-5 test at its end and takes the customer filter,
  // as per customer.
  EXPECT_EQ(lines[lines.size() - 3],
            "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND ISNULL(tm.CustomerRef,0) <> 0 AND "
            "a.ActivityID IN (1,2) AND tm.CustomerRef BETWEEN 10 AND 20 AND ISNULL(tm.TransType,0) <> 5");
}

// Neither per customer nor per order: the billable hours group by activity alone, and the days keep to the
// hours with a customer as the outer query does.
TEST_F(HoursQueriesTest, BillableWithoutGroupingGroupsByActivityAlone) {
  // Each grouping other than 1 and 2 tried here takes the same form.
  for (int16_t grouping : {int16_t{0}, int16_t{3}, int16_t{-1}}) {
    Options o;
    o.grouping = grouping;
    o.perEmployee = false;
    Billable(o);
    const Lines lines = SentLines();
    EXPECT_EQ(lines[0], "SELECT tm.ActivitiesRef AS ActivityID, ISNULL(SUM(ti.Amount),0) AS SumHours");
    // Day1's WHERE: with no customer to correlate on, it keeps to hours that have one.
    EXPECT_EQ(lines[5], "\t WHERE ISNULL(tm1.CustomerRef,0) <> 0");
    // Day31 closes 8 lines from the end: the 7 closing lines follow, with only the Activities
    // joins among them.
    EXPECT_EQ(lines[lines.size() - 8], "\t ) AS Day31");
    EXPECT_EQ(
        Slice(lines, lines.size() - 7, 4),
        (Lines{"FROM ty..TransMain AS tm", "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID",
               "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef",
               "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType"}));
    // With all employees the GROUP BY is the activity alone.
    EXPECT_EQ(lines.back(), "GROUP BY tm.ActivitiesRef");
  }
}

// The employee number comes from the employee table: a plain integer goes in as it stands, anything else as a
// string literal that no text can break out of.
TEST_F(HoursQueriesTest, EmployeeNumberGoesInAsANumberOrAQuotedLiteral) {
  // The cases show the rule: an optional leading '-' followed by digits only goes in as it stands,
  // leading zeros kept; empty text, a lone sign, '+', spaces, decimals and letters are quoted, and
  // a quote inside is doubled.
  struct Case {
    std::string number;
    std::string sql;
  } cases[] = {
      {"101", "101"},
      {"-7", "-7"},
      {"0042", "0042"},
      {"", "''"},
      {"-", "'-'"},
      {"+5", "'+5'"},
      {" 101", "' 101'"},
      {"1.5", "'1.5'"},
      {"12a", "'12a'"},
      {"1 OR 1=1", "'1 OR 1=1'"},
      {"1'; DROP TABLE ty..TransMain; --", "'1''; DROP TABLE ty..TransMain; --'"},
      {"Ødegård", "'Ødegård'"},
  };
  for (const auto& c : cases) {
    // o.employeeRow = 2 selects this number; the o.employee text does not appear in the output.
    employees.TextArray(1, 2, c.number);
    Options o;
    o.employeeRow = 2;
    NonBillable(o);
    Lines lines = SentLines();
    // Day1's employee line and the outer employee line; the billable statement below has the
    // day-block one a line later.
    EXPECT_EQ(lines[9], "\t AND tm1.tl_EmployeeRef = " + c.sql) << c.number;
    EXPECT_EQ(lines[lines.size() - 2], " AND tm.tl_EmployeeRef = " + c.sql) << c.number;
    Billable(o);
    lines = SentLines();
    EXPECT_EQ(lines[10], "\t AND tm1.tl_EmployeeRef = " + c.sql) << c.number;
    EXPECT_EQ(lines[lines.size() - 2], " AND tm.tl_EmployeeRef = " + c.sql) << c.number;
  }
}

TEST_F(HoursQueriesTest, RunsWithFieldInfoAndReturnsTheRows) {
  // Queued answer: column names, their types, then the rows.
  us->Database().QueueResult({{"ActivityID", "ActivityName", "SumHours"},
                              {"int", "text", "money"},
                              {{"1", "Møter", "7,5"}, {"2", "Kurs", "3"}}});
  const std::string rows = NonBillable(Options());
  // Columns joined by C and rows by R from fakes/Separators, with no separator after the last row.
  EXPECT_EQ(rows, "1" + C + "Møter" + C + "7,5" + R + "2" + C + "Kurs" + C + "3");
  // The run fills fieldInfo: four rows, with SumHours and money at (1,4) and (3,4).
  EXPECT_EQ(fieldInfo.Rows(), 4);
  EXPECT_EQ(fieldInfo.TextArray(1, 4), "SumHours");
  EXPECT_EQ(fieldInfo.TextArray(3, 4), "money");
  // RunSql's second argument is the name under which the recordset is opened; the next check shows
  // it closed again once the rows are read.
  EXPECT_EQ(us->Log().CallsTo("db", "RunSql").at(0).args.at(1), runtime::Variant("navnet pa recordsettet"));
  EXPECT_FALSE(us->Database().IsOpen("navnet pa recordsettet"));
}

TEST_F(HoursQueriesTest, ARejectedStatementRaisesTheDatabaseReason) {
  for (bool billable : {false, true}) {
    // One failure is queued for each run in the loop.
    us->Database().QueueFailure("Conversion failed when converting the varchar value 'x' to data type int.");
    try {
      billable ? Billable(Options()) : NonBillable(Options());
      // Reached only when the run raised nothing.
      ADD_FAILURE() << billable;
    } catch (const host::DatabaseFailure& failure) {
      // The database's message passes through unchanged as the exception text.
      EXPECT_STREQ(failure.what(),
                   "Conversion failed when converting the varchar value 'x' to data type int.");
    }
  }
  // An empty month is no failure.
  us->Database().QueueResult({{"ActivityID"}, {}, {}});
  // A result with column names but no rows returns the empty text.
  EXPECT_EQ(Billable(Options()), "");
}

// One whole statement, as the database receives it.
TEST_F(HoursQueriesTest, BillablePerOrderStatementMatchesTheGoldenFile) {
  Options o;
  o.grouping = 2;
  o.customerOrder = " AND tm.OrderRef BETWEEN 500 AND 600";
  Billable(o);
  // VELMORIC_TEST_DATA is the directory of the golden files; binary mode keeps their line ends as
  // stored.
  std::ifstream file(std::string(VELMORIC_TEST_DATA) + "/BillablePerOrder.sql", std::ios::binary);
  ASSERT_TRUE(file) << "golden file missing";
  std::stringstream golden;
  golden << file.rdbuf();
  // The file keeps plain line ends; the statement ends every line with CR LF.
  const std::string expected = runtime::Replace(runtime::Replace(golden.str(), "\r\n", "\n"), "\n", "\r\n");
  // Turning CR LF into LF first means a copy of the file saved with CR LF still gives single CR LF
  // pairs, not CR CR LF.
  EXPECT_EQ(Sent(), expected);
}

}  // namespace
}  // namespace velmoric
