// On PostgreSQL, the one-pass form of the hours statements gives what the statements as written give: the
// same columns with the same names and types, the same rows in the same order (the statements' own ORDER BY,
// NULLs first), the same sums. Runs against the server that with_pg_server.py starts for it (its connection
// string and password in the environment); skipped without one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

#include "odbc/OdbcDatabase.h"
#include "odbc/PgSchema.h"
#include "platform/sqlite/HoursDataSets.h"
#include "runtime/Conversions.h"

namespace velmoric::odbc {
namespace {

using sqlite::testing_support::DataSet;
using sqlite::testing_support::Selection;
using sqlite::testing_support::Statements;

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::unique_ptr<OdbcDatabase> Connect(bool readOnly, bool onePassDays) {
  ConnectionOptions options;
  options.connectionString = Setting("VELMORIC_TEST_PG_CONNECTION");
  options.password = Setting("VELMORIC_TEST_PG_PASSWORD");
  options.dialect = ServerDialect::PostgreSql;
  options.readOnly = readOnly;
  options.onePassDays = onePassDays;
  return std::make_unique<OdbcDatabase>(options);
}

// A number as its value to 12 significant digits: the server adds a day's doubles in the order it reads
// the rows, which the plan chooses, so the last bits of a sum are not the statement's to fix.
std::string Rounded(const std::string& cell) {
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  if (cell.empty() || end != cell.c_str() + cell.size()) return cell;
  std::ostringstream out;
  out.precision(12);
  out << (value == 0 ? 0.0 : value);
  return out.str();
}

// Everything a caller can see of a result: the columns' names and types, then the rows in order.
std::string Everything(OdbcDatabase& db, const std::string& sql) {
  if (!db.RunSql(sql, "s")) return "error: " + db.m_error();
  std::ostringstream out;
  std::vector<std::string> names;
  db.fieldsInRS("s", names);
  for (const std::string& name : names) {
    const auto info = db.getFieldInfo(name, "s");
    out << name << ":" << (info ? runtime::CStr(info->DataType) : std::string("-")) << "|";
  }
  std::istringstream rows(db.getString("s", "\t", "\n", std::nullopt, 0));
  for (std::string row; std::getline(rows, row);) {
    out << "\n";
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, '\t');) out << Rounded(cell) << ";";
  }
  return out.str();
}

class OnePassDaysPostgres : public testing::Test {
 protected:
  void SetUp() override {
    if (!Setting("VELMORIC_TEST_PG_CONNECTION") || !Setting("VELMORIC_TEST_PG_PASSWORD"))
      GTEST_SKIP() << "no PostgreSQL server given (tests/platform/odbc/with_pg_server.py starts one)";
  }

  // A fresh data set; new read-only connections, whose snapshots hold it. The keys, as a load makes them:
  // the one pass reads the hours and their days in one scan where the joined tables' keys show it may (see
  // sqlfront/OneScan.h). The data sets leave the invoice lines' numbers to the database, which only SQLite
  // gives. customers, when given, takes the place of the customers' key: it gets the writing connection.
  void Load(unsigned seed, const std::function<void(OdbcDatabase&)>& customers = {}) {
    fast_.reset();
    plain_.reset();
    auto writer = Connect(false, false);
    const SchemaMap schemas = CompleteSchemas({});
    for (const std::string& drop : PgSchema::DropStatements(schemas)) writer->ExecNative(drop);
    writer->ExecNative("DROP TABLE IF EXISTS debitor_more, debitor_all");
    for (const std::string& create : PgSchema::TableStatements(schemas)) writer->ExecNative(create);
    writer->ExecNative(DataSet(seed));
    for (const std::string& key : PgSchema::KeyStatements(schemas)) {
      if (key.find("TransInvoice") != std::string::npos) continue;
      if (customers && key.find("DEBITOR ADD") != std::string::npos) continue;
      writer->ExecNative(key);
    }
    if (customers) customers(*writer);
    fast_ = Connect(true, true);
    plain_ = Connect(true, false);
  }

  std::unique_ptr<OdbcDatabase> fast_;
  std::unique_ptr<OdbcDatabase> plain_;
};

