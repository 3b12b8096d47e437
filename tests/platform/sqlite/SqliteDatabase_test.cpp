/*
 * Tests drive SqliteDatabase through its public calls on a fresh temporary database that the
 * fixture fills. RunSql takes statements in the component's dialect, with prefixes such as ty..
 * and T-SQL forms, and stores the rows under a set name. Count, MoveFirst, getBookmark, getString,
 * fieldsInRS, getFieldInfo and CloseRS then read or close that named set. A failed run returns
 * false, leaves the reason in m_error and closes the name. StreamNativeSql sends SQLite's own SQL
 * to a RowSink. The open-tests check what DatabaseOptions allow: read-only refusals, creating a
 * missing file, and attaching files under prefixes.
 */
#include "sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDatabase.h"
#include "fakes/Separators.h"
#include "resultset/RowSink.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"

namespace velmoric::sqlite {
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

using fakes::C;
using fakes::R;

// A sink that takes the rows and keeps none.
struct NoRows : resultset::RowSink {
  // Both overrides drop what they get, so the tests that use this sink look only at
  // StreamNativeSql's result and m_error.
  void Columns(std::vector<std::string>, std::vector<std::string>) override {}
  bool Row(std::vector<resultset::SqlValue>) override { return true; }
};

// A few activities and transactions of two employees.
class SqliteDatabaseTest : public testing::Test {
 protected:
  // Members are built in declaration order, so folder_ must stay declared before path_, and path_
  // before db_: the file is made in the folder before it is opened. ExecScript takes SQLite's own
  // SQL, without the ty.. prefixes that RunSql resolves.
  SqliteDatabaseTest() : path_(NewDatabase(folder_)), db_(path_) {
    // Row 4 has a NULL Amount and row 3 a time of day in its Date. Sums below skip the NULL, so
    // all four Amounts total 7.5 + 2 + 0.1 = 9.6.
    db_.ExecScript(
        "INSERT INTO ActivityTypes VALUES (1, 'Produksjon', 2);"
        "INSERT INTO Activities VALUES (10, 'Utvikling', 1, 1), (20, 'Møter', 1, 0);"
        "INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, CustomerRef, Date, Amount, TransType) "
        "VALUES"
        " (1, 101, 10, 5001, '2024-03-01', 7.5, 1), (2, 101, 20, NULL, '2024-03-04', 2, 1),"
        " (3, 102, 10, 5001, '2024-03-04 08:00', 0.1, 5), (4, 102, 10, 5002, '2024-04-02', NULL, 1);"
        "INSERT INTO c_Name VALUES (1, 'Kari Nordmann'), (2, 'Ola Nordmann');"
        "INSERT INTO dimensjon VALUES (1, 100, 'Hytte'), (1, 200, 'Brygge'), (1, 300, 'Kai'), (2, 200, "
        "'Avd');");
  }

  // A null start and a count of 0 give every row of the set, with C between fields and R between
  // rows.
  std::string Rows(const std::string& setName) { return db_.getString(setName, C, R, std::nullopt, 0); }

