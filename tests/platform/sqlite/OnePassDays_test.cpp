// The one-pass form of the hours statements gives exactly what the plain translation gives: the same columns
// with the same names and declared types, the same rows in the same order, the same values to the last bit.
// The statements are the component's own, for every switch and grouping, over generated data sets that
// hold NULLs where a column allows them, type-5 transactions, orders 0 and NULL, customers 0 and NULL, days
// without hours, leap days, impossible days and dates with a time of day.

#include "sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <sstream>

#include "HoursDataSets.h"
#include "TempDatabase.h"
#include "resultset/ResultSet.h"
#include "runtime/Conversions.h"
#include "sqlfront/LiteralParameters.h"

namespace velmoric::sqlite {
namespace {

using testing_support::DataSet;
using testing_support::NewDatabase;
using testing_support::Selection;
using testing_support::Statements;
using testing_support::TempFolder;

// Everything a caller can see of a result, doubles to the bit.
std::string Everything(SqliteDatabase& db, const std::string& sql) {
  std::ostringstream out;
  if (!db.RunSql(sql, "s")) return "error: " + db.m_error();
  std::vector<std::string> names;
  db.fieldsInRS("s", names);
  for (const std::string& name : names) {
    const auto info = db.getFieldInfo(name, "s");
    out << name << ":" << (info ? runtime::CStr(info->DataType) : std::string("-")) << "|";
  }
  out << "\n" << db.getString("s", ";", "\n", std::nullopt, 0);
  return out.str();
}

class OnePassDaysTest : public testing::Test {
 protected:
  void Open(unsigned seed) {
    path_ = NewDatabase(folder_, "hours" + std::to_string(seed) + ".db");
    {
      SqliteDatabase db(path_);
      db.ExecScript("BEGIN;" + DataSet(seed) + "COMMIT;");
    }
    DatabaseOptions fast;
    fast.readOnly = true;
    DatabaseOptions plain = fast;
    plain.onePassDays = false;
    fast_ = std::make_unique<SqliteDatabase>(path_, fast);
    plain_ = std::make_unique<SqliteDatabase>(path_, plain);
  }