TEST_F(OnePassDaysPostgres, SameResultsAsTheStatementsAsWritten) {
  const Selection selections[] = {
      {"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false},
      {"leap February", "", "", "", 2024, 2, true, 1, false, false},
      {"February of a common year", "", "", "", 2023, 2, true, 2, false, false},
      {"30-day month", "", "", "2", 2024, 4, true, 1, true, false},
      {"per order with orders 0 and NULL", "", "", "", 2024, 2, true, 2, false, true},
      {"per order, type 5 counted", "", "", "", 2024, 3, true, 2, true, true},
      {"no grouping", "", "", "", 2024, 2, true, 0, false, false},
      {"all employees", "", "", "", 2024, 2, false, 1, false, false},
      {"all employees per order", "", "", "", 2024, 3, false, 2, true, true},
      {"all employees, no grouping", "", "", "", 2024, 3, false, 0, true, false},
      {"some employees together", "101;103", "100..930", "2;1", 2024, 2, false, 1, false, false},
      {"activities selected", "", "100;900;930", "", 2024, 3, true, 1, true, false},
      {"month 13", "", "", "", 2024, 13, true, 1, false, false},
  };
  for (unsigned seed = 1; seed <= 2; ++seed) {
    Load(seed);
    for (const Selection& s : selections) {
      for (int16_t row = 1; row <= (s.perEmployee ? 3 : 1); ++row) {
        const std::vector<std::string> sent = Statements(s, s.perEmployee ? row : int16_t{0});
        for (std::size_t i = 0; i < sent.size(); ++i) {
          SCOPED_TRACE(std::string(s.what) + ", seed " + std::to_string(seed) + ", row " +
                       std::to_string(row) + ", statement " + std::to_string(i));
          const std::size_t before = fast_->OnePassRuns();
          const std::string result = Everything(*fast_, sent[i]);
          EXPECT_EQ(result, Everything(*plain_, sent[i]));
          EXPECT_EQ(result.find("error"), std::string::npos) << result;
          EXPECT_EQ(fast_->OnePassRuns() - before, 1u);
        }
      }
    }
  }
  EXPECT_EQ(plain_->OnePassRuns(), 0u);
}

// An ORDER BY on the outer query's own columns is kept, in either direction; one by position or by a result
// column's name runs as written. Either way the rows are the statement's.
TEST_F(OnePassDaysPostgres, TheStatementsOwnOrderIsKept) {
  Load(2);
  auto day = [](int d) {
    return ", (SELECT ISNULL(SUM(tm1.Amount),0) FROM ty..TransMain AS tm1 WHERE tm1.ActivitiesRef = "
           "tm.ActivitiesRef AND DATEPART(YEAR, tm1.Date) = 2024 AND DATEPART(MONTH, tm1.Date) = 2 AND "
           "DATEPART(DAY, tm1.Date) = " +
           std::to_string(d) + ") AS Day" + std::to_string(d);
  };
  const std::string query = "SELECT tm.ActivitiesRef AS A, tm.tl_EmployeeRef AS E" + day(28) + day(29) +
                            " FROM ty..TransMain AS tm WHERE tm.CustomerRef IS NOT NULL GROUP BY "
                            "tm.ActivitiesRef, tm.tl_EmployeeRef";
  const struct {
    const char* order;
    bool onePass;
  } cases[] = {
      {"", true},
      {" ORDER BY tm.ActivitiesRef DESC, tm.tl_EmployeeRef", true},
      {" ORDER BY tm.tl_EmployeeRef DESC, tm.ActivitiesRef ASC", true},
      {" ORDER BY 2 DESC, 1", false},
      {" ORDER BY E DESC, A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    const std::size_t before = fast_->OnePassRuns();
    const std::string result = Everything(*fast_, query + c.order);
    EXPECT_EQ(result, Everything(*plain_, query + c.order));
    EXPECT_EQ(result.find("error"), std::string::npos) << result;
    EXPECT_EQ(fast_->OnePassRuns() - before, c.onePass ? 1u : 0u);
  }
}

// The adapted log shows what the server ran: the one-pass form, prepared once, then executed.
TEST_F(OnePassDaysPostgres, TheAdaptedLogShowsTheStatementAsItRan) {
  Load(1);
  std::vector<std::string> log;
  fast_->LogAdapted([&](const std::string& text) { log.push_back(text); });
  const Selection month{"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false};
  for (const std::string& sql : Statements(month, 1))
    ASSERT_TRUE(fast_->RunSql(sql, "s")) << fast_->m_error();
  ASSERT_EQ(log.size(), 4u);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(log[i].rfind("PREPARE ", 0), 0u) << log[i];
    // One scan: the days summed in the outer query, which reads the month's hours only.
    EXPECT_EQ(log[i].find(") AS \"o\""), std::string::npos) << log[i];
    EXPECT_NE(log[i].find(" FILTER (WHERE "), std::string::npos) << log[i];
    EXPECT_NE(log[i].find(" ORDER BY tm.tl_EmployeeRef ASC NULLS FIRST"), std::string::npos) << log[i];
    EXPECT_NE(log[i].find("tm.Date >= DATE '2024-03-01' AND tm.Date < DATE '2024-04-01')"), std::string::npos)
        << log[i];
    EXPECT_EQ(log[i + 1].rfind("EXECUTE ", 0), 0u) << log[i + 1];
  }
}

// A key counts only where the server enforces it for every row a query of the table reads. Each case leaves
// the customers' numbers unique in appearance only (or enforced in a way the one scan does not rely on); the
// per-customer statements then run in the LEFT JOIN form and give what the statements as written give. With
// the one scan, a repeated customer counted every day of its hours twice.
TEST_F(OnePassDaysPostgres, AKeyTheServerDoesNotEnforceForEveryRowIsNotTrusted) {
  const struct {
    const char* what;
    std::vector<std::string> statements;
    bool failsOnPurpose;  // the last statement fails, and leaves what the case is about behind
  } cases[] = {
      {"a unique index that a concurrent build left invalid on a repeated customer",
       {"INSERT INTO DEBITOR VALUES (1001, 3)",
        "CREATE UNIQUE INDEX CONCURRENTLY debitor_kontonr ON DEBITOR (Kontonr)"},
       true},
      {"a child table that repeats a customer",
       {"ALTER TABLE DEBITOR ADD PRIMARY KEY (Kontonr)", "CREATE TABLE debitor_more () INHERITS (DEBITOR)",
        "INSERT INTO debitor_more VALUES (1002, 4)"},
       false},
      {"a deferrable key",
       {"ALTER TABLE DEBITOR ADD PRIMARY KEY (Kontonr) DEFERRABLE INITIALLY IMMEDIATE"},
       false},
      {"a partitioned table",
       {"ALTER TABLE DEBITOR RENAME TO debitor_all",
        "CREATE TABLE DEBITOR (Kontonr integer PRIMARY KEY, NameID integer) PARTITION BY RANGE (Kontonr)",
        "CREATE TABLE debitor_more PARTITION OF DEBITOR FOR VALUES FROM (MINVALUE) TO (MAXVALUE)",
        "INSERT INTO DEBITOR SELECT * FROM debitor_all"},
       false},
  };
  const Selection selections[] = {
      {"per customer, per employee", "", "", "", 2024, 3, true, 1, false, false},
      {"all employees", "", "", "", 2024, 2, false, 1, false, false},
      {"some employees together", "101;103", "100..930", "2;1", 2024, 3, false, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(1, [&](OdbcDatabase& writer) {
      for (std::size_t i = 0; i < c.statements.size(); ++i) {
        if (c.failsOnPurpose && i + 1 == c.statements.size()) {
          EXPECT_THROW(writer.ExecNative(c.statements[i]), OdbcError) << c.statements[i];
        } else {
          writer.ExecNative(c.statements[i]);
        }
      }
    });
    // What each case is about: the index is there and unique, and the server says so.
    const resultset::ResultSet indexes = fast_->QueryNative(
        "SELECT count(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid WHERE c.relname = 'debitor' "
        "AND i.indisunique");
    ASSERT_EQ(indexes.Rows(), 1);
    EXPECT_EQ(resultset::ValueText(indexes.Cell(1, 0)), "1");
    EXPECT_FALSE(fast_->UniqueIntegerColumn("public", "debitor", "kontonr"));
    EXPECT_TRUE(fast_->UniqueIntegerColumn("public", "ordre", "ordrenr"));
    std::vector<std::string> log;
    fast_->LogAdapted([&](const std::string& text) { log.push_back(text); });
    for (const Selection& s : selections) {
      for (int16_t row = 1; row <= (s.perEmployee ? 3 : 1); ++row) {
        SCOPED_TRACE(std::string(s.what) + ", row " + std::to_string(row));
        const std::string billable = Statements(s, s.perEmployee ? row : int16_t{0})[0];
        const std::string result = Everything(*fast_, billable);
        EXPECT_EQ(result, Everything(*plain_, billable));
        EXPECT_EQ(result.find("error"), std::string::npos) << result;
      }
    }
    fast_->LogAdapted(nullptr);
    // Each shape prepared once: the days summed apart and joined to the outer query's rows, the LEFT JOIN
    // form.
    std::size_t prepared = 0;
    for (const std::string& text : log) {
      if (text.rfind("PREPARE ", 0) != 0) continue;
      ++prepared;
      EXPECT_NE(text.find(") AS \"o\""), std::string::npos) << text;
    }
    EXPECT_EQ(prepared, 3u);
  }
}

}  // namespace
}  // namespace velmoric::odbc