  TempFolder folder_;
  std::string path_;
  SqliteDatabase db_;
};

TEST_F(SqliteDatabaseTest, TheAdaptedLogShowsEachStatementAsSqliteRunsItWithItsValues) {
  std::vector<std::string> logged;
  // The callback gets each statement as SQLite receives it, followed by one "-- name = value" line
  // per bound value.
  db_.LogAdapted([&](const std::string& text) { logged.push_back(text); });
  ASSERT_TRUE(
      db_.RunSql("SELECT TOP 1 ISNULL(Amount, 0) AS Hours FROM ty..TransMain WHERE ActivitiesRef = 10 "
                 "AND Date = 'O''Neil'",
                 "tpr"))
      << db_.m_error();
  ASSERT_TRUE(db_.RunSql(
      "DECLARE @n int; SELECT @n = 101; SELECT ID FROM ty..TransMain WHERE tl_EmployeeRef = @n", "tpr"))
      << db_.m_error();
  ASSERT_EQ(logged.size(), 2u);
  // Traced: TOP 1 becomes LIMIT 1, ISNULL becomes IFNULL, and ty.. resolves to main. The literals
  // turn into ?1 and ?2, and the text compared with Date passes through velmoric_comparand. The
  // doubled quote in the bound text is shown the way SQL quotes it.
  EXPECT_EQ(logged[0],
            "SELECT IFNULL(Amount, 0) AS Hours FROM main.TransMain WHERE ActivitiesRef = ?1 AND Date = "
            "velmoric_comparand(Date, ?2) LIMIT 1\n-- ?1 = 10\n-- ?2 = 'O''Neil'");
  // A declared variable is bound under its own name, so its line shows @n rather than a number.
  EXPECT_NE(logged[1].find("\n-- @n = 101"), std::string::npos);

  // A statement the dialect refuses never reaches SQLite, so nothing is logged for it.
  EXPECT_FALSE(db_.RunSql("SELECT x FROM zz..Nowhere", "tpr"));
  EXPECT_EQ(logged.size(), 2u);
}

TEST_F(SqliteDatabaseTest, ResultSetOperations) {
  ASSERT_TRUE(
      db_.RunSql("SELECT ID, ActivitiesRef AS Activity, Amount, Date FROM ty..TransMain WHERE "
                 "tl_EmployeeRef = 101 ORDER BY ID",
                 "tpr"))
      << db_.m_error();
  // Employee 101 has rows 1 and 2.
  EXPECT_EQ(db_.Count("tpr"), 2);
  db_.MoveFirst("tpr");
  // Bookmarks count rows from 1, so the first row's bookmark is 1.
  EXPECT_EQ(db_.getBookmark("tpr"), runtime::Variant(int32_t{1}));
  // Amount 7.5 shows as "7,5" because numbers follow the regional setting in force, which writes a
  // decimal comma. The integral 2 keeps no fraction.
  EXPECT_EQ(Rows("tpr"),
            "1" + C + "10" + C + "7,5" + C + "2024-03-01" + R + "2" + C + "20" + C + "2" + C + "2024-03-04");
  // With a start bookmark, the last argument is how many rows to take: starting at 2 and taking 1
  // gives the second row only.
  EXPECT_EQ(db_.getString("tpr", ";", "|", runtime::Variant(int32_t{2}), 1), "2;20;2;2024-03-04");
  EXPECT_EQ(db_.getString("tpr", ";", "|", runtime::Variant(int32_t{1}), 1), "1;10;7,5;2024-03-01");
  // Start 3 is one past the two rows. That is allowed and gives empty text; a start one further
  // would raise.
  EXPECT_EQ(db_.getString("tpr", ";", "|", runtime::Variant(int32_t{3}), 0), "");

  std::vector<std::string> names;
  EXPECT_TRUE(db_.fieldsInRS("tpr", names));
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "Activity", "Amount", "Date"}));
  // Field names match without regard to case, so "amount" finds Amount.
  EXPECT_EQ(db_.getFieldInfo("amount", "tpr")->DataType, runtime::Variant("REAL"));
  EXPECT_EQ(db_.getFieldInfo("Date", "tpr")->DataType, runtime::Variant("TEXT"));
  // An unknown name gives an empty optional, not an error.
  EXPECT_FALSE(db_.getFieldInfo("NoSuchField", "tpr").has_value());

  db_.CloseRS("tpr");
  db_.CloseRS("tpr");  // harmless when not open
  // After CloseRS the name stands for nothing, so Count raises.
  EXPECT_THROW(db_.Count("tpr"), runtime::Error);
}

TEST_F(SqliteDatabaseTest, SetsLiveUnderTheirNamesSideBySide) {
  ASSERT_TRUE(db_.RunSql("SELECT Name FROM c..c_Name ORDER BY ID", "a"));
  ASSERT_TRUE(db_.RunSql("SELECT COUNT(*) AS n FROM ty..TransMain", "b"));
  EXPECT_EQ(Rows("a"), "Kari Nordmann" + R + "Ola Nordmann");
  EXPECT_EQ(Rows("b"), "4");
  // Running again under "a" replaces its rows, while "b" keeps its own.
  ASSERT_TRUE(db_.RunSql("SELECT Name FROM c..c_Name WHERE ID = 2", "a"));
  EXPECT_EQ(Rows("a"), "Ola Nordmann");
}

TEST_F(SqliteDatabaseTest, ComputedColumnsTellTheirTypeByTheirValues) {
  ASSERT_TRUE(
      db_.RunSql("SELECT ISNULL(SUM(tm.Amount),0) AS SumHours, 0, COUNT(*) AS n, MAX(NULL) AS Empty FROM "
                 "ty..TransMain AS tm",
                 "s"));
  std::vector<std::string> names;
  ASSERT_TRUE(db_.fieldsInRS("s", names));
  // A column without an alias is named by its expression text, so the literal 0 is named "0".
  EXPECT_EQ(names, (std::vector<std::string>{"SumHours", "0", "n", "Empty"}));
  // SUM over the REAL Amounts is REAL, and COUNT is INTEGER.
  EXPECT_EQ(db_.getFieldInfo("SumHours", "s")->DataType, runtime::Variant("REAL"));
  EXPECT_EQ(db_.getFieldInfo("n", "s")->DataType, runtime::Variant("INTEGER"));
  // MAX(NULL) holds only NULL, so there is no value to take a type from and no field info.
  EXPECT_FALSE(db_.getFieldInfo("Empty", "s").has_value());
  // SumHours is 7.5 + 2 + 0.1 = 9.6, with row 4's NULL skipped, and is written "9,6". The NULL in
  // Empty leaves nothing after the last C.
  EXPECT_EQ(Rows("s"), "9,6" + C + "0" + C + "4" + C);
}

