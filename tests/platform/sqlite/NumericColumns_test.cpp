#include "sqlite/NumericColumns.h"

#include <gtest/gtest.h>

#include "TempDatabase.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric::sqlite {
namespace {

using testing_support::NewDatabase;
using testing_support::TempFolder;

TEST(NumericConversionFailureTest, TextsConvertAsSqlServerConvertsThemIntoTheColumnsType) {
  struct Case {
    std::string value;
    bool isBlob;
    bool decimal;
    std::string failure;
  };
  const Case cases[] = {
      {"7.5", false, true, ""},
      {" -7.5 ", false, true, ""},
      {"+.5", false, true, ""},
      {"12", false, true, ""},
      {"abc", false, true, "Error converting data type varchar to numeric."},
      {"7,5", false, true, "Error converting data type varchar to numeric."},
      {"1e3", false, true, "Error converting data type varchar to numeric."},
      {"", false, true, "Error converting data type varchar to numeric."},
      {".", false, true, "Error converting data type varchar to numeric."},
      {"5", false, false, ""},
      {" -12 ", false, false, ""},
      {"", false, false, ""},  // SQL Server's int takes an empty text as 0
      {"abc", false, false, "Conversion failed when converting the varchar value 'abc' to data type int."},
      {"7.5", false, false, "Conversion failed when converting the varchar value '7.5' to data type int."},
      {"99999999999", false, false,
       "The conversion of the varchar value '99999999999' overflowed an int column."},
      {"ab", true, true, "Error converting data type varbinary to numeric."},
      {"\x01\xff", true, false,
       "Conversion failed when converting the varbinary value 0x01FF to data type int."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumericConversionFailure(c.value, c.isBlob, c.decimal), c.failure);
  }
}

// Transactions with a value that SQL Server's typed column could not hold, read in a snapshot.
class NumericColumnsTest : public testing::Test {
 protected:
  NumericColumnsTest() : path_(NewDatabase(folder_)) {
    SqliteDatabase writer(path_);
    writer.ExecScript(
        "INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, Date, Amount, TransType) VALUES"
        " (1, 101, 10, '2024-03-01', 7.5, 1), (2, 101, 10, '2024-03-02', 'abc', 1),"
        " (3, 102, 10, '2024-03-03', 2, x'05'), (4, 102, 'a1', '2024-03-04', 1, 1);");
    DatabaseOptions options;
    options.readOnly = true;
    db_ = std::make_unique<SqliteDatabase>(path_, options);
    db_->BeginSnapshot();
  }

