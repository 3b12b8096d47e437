/*
 * Checks the schema's indexes, the repeatability of its creation and the check on transaction
 * dates. The index test runs a hours statement through PlanOf, which translates it and collects
 * SQLite's query plan one step per line. StepFor then picks out the step that reads one table
 * alias, and the test looks in that step for the expected index and constraints. The other two
 * tests work on fresh databases of their own and share nothing with it.
 */
#include "sqlite/Schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempDatabase.h"
#include "runtime/Error.h"

namespace velmoric::sqlite {
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

// The query plan SQLite chooses for a statement of the component, one line per step.
std::string PlanOf(SqliteDatabase& db, const std::string& sql) {
  // If the prepare fails, statement stays null, so the loop never steps and sqlite3_finalize
  // receives null, which it takes as a no-op.
  sqlite3_stmt* statement = nullptr;
  // The statement is in the component's dialect, so SQLite can only plan its translation.
  const std::string explain = "EXPLAIN QUERY PLAN " + db.Translate(sql);
  EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), explain.c_str(), -1, &statement, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db.Handle());
  std::string plan;
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    // Column 3 of an EXPLAIN QUERY PLAN row is the step's text, such as "SEARCH tm USING INDEX
    // TransMain_Date (Date>? AND Date<?)".
    plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
    plan += "\n";
  }
  sqlite3_finalize(statement);
  return plan;
}

// The day correlation per order with the hours without an order: NULL matches NULL, 0 matches 0.
constexpr const char* kOrderOrNone =
    "\t WHERE ISNULL(tm1.OrderRef, 0) = ISNULL(tm.OrderRef, 0) AND ISNULL(tm1.OrderRef, -1) = "
    "ISNULL(tm.OrderRef, -1)";

// An hours statement with one day subquery, as the report writes them.
std::string HoursStatement(const std::string& correlation, const std::string& employee) {
  return "SELECT tm.ActivitiesRef AS ActivityID, ISNULL(SUM(tm.Amount),0) AS SumHours\r\n"
         ", (SELECT ISNULL(SUM(ti1.Amount),0) FROM ty..TransMain AS tm1\r\n"
         "\t LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID\r\n"
         "\t LEFT JOIN t..Activities AS a1 ON a1.ActivityID = tm1.ActivitiesRef\r\n"
         "\t LEFT JOIN t..ActivityTypes AS at1 ON at1.ActivityType = a1.ActivityType\r\n" +
         correlation +
         "\r\n\t AND at1.Statistic = 2\r\n"
         "\t AND ISNULL(tm1.TransType,0) <> 5\r\n"
         "\t AND tm1.ActivitiesRef = tm.ActivitiesRef\r\n"
         "\t " +
         (employee.empty() ? "" : "AND tm1.tl_EmployeeRef = " + employee) +
         "\r\n\t AND DATEPART(YEAR, tm1.Date) = 2024\r\n"
         "\t AND DATEPART(MONTH, tm1.Date) = 3\r\n"
         "\t AND DATEPART(DAY, tm1.Date) = 5\r\n"
         "\t ) AS Day5\r\n"
         "FROM ty..TransMain AS tm\r\n"
         "LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID\r\n"
         "LEFT JOIN c..ORDRE AS o ON o.Ordrenr = tm.OrderRef\r\n"
         "LEFT JOIN t..Activities AS a ON a.ActivityID = tm.ActivitiesRef\r\n"
         "LEFT JOIN t..ActivityTypes AS at ON at.ActivityType = a.ActivityType\r\n"
         "WHERE at.Statistic = 2 AND ISNULL(a.ToInvoice,0) <> 0 AND DATEPART(YEAR, tm.Date) = 2024 AND "
         "DATEPART(MONTH, tm.Date) = 3\r\n" +
         (employee.empty() ? "" : " AND tm.tl_EmployeeRef = " + employee) +
         "\r\nGROUP BY tm.CustomerRef, tm.OrderRef, tm.ActivitiesRef\r\n";
}

// The line of the plan that reads the given table alias.
std::string StepFor(const std::string& plan, const std::string& alias) {
  // The trailing space keeps alias "tm" from matching the steps of "tm1" or "ti1".
  const std::string start = "SEARCH " + alias + " ";
  for (std::size_t at = 0; at < plan.size();) {
    // PlanOf ends every line, the last included, with '\n', so each line the loop reaches has an
    // end.
    const std::size_t end = plan.find('\n', at);
    const std::string line = plan.substr(at, end - at);
    if (line.rfind(start, 0) == 0) return line;
    at = end + 1;
  }
  // Empty when no SEARCH step reads the alias, for example when it is read by a SCAN, so the
  // test's find fails and prints the whole plan.
  return "";
}