TEST_F(SqliteDatabaseTest, ValuesAsText) {
  struct Case {
    const char* expression;
    std::string text;
  };
  // Each case runs alone as a one-column set. Reals are written with at most 15 significant
  // digits, so 0.1 + 0.2 gives 0,3, 1/3 stops after fifteen 3s, and an integral real drops its
  // fraction. A blob shows as hex digits, characters 6 and 7 come out as spaces, and 'a' + NULL is
  // NULL, giving empty text.
  const Case cases[] = {
      {"NULL", ""},
      {"7.0", "7"},
      {"7.5", "7,5"},
      {"0.1 + 0.2", "0,3"},
      {"1.0 / 3", "0,333333333333333"},
      {"123456789012", "123456789012"},
      {"-42", "-42"},
      {"'a' || char(6) || 'b' || char(7) || 'c'", "a b c"},
      {"'Blåbær;Æ|Ø'", "Blåbær;Æ|Ø"},
      {"x'00FF'", "00FF"},
      {"'a' + NULL", ""},
  };
  for (const Case& c : cases) {
    // Reusing the name "v" replaces the previous case's rows.
    ASSERT_TRUE(db_.RunSql(std::string("SELECT ") + c.expression + " AS v", "v")) << db_.m_error();
    EXPECT_EQ(Rows("v"), c.text) << c.expression;
  }
  ASSERT_TRUE(db_.RunSql("SELECT 'a;b|c' AS v, 1.5 AS w", "v"));
  // A separator inside a value's text becomes a space: with ";" and "|" as separators, 'a;b|c'
  // reads "a b c".
  EXPECT_EQ(db_.getString("v", ";", "|", std::nullopt, 0), "a b c;1,5");
  // With "," as field separator the ";" stays, but the decimal comma of 1,5 becomes a space.
  EXPECT_EQ(db_.getString("v", ",", "|", std::nullopt, 0), "a;b c,1 5");
  ASSERT_TRUE(db_.RunSql("SELECT 7.5 AS v", "v"));
  // The regional setting is process-wide, so it is saved and restored to keep the other tests on
  // the default.
  const runtime::RegionalSettings saved = runtime::Regional();
  runtime::SetRegional(*runtime::RegionalByName("en-US"));
  EXPECT_EQ(Rows("v"), "7.5");
  runtime::SetRegional(saved);
}

TEST_F(SqliteDatabaseTest, FailingStatementsReturnFalseWithTheReason) {
  struct Case {
    std::string sql;
    const char* reason;
  };
  // The NUL case is built with its length of 36 so the NUL after "SELECT 1" stays in the string;
  // it is the 9th character, counting from 1. The CHECK case fails because the stored day does not
  // exist in its month.
  const Case cases[] = {
      {"SELECT * FROM ty..NoSuchTable", "no such table: main.NoSuchTable"},
      {std::string("SELECT 1\0; DELETE FROM ty..TransMain", 36),
       "The statement holds a NUL character (at position 9); nothing after it would run."},
      {"SELEKT 1",
       "SELEKT statements are not supported: only SELECT, INSERT, UPDATE, DELETE, DECLARE and SET."},
      {"SELECT * FROM zz..TransMain", "Unknown database \"zz\" in \"zz..TransMain\"."},
      {"INSERT INTO ty..TransMain (ID, Date) VALUES (9, '2024-02-30')",
       "CHECK constraint failed: date(julianday(Date)) IS substr(Date, 1, 10)"},
      {"SELECT 1; SELECT 2",
       "A batch can hold only one statement besides DECLARE and SELECT @variable = value."},
      {"SELECT @x", "Must declare the scalar variable \"@x\"."},
      {"SELECT :x", "The statement holds the parameter \":x\", which has no value."},
      // SQLite gives :x the number of the ?1 that a compared value after it becomes.
      {"SELECT ID FROM ty..TransMain WHERE ID = :x AND tl_EmployeeRef = 101",
       "The statement holds the parameter \":x\", which has no value."},
      {"", "There is no statement to run."},
  };
  for (const Case& c : cases) {
    // Each case starts from an open set "s", so the test can show that a failure closes it.
    ASSERT_TRUE(db_.RunSql("SELECT 1", "s"));
    EXPECT_FALSE(db_.RunSql(c.sql, "s")) << c.sql;
    EXPECT_EQ(db_.m_error(), c.reason) << c.sql;
    // The name no longer stands for the earlier result.
    EXPECT_THROW(db_.Count("s"), runtime::Error) << c.sql;
  }
  EXPECT_TRUE(db_.RunSql("SELECT 1", "s"));
  // A success does not clear m_error.
  EXPECT_EQ(db_.m_error(), "There is no statement to run.");  // the reason of the last failure stays
}

