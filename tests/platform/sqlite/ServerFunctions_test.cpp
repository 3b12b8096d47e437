// SQL Server's functions that people type into a pass-through statement, run in SQLite.

#include "sqlite/ServerFunctions.h"

#include <gtest/gtest.h>

#include "TempDatabase.h"

namespace velmoric::sqlite {
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

// Each test gets a fresh database holding two hours rows and one name. Value evaluates an
// expression against hours row 1 joined to that name.
class ServerFunctionsTest : public testing::Test {
 protected:
  // The members are initialized in declaration order, so the folder exists before NewDatabase
  // creates the file and path_ is set before db_ opens it.
  ServerFunctionsTest() : path_(NewDatabase(folder_)), db_(path_) {
    // The name ends in two spaces, so LEN must ignore trailing blanks and give 13. Row 2 carries a
    // time of day for the DATEPART test.
    db_.ExecScript(
        "INSERT INTO TransMain (ID, Date, Amount) VALUES (1, '2024-01-31', 7.5), (2, '2024-03-05 08:30:15', "
        "2);"
        "INSERT INTO c_Name VALUES (1, 'Kari Nordmann  ');");
  }

  // The value of the expression, or the failure.
  std::string Value(const std::string& expression) {
    if (!db_.RunSql("SELECT " + expression +
                        " AS v FROM ty..TransMain AS tm JOIN c..c_Name AS n ON n.ID = 1 "
                        "WHERE tm.ID = 1",
                    "s")) {
      return "error: " + db_.m_error();
    }
    // One row of one column, so the text is just the value, with no separators.
    return db_.getString("s", ";", "|", std::nullopt, 0);
  }

  TempFolder folder_;
  std::string path_;
  SqliteDatabase db_;
};

TEST_F(ServerFunctionsTest, CommonFunctionsGiveWhatSqlServerGives) {
  struct Case {
    const char* expression;
    const char* want;
  };
  // CHARINDEX('a', n.Name, 3) skips the 'a' at position 2 and finds the one at 11. DATEADD(month,
  // 1) from January 31 clamps to February 29. DATEDIFF counts day boundaries crossed, so two
  // minutes across midnight give 1.
  const Case cases[] = {
      {"CAST(tm.Date AS DATE)", "2024-01-31"},
      {"CAST('2024-03-05 08:30:15' AS date)", "2024-03-05"},
      {"CAST(tm.Date AS DATETIME)", "2024-01-31 00:00:00"},
      {"CAST(tm.Amount AS INT)", "7"},
      {"CAST(tm.ID AS VARCHAR(10)) + 'x'", "1x"},
      {"CONVERT(DATE, '2024-03-05 08:30')", "2024-03-05"},
      {"CONVERT(varchar(10), tm.Date, 104)", "31.01.2024"},
      {"CONVERT(VARCHAR, '2024-03-05 08:30:15', 120)", "2024-03-05 08:30:15"},
      {"CONVERT(INT, '42')", "42"},
      {"CONVERT(VARCHAR, tm.Date, 999)", "error: CONVERT(VARCHAR, ..., 999) is not translated"},
      {"LEN(n.Name)", "13"},
      {"LEN('')", "0"},
      {"LEFT(n.Name, 4)", "Kari"},
      {"RIGHT('Nordmann', 4)", "mann"},
      {"RIGHT('abc', 5)", "abc"},
      {"RIGHT('abc', 0)", ""},
      {"CHARINDEX('nord', n.Name)", "6"},
      {"CHARINDEX('a', n.Name, 3)", "11"},
      {"CHARINDEX('x', n.Name)", "0"},
      {"YEAR(tm.Date)", "2024"},
      {"MONTH(tm.Date) + DAY(tm.Date)", "32"},
      {"DATEADD(day, 1, tm.Date)", "2024-02-01 00:00:00"},
      {"DATEADD(DD, -31, tm.Date)", "2023-12-31 00:00:00"},
      {"DATEADD(month, 1, tm.Date)", "2024-02-29 00:00:00"},
      {"DATEADD(mm, 2, '2024-01-31 08:30:00')", "2024-03-31 08:30:00"},
      {"DATEADD(year, 1, '2024-02-29')", "2025-02-28 00:00:00"},
      {"DATEADD(quarter, -1, '2024-05-31')", "2024-02-29 00:00:00"},
      {"DATEADD(week, 2, tm.Date)", "2024-02-14 00:00:00"},
      {"DATEADD(hour, 25, tm.Date)", "2024-02-01 01:00:00"},
      {"DATEADD(minute, 90, tm.Date)", "2024-01-31 01:30:00"},
      {"DATEDIFF(day, tm.Date, '2024-03-01')", "30"},
      {"DATEDIFF(day, '2024-03-01 23:59', '2024-03-02 00:01')", "1"},
      {"DATEDIFF(month, '2024-01-31', '2024-02-01')", "1"},
      {"DATEDIFF(year, '2024-12-31', '2023-01-01')", "-1"},
      {"DATEDIFF(quarter, '2023-12-31', '2024-04-01')", "2"},
      {"DATEDIFF(hour, '2024-03-01 08:59', '2024-03-01 10:00')", "2"},
      {"DATEDIFF(minute, '2024-03-01 08:59:59', '2024-03-01 09:00:00')", "1"},
      {"DATEDIFF(second, '2024-03-01 08:59:59', '2024-03-01 09:00:01')", "2"},
      {"DATEDIFF(week, tm.Date, tm.Date)", "error: DATEDIFF(week, ...) is not translated."},
      {"LEN(CAST(GETDATE() AS DATE))", "10"},
      {"FORMAT(tm.Date, 'd')", "error: SQL Server's function FORMAT is not translated"},
      {"DATENAME(month, tm.Date)", "error: SQL Server's function DATENAME is not translated"},
      {"LEFT(n.Name)", "error: LEFT takes 2 arguments."},
  };
  for (const Case& c : cases) {
    const std::string got = Value(c.expression);
    // Expected failures are compared by prefix, so a message may go on after the text given here.
    if (std::string(c.want).rfind("error: ", 0) == 0) {
      EXPECT_EQ(got.rfind(c.want, 0), 0u) << c.expression << ": " << got;
    } else {
      EXPECT_EQ(got, c.want) << c.expression;
    }
  }
}

// The names stay free where they are no call of the function: columns, LEFT JOIN, a DATEPART part.
TEST_F(ServerFunctionsTest, NamesThatAreNoCallsStay) {
  // DATEPART's DAY, the aliases Day and Year and LEFT JOIN must stay as they are. Row 2's date
  // 2024-03-05 gives day 5, and m.ID is 2.
  ASSERT_TRUE(
      db_.RunSql("SELECT DATEPART(DAY, tm.Date) AS Day, m.ID AS Year FROM ty..TransMain AS tm LEFT JOIN "
                 "ty..TransMain AS m ON m.ID = tm.ID WHERE tm.ID = 2",
                 "s"))
      << db_.m_error();
  EXPECT_EQ(db_.getString("s", ";", "|", std::nullopt, 0), "5;2");
}

}  // namespace
}  // namespace velmoric::sqlite