  TempFolder folder_;
  std::string path_;
  std::unique_ptr<SqliteDatabase> fast_;
  std::unique_ptr<SqliteDatabase> plain_;
};

TEST_F(OnePassDaysTest, SameResultsAsThePlainStatements) {
  const Selection selections[] = {
      {"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false},
      {"leap February", "", "", "", 2024, 2, true, 1, false, false},
      {"February of a common year", "", "", "", 2023, 2, true, 2, false, false},
      {"30-day month", "", "", "2", 2024, 4, true, 1, true, false},
      {"per order without orders left out", "", "", "", 2024, 2, true, 2, false, false},
      {"per order with orders 0 and NULL", "", "", "", 2024, 2, true, 2, false, true},
      {"per order, type 5 counted", "", "", "", 2024, 3, true, 2, true, true},
      {"no grouping", "", "", "", 2024, 2, true, 0, false, false},
      {"all employees", "", "", "", 2024, 2, false, 1, false, false},
      {"all employees per order", "", "", "", 2024, 3, false, 2, true, true},
      {"some employees together", "101;103", "100..930", "2;1", 2024, 2, false, 1, false, false},
      {"activities selected", "", "100;900;930", "", 2024, 3, true, 1, true, false},
      {"month 13", "", "", "", 2024, 13, true, 1, false, false},
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Open(seed);
    for (const Selection& s : selections) {
      for (int16_t row = 1; row <= (s.perEmployee ? 3 : 1); ++row) {
        const std::vector<std::string> sent = Statements(s, s.perEmployee ? row : int16_t{0});
        for (std::size_t i = 0; i < sent.size(); ++i) {
          SCOPED_TRACE(std::string(s.what) + ", seed " + std::to_string(seed) + ", row " +
                       std::to_string(row) + ", statement " + std::to_string(i));
          const std::size_t before = fast_->OnePassRuns();
          EXPECT_EQ(Everything(*fast_, sent[i]), Everything(*plain_, sent[i])) << sent[i];
          // Every one of them has the day-column shape and runs in one pass.
          EXPECT_EQ(fast_->OnePassRuns() - before, 1u);
        }
      }
    }
  }
}

// Statements near the shape: those it can read run in one pass, the others as they are; either way the
// results are the plain statements'.
TEST_F(OnePassDaysTest, StatementsNearTheShape) {
  Open(2);
  const std::string outer =
      " FROM ty..TransMain AS tm WHERE tm.tl_EmployeeRef = 101 GROUP BY tm.ActivitiesRef";
  auto day = [](const std::string& conditions, int d) {
    return ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1 WHERE " + conditions +
           " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2 AND DATEPART(DAY, "
           "tm1.Date) = " +
           std::to_string(d) + ") AS Day" + std::to_string(d);
  };
  const std::string same = "tm1.ActivitiesRef = tm.ActivitiesRef AND tm1.tl_EmployeeRef = 101";
  struct Case {
    const char* what;
    std::string sql;
    bool onePass;
  } cases[] = {
      {"days that differ in another value as well",
       "SELECT tm.ActivitiesRef AS A" + day(same, 28) +
           day("tm1.ActivitiesRef = tm.ActivitiesRef AND "
               "tm1.tl_EmployeeRef = 102",
               29) +
           outer,
       true},
      {"correlation written the other way round",
       "SELECT tm.ActivitiesRef AS A, 0" + day("tm.ActivitiesRef = tm1.ActivitiesRef", 1) +
           day("tm.ActivitiesRef = tm1.ActivitiesRef", 29) + outer,
       true},
      {"correlation by IS",
       "SELECT tm.ActivitiesRef AS A" + day("tm1.ActivitiesRef IS tm.ActivitiesRef", 2) +
           day("tm1.ActivitiesRef IS tm.ActivitiesRef", 30) + outer,
       true},
      {"no correlation",
       "SELECT tm.ActivitiesRef AS A" + day("tm1.tl_EmployeeRef = 101", 3) +
           day("tm1.tl_EmployeeRef = 101", 29) + outer,
       true},
      {"a single day column", "SELECT tm.ActivitiesRef AS A" + day(same, 29) + outer, false},
      {"an unqualified column",
       "SELECT tm.ActivitiesRef AS A" + day(same + " AND Amount > 0", 1) + day(same + " AND Amount > 0", 2) +
           outer,
       false},
      {"correlations that differ",
       "SELECT tm.ActivitiesRef AS A" + day(same, 1) + day("tm1.ActivitiesRef = tm.tl_EmployeeRef", 2) +
           outer,
       false},
      {"a disjunction with the outer query",
       "SELECT tm.ActivitiesRef AS A" + day("(tm1.ActivitiesRef = tm.ActivitiesRef OR 1 = 0)", 1) +
           day("(tm1.ActivitiesRef = tm.ActivitiesRef OR 1 = 0)", 2) + outer,
       false},
      {"an outer query ordered by position",
       "SELECT tm.ActivitiesRef AS A" + day(same, 1) + day(same, 2) + outer + " ORDER BY 1 DESC", false},
      {"an outer query ordered by its own values",
       "SELECT tm.ActivitiesRef AS A, MIN(tm.Amount) AS M" + day(same, 1) + day(same, 2) + outer +
           " ORDER BY MIN(tm.Amount) DESC, tm.ActivitiesRef",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = fast_->OnePassRuns();
    const std::string result = Everything(*fast_, c.sql);
    EXPECT_EQ(result, Everything(*plain_, c.sql));
    EXPECT_EQ(result.find("error"), std::string::npos) << result;
    EXPECT_EQ(fast_->OnePassRuns() - before, c.onePass ? 1u : 0u);
  }
}

// Statements summed in the outer query's own scan give the plain statements' results, also for the groups
// whose correlated value is NULL (orders, activities and customers hold NULLs), by = and by IS, per employee
// and for all.
TEST_F(OnePassDaysTest, OneScanGivesThePlainResults) {
  auto statement = [](const std::string& key, const std::string& op, const std::string& employee) {
    const std::string month = " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2";
    std::string sql = "SELECT " + key + " AS K, SUM(tm.Amount) AS S";
    for (int day : {1, 29, 30}) {
      sql +=
          ", (SELECT ISNULL(SUM(ti1.Amount), 0) FROM ty..TransMain AS tm1"
          " LEFT JOIN ty..TransInvoice AS ti1 ON ti1.TransMainRef = tm1.ID WHERE tm1." +
          key.substr(3) + " " + op + " " + key + employee + month +
          " AND DATEPART(DAY, tm1.Date) = " + std::to_string(day) + ") AS Day" + std::to_string(day);
    }
    sql += " FROM ty..TransMain AS tm LEFT JOIN ty..TransInvoice AS ti ON ti.TransMainRef = tm.ID WHERE " +
           (employee.empty() ? std::string("1 = 1") : employee.substr(5)) +
           " AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2";
    for (std::size_t at = sql.rfind(" WHERE "); (at = sql.find("tm1.", at)) != std::string::npos;)
      sql.replace(at, 4, "tm.");
    return sql + " GROUP BY " + key;
  };
  Open(3);
  for (const char* key : {"tm.OrderRef", "tm.ActivitiesRef", "tm.CustomerRef"}) {
    for (const char* op : {"=", "IS"}) {
      for (const char* employee : {" AND tm1.tl_EmployeeRef = 102", ""}) {
        std::string sql = statement(key, op, employee);
        if (!*employee) sql.replace(sql.find("1 = 1 AND "), 10, "");
        SCOPED_TRACE(sql);
        const std::string adapted = fast_->Translate(sql);
        EXPECT_NE(adapted.find(" FILTER (WHERE "), std::string::npos) << adapted;
        EXPECT_EQ(adapted.find(") AS \"o\""), std::string::npos) << adapted;
        const std::string result = Everything(*fast_, sql);
        EXPECT_EQ(result.find("error"), std::string::npos) << result;
        EXPECT_EQ(result, Everything(*plain_, sql));
      }
    }
  }
}

// The data sets hold what the comparison needs, and the statements find hours in them.
TEST_F(OnePassDaysTest, DataSetsHoldWhatTheComparisonNeeds) {
  Open(1);
  const char* counts[] = {
      "SELECT COUNT(*) > 0 FROM ty..TransMain WHERE TransType = 5",
      "SELECT COUNT(*) > 0 FROM ty..TransMain WHERE OrderRef = 0",
      "SELECT COUNT(*) > 0 FROM ty..TransMain WHERE OrderRef IS NULL",
      "SELECT COUNT(*) > 0 FROM ty..TransMain WHERE Amount IS NULL",
      "SELECT COUNT(*) > 0 FROM ty..TransMain WHERE Date LIKE '2024-02-29%' AND Amount > 0",
      "SELECT COUNT(*) > 0 FROM ty..TransInvoice WHERE Amount IS NULL",
  };
  for (const char* sql : counts) {
    ASSERT_TRUE(plain_->RunSql(sql, "s")) << plain_->m_error();
    EXPECT_EQ(plain_->getString("s", ";", "|", std::nullopt, 0), "1") << sql;
  }
  const Selection leap{"leap February", "", "", "", 2024, 2, true, 1, false, false};
  const std::string rows = Everything(*fast_, Statements(leap, 1).back());
  EXPECT_NE(rows.find('\n'), rows.size() - 1) << rows;  // rows, not only the field list
}

// The tables SQLite's planner reads first in the one-pass form of a statement: for the outer query and for
// the day sums, the first table of each (its SCAN or SEARCH line).
std::vector<std::string> LeadingTables(SqliteDatabase& db, const std::string& sql) {
  const sqlfront::ParameterizedStatement statement = sqlfront::ParameterizeLiterals(db.Translate(sql));
  EXPECT_NE(statement.sql.find(" FILTER (WHERE "), std::string::npos) << statement.sql;
  sqlite3_stmt* explain = nullptr;
  EXPECT_EQ(
      sqlite3_prepare_v2(db.Handle(), ("EXPLAIN QUERY PLAN " + statement.sql).c_str(), -1, &explain, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(db.Handle());
  std::vector<std::string> leading;
  bool first = true;
  while (explain != nullptr && sqlite3_step(explain) == SQLITE_ROW) {
    const std::string step = reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
    if (step.rfind("CO-ROUTINE", 0) == 0 || step.rfind("MATERIALIZE", 0) == 0) first = true;
    std::istringstream words(step);
    std::string verb, table;
    words >> verb >> table;
    if (first && (verb == "SCAN" || verb == "SEARCH")) {
      leading.push_back(table);
      first = false;
    }
  }
  sqlite3_finalize(explain);
  return leading;
}

// The adapted log shows what SQLite ran: the one-pass form, or the plain statement where the one pass is
// off.
TEST_F(OnePassDaysTest, TheAdaptedLogShowsTheStatementAsItRan) {
  Open(1);
  std::vector<std::string> fastLog;
  std::vector<std::string> plainLog;
  fast_->LogAdapted([&](const std::string& text) { fastLog.push_back(text); });
  plain_->LogAdapted([&](const std::string& text) { plainLog.push_back(text); });
  const Selection month{"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false};
  for (const std::string& sql : Statements(month, 1)) {
    ASSERT_TRUE(fast_->RunSql(sql, "s")) << fast_->m_error();
    ASSERT_TRUE(plain_->RunSql(sql, "s")) << plain_->m_error();
  }
  ASSERT_EQ(fastLog.size(), 2u);
  ASSERT_EQ(plainLog.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Both statements sum their days in the outer query's own scan (see sqlfront/OneScan.h).
    EXPECT_EQ(fastLog[i].find(") AS \"o\" LEFT JOIN (SELECT "), std::string::npos) << fastLog[i];
    EXPECT_NE(fastLog[i].find(" FILTER (WHERE "), std::string::npos) << fastLog[i];
    EXPECT_EQ(plainLog[i].find(" FILTER (WHERE "), std::string::npos) << plainLog[i];
    EXPECT_NE(fastLog[i].find("\n-- ?1 = "), std::string::npos) << fastLog[i];
  }
}

// With the statistics of a company of 500 employees and a million hours, where the activity types are three,
// the one pass reads each employee's month once: from the hours, not once per activity type, and in one
// scan for the rows and their days.
TEST_F(OnePassDaysTest, TheHoursAreReadFirst) {
  Open(1);
  {
    SqliteDatabase db(path_);
    db.ExecScript(
        "ANALYZE; DELETE FROM sqlite_stat1;"
        "INSERT INTO sqlite_stat1 VALUES ('TransMain', 'TransMain_Employee_Date', '1000000 2000 8'), "
        "('TransMain', 'TransMain_Date', '1000000 3817'), "
        "('TransMain', 'TransMain_Employee_Activity_Date', '1000000 2000 223 2 2 2 1 1'), "
        "('TransMain', 'TransMain_Customer_Activity_Date', '1000000 71429 17242 66 24 2'), "
        "('TransMain', 'TransMain_Activity_Date', '1000000 111112 425 66 19 10 2'), "
        "('TransInvoice', 'TransInvoice_TransMain', '663778 1 1'), ('Activities', NULL, '9'), "
        "('ActivityTypes', NULL, '3'), ('DEBITOR', NULL, '12'), ('c_Name', NULL, '512');");
  }
  SqliteDatabase db(path_);
  const Selection month{"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false};
  for (const std::string& sql : Statements(month, 1)) {
    EXPECT_EQ(LeadingTables(db, sql), (std::vector<std::string>{"tm"})) << sql;
  }
}

}  // namespace
}  // namespace velmoric::sqlite