TEST_F(SqliteDatabaseTest, CallsOnASetThatIsNotOpenRaise) {
  // Gives the Description of the runtime::Error the call raises, or "no error" when it raises
  // none.
  const auto describes = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const runtime::Error& e) {
      return e.Description();
    }
    return std::string("no error");
  };
  const std::string expected = "The result set \"tpr\" is not open.";
  EXPECT_EQ(describes([&] { db_.getString("tpr", C, R, std::nullopt, 0); }), expected);
  EXPECT_EQ(describes([&] { db_.MoveFirst("tpr"); }), expected);
  EXPECT_EQ(describes([&] { db_.getBookmark("tpr"); }), expected);
  EXPECT_EQ(describes([&] { db_.Count("tpr"); }), expected);
  EXPECT_EQ(describes([&] { db_.getFieldInfo("ID", "tpr"); }), expected);
  std::vector<std::string> names{"kept"};
  // fieldsInRS reports the same problem by returning false and setting m_error, and leaves the
  // vector as it was.
  EXPECT_FALSE(db_.fieldsInRS("tpr", names));
  EXPECT_EQ(db_.m_error(), expected);
  EXPECT_EQ(names, std::vector<std::string>{"kept"});

  ASSERT_TRUE(db_.RunSql("SELECT 1 AS a", "one"));
  // Valid starts run from 1 to Count + 1. A one-row set allows 1 and 2, so 3 and 0 raise.
  EXPECT_EQ(describes([&] { db_.getString("one", C, R, runtime::Variant(int32_t{3}), 0); }),
            "The start 3 lies outside the rows of \"one\" (1 to 2).");
  EXPECT_EQ(describes([&] { db_.getString("one", C, R, runtime::Variant(int32_t{0}), 0); }),
            "The start 0 lies outside the rows of \"one\" (1 to 2).");
}

TEST_F(SqliteDatabaseTest, EmptyResultStillNamesItsFields) {
  ASSERT_TRUE(db_.RunSql("SELECT ID, Amount FROM ty..TransMain WHERE 1 = 0", "e"));
  db_.MoveFirst("e");
  EXPECT_EQ(db_.Count("e"), 0);
  // Feeding the empty set's own bookmark and count back in gives empty text rather than raising.
  EXPECT_EQ(db_.getString("e", C, R, db_.getBookmark("e"), db_.Count("e")), "");
  std::vector<std::string> names;
  EXPECT_TRUE(db_.fieldsInRS("e", names));
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "Amount"}));
  // With no rows the type cannot come from values, yet the table column's type is still reported.
  EXPECT_EQ(db_.getFieldInfo("ID", "e")->DataType, runtime::Variant("INTEGER"));
}

TEST_F(SqliteDatabaseTest, WritesRunAsStatementsWithoutRows) {
  ASSERT_TRUE(
      db_.RunSql("insert into ty..TransMainDetails(ID,TransMainRef,Comments) values(1,3,'Fin dag')", "ta"));
  // A write leaves a set with no rows.
  EXPECT_EQ(db_.Count("ta"), 0);
  ASSERT_TRUE(db_.RunSql("update ty..TransMainDetails set Comments = 'Lang dag' where TransMainRef=3", "ta"));
  ASSERT_TRUE(db_.RunSql("select comments from ty..TransMainDetails where TransMainRef=3", "ta1"));
  EXPECT_EQ(Rows("ta1"), "Lang dag");
}