  TempFolder folder_;
  std::string path_;
  std::unique_ptr<SqliteDatabase> db_;
};

TEST_F(NumericColumnsTest, AStatementReadingAColumnWithSuchAValueFailsEveryTimeWithTheConversionError) {
  for (int run = 0; run < 2; ++run) {
    EXPECT_FALSE(db_->RunSql("SELECT SUM(Amount) AS s FROM ty..TransMain WHERE tl_EmployeeRef = 101", "s"));
    EXPECT_EQ(db_->m_error(), "Error converting data type varchar to numeric. (TransMain.Amount: 'abc')");
  }
  EXPECT_FALSE(db_->RunSql("SELECT ID FROM ty..TransMain WHERE ISNULL(TransType, 0) <> 5", "s"));
  EXPECT_EQ(db_->m_error(),
            "Conversion failed when converting the varbinary value 0x05 to data type int. "
            "(TransMain.TransType: 0x05)");
  // A column that leads an index is found by a seek.
  EXPECT_FALSE(db_->RunSql("SELECT tm.ActivitiesRef FROM ty..TransMain AS tm", "s"));
  EXPECT_EQ(db_->m_error(),
            "Conversion failed when converting the varchar value 'a1' to data type int. "
            "(TransMain.ActivitiesRef: 'a1')");
}

TEST_F(NumericColumnsTest, StatementsThatDoNotReadSuchAColumnRunAsBefore) {
  ASSERT_TRUE(db_->RunSql("SELECT COUNT(*) AS n, SUM(tl_EmployeeRef) AS e FROM ty..TransMain", "s"))
      << db_->m_error();
  EXPECT_EQ(db_->getString("s", ";", "|", std::nullopt, 0), "4;406");
  ASSERT_TRUE(db_->RunSql("SELECT 1 FROM ty..TransMain WHERE 1=0", "s")) << db_->m_error();
}

// A table large enough to be checked in ranges of row ids, on two connections where the file allows it: the
// failure named is the first value in the table's order, on one connection or two, in rollback or WAL mode.
TEST(NumericColumnsRangesTest, TheFirstValueInTheTablesOrderIsNamedWhateverReadsIt) {
  TempFolder folder;
  for (const char* mode : {"DELETE", "WAL"}) {
    SCOPED_TRACE(mode);
    const std::string path = NewDatabase(folder, std::string("ranges-") + mode + ".db");
    {
      SqliteDatabase writer(path);
      std::string sql = std::string("PRAGMA journal_mode = ") + mode + "; BEGIN;";
      for (int id = 1; id <= 2000; ++id) {
        const std::string amount = id == 1700 ? "'late'" : id == 600 ? "'early'" : "1.5";
        const std::string type = id == 1999 ? "'x'" : "1";
        sql += "INSERT INTO TransMain (ID, tl_EmployeeRef, ActivitiesRef, Date, Amount, TransType) VALUES (" +
               std::to_string(id) + ", 101, 10, '2024-03-01', " + amount + ", " + type + ");";
      }
      writer.ExecScript(sql + "COMMIT;");
    }
    DatabaseOptions readOnly;
    readOnly.readOnly = true;
    for (const bool onlyReads : {true, false}) {
      SCOPED_TRACE(onlyReads ? "read-only" : "read-write");
      SqliteDatabase db(path, onlyReads ? readOnly : DatabaseOptions{});
      db.BeginSnapshot();
      EXPECT_FALSE(db.RunSql("SELECT SUM(Amount) AS s FROM ty..TransMain", "s"));
      EXPECT_EQ(db.m_error(), "Error converting data type varchar to numeric. (TransMain.Amount: 'early')");
      EXPECT_FALSE(db.RunSql("SELECT COUNT(*) AS n FROM ty..TransMain WHERE TransType = 1", "s"));
      EXPECT_EQ(db.m_error(),
                "Conversion failed when converting the varchar value 'x' to data type int. "
                "(TransMain.TransType: 'x')");
      ASSERT_TRUE(db.RunSql("SELECT COUNT(*) AS n FROM ty..TransMain WHERE tl_EmployeeRef = 101", "s"))
          << db.m_error();
      EXPECT_EQ(db.getString("s", ";", "|", std::nullopt, 0), "2000");
    }
  }
}

// A number held as text (a column without a declared type keeps it so) counts as the number.
TEST(NumericColumnsTextTest, ANumberHeldAsTextCountsAsTheNumber) {
  TempFolder folder;
  const std::string path = folder.File("own.db");
  {
    DatabaseOptions create;
    create.create = true;
    SqliteDatabase writer(path, create);
    writer.ExecScript(
        "CREATE TABLE TransMain (ID, tl_EmployeeRef, Amount, TransType);"
        "INSERT INTO TransMain VALUES (1, '101', '7.5', ' 1 '), (2, 101, ' 2 ', NULL);");
  }
  DatabaseOptions options;
  options.readOnly = true;
  SqliteDatabase db(path, options);
  db.BeginSnapshot();
  ASSERT_TRUE(db.RunSql("SELECT SUM(Amount) AS s FROM ty..TransMain WHERE ISNULL(TransType, 0) <> 5", "s"))
      << db.m_error();
  EXPECT_EQ(db.getString("s", ";", "|", std::nullopt, 0), "9,5");
}

TEST(AffinityTest, TheDeclaredTypeGivesSqlitesAffinityByItsRulesInTheirOrder) {
  const std::pair<const char*, Affinity> cases[] = {
      {"INTEGER", Affinity::Integer},
      {"bigint", Affinity::Integer},
      {"CHARINT", Affinity::Integer},
      {"FLOATING POINT", Affinity::Integer},  // "INT" comes first
      {"TEXT", Affinity::Text},
      {"varchar(20)", Affinity::Text},
      {"NCLOB", Affinity::Text},
      {"", Affinity::Blob},
      {"BLOB", Affinity::Blob},
      {"REAL", Affinity::Real},
      {"DOUBLE PRECISION", Affinity::Real},
      {"NUMERIC", Affinity::Numeric},
      {"DECIMAL(10,5)", Affinity::Numeric},
      {"STRING", Affinity::Numeric},
      {"BOOLEAN", Affinity::Numeric},
  };
  for (const auto& [type, affinity] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(AffinityOf(type), affinity);
  }
}

// The refusal of the tables, "" for none.
std::string RefusalOf(SqliteDatabase& db, const std::vector<std::string>& tables) {
  try {
    db.RequireNumbersStoredAsNumbers(tables);
    return "";
  } catch (const runtime::Error& e) {
    return e.Description();
  }
}

// Tables as sqlite3's .import makes them, and others: a run reading numbers held as text where the statements
// compare, join and group numbers is refused before any statement runs; a column whose type is numeric, or
// that holds no text, is not.
TEST(NumbersAsTextTest, ARunOverNumbersHeldAsTextIsRefusedNamingTableColumnAndFile) {
  TempFolder folder;
  const std::string main = folder.File("imported.db");
  const std::string other = folder.File("customers.db");
  {
    DatabaseOptions create;
    create.create = true;
    SqliteDatabase writer(main, create);
    writer.ExecScript(
        "CREATE TABLE TransMain (ID INTEGER PRIMARY KEY, tl_EmployeeRef TEXT, ActivitiesRef TEXT,"
        " CustomerRef, OrderRef INTEGER, Date TEXT, Amount TEXT, TransType TEXT);"
        "INSERT INTO TransMain VALUES (1, NULL, NULL, 10001, '5001', '2024-03-01', NULL, NULL),"
        " (2, NULL, NULL, 10002, '', '2024-03-02', NULL, NULL);"
        // Every number column declared TEXT, but nothing in them: nothing is compared as text.
        "CREATE TABLE Activities (ActivityID TEXT, ActivityName TEXT, ActivityType TEXT, ToInvoice TEXT);"
        "INSERT INTO Activities VALUES (NULL, 'Rådgivning', NULL, NULL);"
        // Names are texts, and are meant to be.
        "CREATE TABLE c_Name (ID TEXT, Name TEXT); INSERT INTO c_Name VALUES ('1', 'Kari');"
        "CREATE TABLE ActivityTypes (ActivityType TEXT, Name TEXT, Statistic TEXT);"
        "INSERT INTO ActivityTypes VALUES (1, 'Tid', 2), (2, 'Annet', '1');");
    SqliteDatabase customers(other, create);
    customers.ExecScript(
        "CREATE TABLE DEBITOR (Kontonr VARCHAR(10), NameID INTEGER); INSERT INTO DEBITOR VALUES (1001, 1);");
  }
  DatabaseOptions options;
  options.readOnly = true;
  options.attachments = {{"c", other}};
  SqliteDatabase db(main, options);
  db.BeginSnapshot();
  const struct {
    const char* table;
    std::string refusal;  // its start; "" for none
  } cases[] = {
      {"ty..TransMain", ""},  // declared without a type, or numeric: no text left as text
      {"t..Activities", ""},
      {"c..c_Name", ""},
      {"t..ActivityTypes", "ActivityTypes.ActivityType in \"" + main +
                               "\" is declared as TEXT and holds its numbers as text ('1'): "},
      {"c..DEBITOR", "DEBITOR.Kontonr in \"" + other +
                         "\" is declared as VARCHAR(10) and holds its numbers as text ('1001'): "},
      {"c..ORDRE", ""},  // not there: the tables the run needs are required elsewhere
  };
  for (int twice = 0; twice < 2; ++twice) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.table);
      const std::string refusal = RefusalOf(db, {c.table});
      EXPECT_EQ(refusal.substr(0, c.refusal.size()), c.refusal);
      EXPECT_EQ(refusal.empty(), c.refusal.empty()) << refusal;
      if (!refusal.empty()) {
        EXPECT_NE(refusal.find("`velmoric demo-db NEW.db --schema-only`"), std::string::npos);
      }
    }
  }
  std::vector<std::string> log;
  db.LogAdapted([&](const std::string& text) { log.push_back(text); });
  EXPECT_THROW(db.RequireNumbersStoredAsNumbers({"ty..TransMain", "c..DEBITOR"}), runtime::Error);
  EXPECT_TRUE(log.empty());
}