// For each correlation, per employee and for all, the outer query must search a Date-range index.
// The day subquery must use a covering index that ends in the day's range, and the invoices must
// be read through the covering TransInvoice_TransMain.
TEST(SchemaTest, DaySubqueriesAndMonthsReadTheirIndexes) {
  TempFolder folder;
  SqliteDatabase db(NewDatabase(folder));
  // Appended to each case's day text, so the day's Date range must be the last constraint of the
  // index, as in "(tl_EmployeeRef=? AND ActivitiesRef=? AND Date>? AND Date<?)".
  const std::string dayRange = "Date>? AND Date<?)";
  struct Case {
    const char* name;
    std::string sql;
    std::string outer;  // what the outer query's step must hold
    std::string day;    // what the day subquery's step must hold besides a covering index and the day's range
  };
  // With "WHERE 1 = 1" the day subquery is correlated by activity alone. kOrderOrNone's ISNULL
  // expressions can only be searched through an index on an expression, which SQLite shows as
  // "<expr>=?".
  const Case cases[] = {
      {"per employee and activity", HoursStatement("\t WHERE 1 = 1", "101"),
       "INDEX TransMain_Employee_Date (tl_EmployeeRef=? AND Date>? AND Date<?)",
       "TransMain_Employee_Activity_Date (tl_EmployeeRef=? AND ActivitiesRef=? AND "},
      {"per employee and customer", HoursStatement("\t WHERE tm1.CustomerRef = tm.CustomerRef", "101"),
       "INDEX TransMain_Employee_Date (tl_EmployeeRef=? AND Date>? AND Date<?)", "ActivitiesRef=? AND "},
      {"per employee and order with the hours without one", HoursStatement(kOrderOrNone, "101"),
       "INDEX TransMain_Employee_Date (tl_EmployeeRef=? AND Date>? AND Date<?)",
       "TransMain_Employee_Activity_Date (tl_EmployeeRef=? AND ActivitiesRef=? AND "},
      {"all employees, per customer", HoursStatement("\t WHERE tm1.CustomerRef = tm.CustomerRef", ""),
       "INDEX TransMain_Date (Date>? AND Date<?)",
       "TransMain_Customer_Activity_Date (CustomerRef=? AND ActivitiesRef=? AND "},
      {"all employees, per order", HoursStatement("\t WHERE tm1.OrderRef = tm.OrderRef", ""),
       "INDEX TransMain_Date (Date>? AND Date<?)",
       "TransMain_Order_Activity_Date (OrderRef=? AND ActivitiesRef=? AND "},
      {"all employees, per order with the hours without one", HoursStatement(kOrderOrNone, ""),
       "INDEX TransMain_Date (Date>? AND Date<?)",
       "TransMain_OrderOrNone_Activity_Date (<expr>=? AND ActivitiesRef=? AND "},
      {"all employees, per activity", HoursStatement("\t WHERE 1 = 1", ""),
       "INDEX TransMain_Date (Date>? AND Date<?)", "TransMain_Activity_Date (ActivitiesRef=? AND "},
  };
  for (const Case& c : cases) {
    const std::string plan = PlanOf(db, c.sql);
    EXPECT_NE(StepFor(plan, "tm").find(c.outer), std::string::npos) << c.name << "\n" << plan;
    const std::string day = StepFor(plan, "tm1");
    EXPECT_NE(day.find("USING COVERING INDEX"), std::string::npos) << c.name << "\n" << plan;
    EXPECT_NE(day.find(c.day + dayRange), std::string::npos) << c.name << "\n" << plan;
    EXPECT_NE(StepFor(plan, "ti1").find("COVERING INDEX TransInvoice_TransMain"), std::string::npos)
        << c.name;
  }
}

TEST(SchemaTest, CreatingAgainChangesNothing) {
  TempFolder folder;
  const std::string path = NewDatabase(folder);
  SqliteDatabase db(path);
  // This row must survive every later Create.
  db.ExecScript("INSERT INTO c_Name VALUES (1, 'Kari')");
  Schema::Create(db);
  Schema::Create(path);
  // The object count is taken only after two Create calls, by handle and by path, so the third
  // call is compared against a schema that is already complete.
  ASSERT_TRUE(db.RunSql("SELECT COUNT(*) FROM main.sqlite_schema", "n"));
  const std::string objects = db.getString("n", ";", "|", std::nullopt, 0);
  Schema::Create(db);
  ASSERT_TRUE(
      db.RunSql("SELECT (SELECT COUNT(*) FROM main.sqlite_schema), (SELECT Name FROM c..c_Name)", "n"));
  // Equal only if the third Create added or dropped no object and left the row in c_Name, giving
  // for example "12;Kari" if the count were 12.
  EXPECT_EQ(db.getString("n", ";", "|", std::nullopt, 0), objects + ";Kari");
}

// Dates must be ISO texts of days that exist, with an optional time after a space or a 'T'.
// "2024-02-29" passes, while "2023-02-29" fails because 2023 is no leap year. Unpadded parts,
// other orders, hour 25, a zone offset and the empty text are refused.
TEST(SchemaTest, TransactionDatesAreIsoTexts) {
  TempFolder folder;
  SqliteDatabase db(NewDatabase(folder));
  struct Case {
    const char* date;
    bool accepted;
  };
  const Case cases[] = {
      {"2024-03-05", true},
      {"2024-02-29", true},
      {"2024-03-05 08:30", true},
      {"2024-03-05 08:30:15", true},
      {"2024-03-05T08:30:15", true},
      {"2024-02-30", false},
      {"2023-02-29", false},
      {"2024-04-31", false},
      {"2024-13-01", false},
      {"2024-3-5", false},
      {"05.03.2024", false},
      {"2024-03-05 25:00", false},
      {"2024-03-05T23:30-02:00", false},
      {"", false},
  };
  // Each insert gets its own ID, so a refusal can only come from the date and never from a key
  // already taken by an accepted row.
  int id = 0;
  for (const Case& c : cases) {
    const std::string sql =
        "INSERT INTO ty..TransMain (ID, Date) VALUES (" + std::to_string(++id) + ", '" + c.date + "')";
    // RunSql reports false when the insert is refused. m_error is printed so an unexpected refusal
    // shows its reason.
    EXPECT_EQ(db.RunSql(sql, "i"), c.accepted) << c.date << ": " << db.m_error();
  }
}

}  // namespace
}  // namespace velmoric::sqlite