TEST_F(SqliteDatabaseTest, SameStatementWithOtherValuesGivesItsOwnRows) {
  // The second run reuses the first one's prepared statement with other values.
  for (const auto& [employee, hours] :
       std::vector<std::pair<int, std::string>>{{101, "9,5"}, {102, "0,1"}, {103, ""}}) {
    const std::string sql =
        "SELECT SUM(tm.Amount) AS SumHours FROM ty..TransMain AS tm WHERE tm.tl_EmployeeRef = " +
        std::to_string(employee) + " AND DATEPART(YEAR, tm.Date) = 2024 AND DATEPART(MONTH, tm.Date) = 3";
    // Each run must show only its own rows. Employee 101 has 7.5 + 2 = 9.5 in month 3. Employee
    // 102 has only row 3 there, since row 4 falls in month 4. Employee 103 has no rows, so SUM is
    // NULL and the text is empty.
    ASSERT_TRUE(db_.RunSql(sql, "s")) << db_.m_error();
    EXPECT_EQ(Rows("s"), hours) << employee;
  }
}

TEST_F(SqliteDatabaseTest, TextComparesWithoutRegardToCase) {
  // The compare ignores case, so the upper-case text still finds row 1.
  ASSERT_TRUE(db_.RunSql("SELECT ID FROM c..c_Name WHERE Name = 'KARI nordmann'", "s"));
  EXPECT_EQ(Rows("s"), "1");
}

TEST_F(SqliteDatabaseTest, ProjectReportBatchBindsItsVariables) {
  // The batch declares two variables, assigns each with SELECT @v = value, then runs one query.
  // Quoted aliases become column names exactly as written.
  ASSERT_TRUE(
      db_.RunSql("DECLARE @PosjektFra numeric;DECLARE @PosjektTil numeric; SELECT @PosjektFra = 150; "
                 "SELECT @PosjektTil = 300; select d.DimTall as 'Prosject Nr', d.Navn    as 'Project Name', "
                 "'FORMULA1'as 'FORMULA1' from y..dimensjon as d where d.DimType=1 and (d.DimTall between "
                 "@PosjektFra and @PosjektTil) order by d.DimTall asc ",
                 "_getlist"))
      << db_.m_error();
  std::vector<std::string> names;
  ASSERT_TRUE(db_.fieldsInRS("_getlist", names));
  EXPECT_EQ(names, (std::vector<std::string>{"Prosject Nr", "Project Name", "FORMULA1"}));
  // The DimType 1 rows are 100, 200 and 300. BETWEEN 150 and 300 keeps 200 and 300, both ends
  // included, and the literal 'FORMULA1' fills every row.
  EXPECT_EQ(Rows("_getlist"), "200" + C + "Brygge" + C + "FORMULA1" + R + "300" + C + "Kai" + C + "FORMULA1");
  // An assignment whose value is an expression rather than a single value makes the batch fail.
  EXPECT_FALSE(db_.RunSql("DECLARE @PosjektFra numeric; SELECT @PosjektFra = 1 or 1=1; select @PosjektFra",
                          "_getlist"));
}

// SQLite numbers a named parameter after the largest number so far, so a variable that stands before a
// compared literal would share its number with it.
TEST_F(SqliteDatabaseTest, VariablesBeforeComparedValuesKeepTheirOwnValues) {
  ASSERT_TRUE(
      db_.RunSql("DECLARE @Fra numeric;DECLARE @Til numeric; SELECT @Fra = 150; SELECT @Til = 300; "
                 "select d.DimTall as 'Nr' from y..dimensjon as d where (d.DimTall between @Fra and "
                 "@Til) and d.DimType = 1 order by d.DimTall",
                 "s"))
      << db_.m_error();
  // Getting both 200 and 300 shows that each variable kept its own value.
  EXPECT_EQ(Rows("s"), "200" + R + "300");
}

TEST_F(SqliteDatabaseTest, GetSqlGivesTheFirstValueOrTheDefault) {
  const runtime::Variant def("none");
  // The column is looked up by name without regard to case, and the first row's value comes back:
  // row 1's 7.5.
  EXPECT_EQ(db_.GetSql("select [Amount] as it from ty..TransMain", "it", def), runtime::Variant(7.5));
  EXPECT_EQ(db_.GetSql("select Name as it from c..c_Name where ID = 2", "IT", def),
            runtime::Variant("Ola Nordmann"));
  // A count that fits in 32 bits comes back as int32. 5000000000 does not fit, so it comes back as
  // a double.
  EXPECT_EQ(db_.GetSql("select count(*) as it from ty..TransMain", "it", def), runtime::Variant(int32_t{4}));
  EXPECT_EQ(db_.GetSql("select 5000000000 as it", "it", def), runtime::Variant(5000000000.0));
  // A NULL value and a missing row both give the default.
  EXPECT_EQ(db_.GetSql("select Amount as it from ty..TransMain where ID = 4", "it", def), def);
  EXPECT_EQ(db_.GetSql("select Amount as it from ty..TransMain where ID = 99", "it", def), def);
  try {
    // Asking for a column the query lacks raises.
    db_.GetSql("select Amount as it from ty..TransMain", "Amount", def);
    ADD_FAILURE();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.Description(), "The query has no column \"Amount\".");
  }
  try {
    db_.GetSql("select [Nothing] as it from ty..TransMain", "it", def);
    ADD_FAILURE();
  } catch (const runtime::Error& e) {
    // A SQL error raises with SQLite's message, which is also left in m_error.
    EXPECT_EQ(e.Description(), "no such column: Nothing");
    EXPECT_EQ(db_.m_error(), "no such column: Nothing");
  }
}

