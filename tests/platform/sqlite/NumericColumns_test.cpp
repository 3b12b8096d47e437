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

}  // namespace
}  // namespace velmoric::sqlite