// A column without a type that holds a text among its numbers is refused; the check reads the catalogue, so
// the same column with a numeric type is not, whatever texts SQLite keeps in it (the numeric check's
// business).
TEST(NumbersAsTextTest, OnlyAColumnWhoseTypeKeepsNumbersAsTextIsRefused) {
  TempFolder folder;
  const std::string path = folder.File("own.db");
  {
    DatabaseOptions create;
    create.create = true;
    SqliteDatabase writer(path, create);
    writer.ExecScript(
        "CREATE TABLE TransMain (ID INTEGER PRIMARY KEY, TransType, CustomerRef INTEGER);"
        "INSERT INTO TransMain VALUES (1, 1, ''), (2, 1, ' 7 '), (3, '5', NULL), (4, '6', 1);"
        "CREATE TABLE TransInvoice (ID INTEGER PRIMARY KEY, TransMainRef NUMERIC, Amount);"
        "INSERT INTO TransInvoice VALUES (1, '3', 2), (2, 'x', '7.5');");
  }
  DatabaseOptions options;
  options.readOnly = true;
  SqliteDatabase db(path, options);
  db.BeginSnapshot();
  const std::string at = " in \"" + path + "\" is declared without a type and holds its numbers as text ";
  EXPECT_EQ(RefusalOf(db, {"ty..TransMain"}).substr(0, 19 + at.size() + 6),
            "TransMain.TransType" + at + "('5'):");
  // The amount, held as text in a column without a type, is named; TransMainRef is numeric.
  EXPECT_EQ(RefusalOf(db, {"ty..TransInvoice"}).substr(0, 19 + at.size() + 8),
            "TransInvoice.Amount" + at + "('7.5'):");
}

}  // namespace
}  // namespace velmoric::sqlite