TEST_F(SqliteDatabaseTest, ExecuteHandsBackTheResolvedNames) {
  std::string sql = "select top 1 * from ty..sysfiles";
  // Execute returns the name of the set it opened and rewrites sql in place with each prefix
  // resolved, here ty to main.
  const std::string setName = db_.Execute(sql);
  EXPECT_EQ(sql, "select top 1 * from main..sysfiles");
  // The sysfiles view gives one row: 0, the schema name main and the file's path.
  EXPECT_EQ(db_.getString(setName, ";", "|", std::nullopt, 0), "0;main;" + path_);
  db_.CloseRS(setName);
  std::string bad = "select * from ty..NoSuchTable";
  EXPECT_THROW(db_.Execute(bad), runtime::Error);
}

TEST_F(SqliteDatabaseTest, SchemaInfoListsTablesAndViews) {
  // schemaInfo returns the name of a set it opens; with argument 20 the set lists tables and
  // views.
  const std::string setName = db_.schemaInfo(20);
  std::vector<std::string> names;
  ASSERT_TRUE(db_.fieldsInRS(setName, names));
  EXPECT_EQ(names, (std::vector<std::string>{"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}));
  const std::string rows = db_.getString(setName, ";", "|", std::nullopt, 0);
  EXPECT_NE(rows.find("main;;TransMain;TABLE"), std::string::npos) << rows;
  EXPECT_NE(rows.find("main;;sysfiles;VIEW"), std::string::npos) << rows;
  // With argument 4 it raises.
  EXPECT_THROW(db_.schemaInfo(4), runtime::Error);
}

// What SQLite does not call read-only is refused before it runs, also what writes another file than the
// database (VACUUM INTO).
TEST(SqliteDatabaseOpenTest, ReadOnlyRefusesWritesAndReads) {
  TempFolder folder;
  const std::string path = NewDatabase(folder);
  const std::string copy = folder.File("copy.db");
  DatabaseOptions options;
  options.readOnly = true;
  // writeRefusal is the message m_error carries when a write is refused.
  options.writeRefusal = "refused";
  SqliteDatabase db(path, options);
  EXPECT_FALSE(db.RunSql("INSERT INTO c..c_Name VALUES (1, 'x')", "s"));
  EXPECT_EQ(db.m_error(), "refused");
  // SQLite's own statements, sent unchanged, meet the same refusal.
  for (const std::string& sql :
       std::vector<std::string>{"VACUUM INTO '" + copy + "'", "CREATE TABLE x (a)"}) {
    SCOPED_TRACE(sql);
    NoRows rows;
    // StreamNativeSql sends SQLite's own text unchanged and streams its rows into the sink.
    EXPECT_FALSE(db.StreamNativeSql(sql, rows));
    EXPECT_EQ(db.m_error(), "refused");
  }
  // The refused VACUUM INTO made no copy.
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Reads still run on a read-only connection.
  EXPECT_TRUE(db.RunSql("SELECT COUNT(*) FROM c..c_Name", "s"));
  NoRows rows;
  EXPECT_TRUE(db.StreamNativeSql("PRAGMA user_version", rows));
}

// Read-only means read-only by SQLite's authorizer, whatever a statement's form: setting pragmas, ATTACH and
// DETACH, and functions that reading has no need of are refused, with what allows them; what reads runs, the
// program's own catalogue statements and the numeric guard's checks among it.
TEST(SqliteDatabaseOpenTest, ReadOnlyRunsWhatReadsAndRefusesTheRest) {
  TempFolder folder;
  const std::string path = NewDatabase(folder);
  const std::string other = NewDatabase(folder, "other.db");
  {
    // The writer fills the file in its own scope, so its connection is closed before the read-only
    // one opens.
    SqliteDatabase writer(path);
    writer.ExecScript(
        "INSERT INTO c_Name VALUES (1, 'Kari Nordmann');"
        "INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, Date, Amount, TransType) VALUES"
        " (1, 101, 10, '2024-03-01', 7.5, 1), (2, 102, 10, '2024-03-04', 2, 1);");
  }
  DatabaseOptions options;
  options.readOnly = true;
  options.writeRefusal = "refused";
  // readOnlyHint ends each refusal: the reason, then "; the database is open read-only, and ",
  // then the hint.
  options.readOnlyHint = "the hint allows it";
  SqliteDatabase db(path, options);
  db.BeginSnapshot();
  const std::string refused = "; the database is open read-only, and the hint allows it.";
  struct Refusal {
    std::string sql;
    std::string reason;
  };
  const Refusal refusals[] = {
      {"PRAGMA writable_schema=1", "PRAGMA writable_schema = 1 sets a value"},
      {"PRAGMA temp_store_directory='" + folder.File("") + "'", "PRAGMA temp_store_directory = "},
      {"PRAGMA main.user_version = 5", "PRAGMA user_version = 5 sets a value"},
      {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode = DELETE sets a value"},
      {"PRAGMA optimize", "PRAGMA optimize does more than read"},
      {"PRAGMA wal_checkpoint", "PRAGMA wal_checkpoint does more than read"},
      {"PRAGMA shrink_memory", "PRAGMA shrink_memory does more than read"},
      {"ATTACH DATABASE '" + other + "' AS x", "ATTACH opens another database file"},
      {"DETACH DATABASE main", "DETACH closes a database file"},
      {"SELECT fts3_tokenizer('simple')", "The function fts3_tokenizer() is not one that reading needs"},
      {"SELECT fts3_tokenizer('zz', fts3_tokenizer('simple'))", "The function fts3_tokenizer()"},
      {"SELECT load_extension('libm.so.6')", "The function load_extension()"},
      {"SELECT Name FROM c_Name WHERE zeroblob(1000000000) IS NULL", "The function zeroblob()"},
      {"SELECT last_insert_rowid()", "The function last_insert_rowid()"},
      {"SELECT sqlite_compileoption_get(0)", "The function sqlite_compileoption_get()"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.sql);
    NoRows rows;
    EXPECT_FALSE(db.StreamNativeSql(refusal.sql, rows));
    // rfind with position 0 checks that m_error starts with the expected reason, since some
    // reasons here are only the start of the full text.
    EXPECT_EQ(db.m_error().rfind(refusal.reason, 0), 0u) << db.m_error();
    EXPECT_NE(db.m_error().find(refused), std::string::npos) << db.m_error();
  }
  // The statement pipeline takes a function it does not know as it stands: the same refusal.
  EXPECT_FALSE(db.RunSql("SELECT fts3_tokenizer('simple') AS p", "s"));
  // The whole message is the reason followed by the read-only suffix.
  EXPECT_EQ(db.m_error(), "The function fts3_tokenizer() is not one that reading needs" + refused);

  const std::string runs[] = {
      "PRAGMA table_info(TransMain)",
      "PRAGMA user_version",
      "PRAGMA integrity_check",
      "SELECT * FROM pragma_index_list('TransMain')",
      "SELECT name FROM pragma_database_list",
      "SELECT * FROM sysfiles",
      "SELECT count(*), sum(Amount), total(Amount), avg(Amount), min(Date), max(Date), group_concat(ID) "
      "FROM TransMain",
      "SELECT upper(Name), lower(Name), length(Name), substr(Name, 1, 2), replace(Name, 'a', 'e'), "
      "trim(Name), "
      "ltrim(Name), rtrim(Name), instr(Name, 'a'), coalesce(NULL, Name), ifnull(NULL, 1), nullif(1, 2), "
      "iif(ID = 1, 'y', 'n'), typeof(Name), abs(-1), round(2.567, 1), printf('%05d', ID), hex(Name), "
      "quote(Name), unicode(Name), char(75), likely(ID = 1) FROM c_Name",
      "SELECT date('2024-03-01', '+1 day'), strftime('%Y', '2024-03-01'), julianday('2024-03-01'), "
      "datetime('2024-03-01 08:00'), time('12:00'), unixepoch('2024-03-01')",
      "SELECT ID, row_number() OVER (ORDER BY ID), rank() OVER (ORDER BY Amount), "
      "lag(Amount) OVER (ORDER BY ID) FROM TransMain WHERE Date LIKE '2024%' AND Date GLOB '2024*'",
      "SELECT sqlite_version()",
  };
  for (const std::string& sql : runs) {
    NoRows rows;
    EXPECT_TRUE(db.StreamNativeSql(sql, rows)) << sql << ": " << db.m_error();
  }
  // The pipeline's own translations: ISNULL, LEN, TOP, a number compared with a text.
  ASSERT_TRUE(
      db.RunSql("SELECT TOP 1 ISNULL(tm.Amount, 0) AS h, LEN(n.Name) AS l FROM ty..TransMain AS tm, "
                "c..c_Name AS n WHERE tm.tl_EmployeeRef = '101' AND DATEPART(YEAR, tm.Date) = 2024",
                "s"))
      << db.m_error();
  // TOP 1 keeps the first pairing, with Amount 7.5, and LEN of the one name gives 13. The text
  // '101' matched the number 101.
  EXPECT_EQ(db.getString("s", ";", "|", std::nullopt, 0), "7,5;13");
  // No journal file beside the database shows that nothing was written.
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

// With --write the settings are the user's, within SQLite's defences: no FTS3 tokenizer by its address, no
// extensions.
TEST(SqliteDatabaseOpenTest, AWritableConnectionSetsPragmasWithinSqlitesDefences) {
  TempFolder folder;
  const std::string path = NewDatabase(folder);
  SqliteDatabase db(path);
  NoRows rows;
  EXPECT_TRUE(db.StreamNativeSql("PRAGMA user_version = 5", rows)) << db.m_error();
  EXPECT_FALSE(db.StreamNativeSql("SELECT fts3_tokenizer('zz', fts3_tokenizer('simple'))", rows));
  EXPECT_FALSE(db.StreamNativeSql("SELECT load_extension('libm.so.6')", rows));
  // These refusals come from SQLite as "not authorized", not as the read-only text.
  EXPECT_NE(db.m_error().find("not authorized"), std::string::npos) << db.m_error();
}

TEST(SqliteDatabaseOpenTest, MissingFileIsCreatedOnlyWhenAsked) {
  TempFolder folder;
  const std::string path = folder.File("new.db");
  // Without create, a missing file raises.
  EXPECT_THROW(SqliteDatabase db(path), runtime::Error);
  DatabaseOptions readOnly;
  readOnly.readOnly = true;
  readOnly.create = true;
  // Read-only together with create raises as well.
  EXPECT_THROW(SqliteDatabase db(path, readOnly), runtime::Error);
  DatabaseOptions create;
  create.create = true;
  SqliteDatabase db(path, create);
  // With create alone, the file is made.
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SqliteDatabaseOpenTest, PrefixesResolveToAttachedFiles) {
  TempFolder folder;
  const std::string main = NewDatabase(folder, "main.db");
  const std::string hours = NewDatabase(folder, "hours.db");
  {
    SqliteDatabase h(hours);
    h.ExecScript("INSERT INTO TransMain (ID, Date, Amount) VALUES (1, '2024-01-02', 3.5)");
    SqliteDatabase m(main);
    m.ExecScript("INSERT INTO c_Name VALUES (1, 'Main')");
  }
  DatabaseOptions options;
  options.readOnly = true;
  // Attachments map prefixes to files, and two prefixes may name the same file. c.. still reads
  // the main file.
  options.attachments = {{"ty", hours}, {"ty2", hours}};
  SqliteDatabase db(main, options);
  ASSERT_TRUE(db.RunSql("SELECT tm.Amount, (SELECT Name FROM c..c_Name) AS n FROM ty..TransMain AS tm", "s"))
      << db.m_error();
  EXPECT_EQ(db.getString("s", ";", "|", std::nullopt, 0), "3,5;Main");
  ASSERT_TRUE(db.RunSql("SELECT COUNT(*) FROM ty2..TransMain", "s"));
  EXPECT_EQ(db.getString("s", ";", "|", std::nullopt, 0), "1");
  EXPECT_FALSE(db.RunSql("DELETE FROM ty..TransMain", "s"));  // attached files open read-only too
  std::string sql = "select top 1 * from TY2..sysfiles";
  db.CloseRS(db.Execute(sql));
  // TY2 names the same file as ty, and the rewritten text uses ty.
  EXPECT_EQ(sql, "select top 1 * from ty..sysfiles");

  DatabaseOptions bad;
  bad.attachments = {{"x y", hours}};
  // A prefix containing a space raises, and so does a file in a folder that does not exist.
  EXPECT_THROW(SqliteDatabase(main, bad), runtime::Error);
  bad.attachments = {{"ty", folder.File("missing/none.db")}};
  EXPECT_THROW(SqliteDatabase(main, bad), runtime::Error);
}

}  // namespace
}  // namespace velmoric::sqlite
