/*
 * Tests create a SQLite file with SqliteWriter, run DDL through Exec, and insert rows through the
 * object Prepare returns, whose Row binds the given values in parameter order and runs the insert.
 * Results are read back straight from the file with fakes::QueryFile, so the checks do not depend
 * on the writer's own reading. Failures come as std::runtime_error carrying SQLite's reason, and a
 * prepared insert keeps working after one of its rows fails.
 */
#include "sqlite/SqliteWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fakes/SqliteFile.h"
#include "fakes/TempFolder.h"

namespace velmoric::sqlite {

using resultset::Blob;
using resultset::SqlValue;
namespace {

using ::testing::HasSubstr;

// Every row of a query as "a|b|...", rows joined by ";", read straight from the file.
std::string Query(const std::string& path, const std::string& sql) {
  return fakes::QueryFile(path, sql, ";");
}

// The message of the std::runtime_error that action raises; empty when it raises none.
template <typename Action>
std::string FailureOf(Action action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    // Only std::runtime_error is caught; any other exception ends the test.
    return e.what();
  }
  return "";
}

class SqliteWriterTest : public ::testing::Test {
 protected:
  fakes::TempFolder folder;
  std::string path = folder.File("written.db");
};

TEST_F(SqliteWriterTest, EveryKindOfValueIsStoredAsItsOwnTypeAndTextStaysWhole) {
  {
    // The writer lives in its own scope, so its connection is closed before the file is read.
    SqliteWriter writer(path);
    writer.Exec("CREATE TABLE t (n INTEGER PRIMARY KEY, v)");
    const auto rows = writer.Prepare("INSERT INTO t (n, v) VALUES (?, ?)");
    rows->Row({int64_t{1}, SqlValue()});
    // -9007199254740993 is one below -2^53, which a double cannot hold exactly, so storing it as
    // an integer keeps every digit.
    rows->Row({int64_t{2}, int64_t{-9007199254740993}});
    rows->Row({int64_t{3}, 7.25});
    rows->Row({int64_t{4}, std::string("Bø i Telemark; 'O''Hara' -- ?")});
    // The blob holds a NUL byte in the middle, and its length of 3 keeps it.
    rows->Row({int64_t{5}, Blob{std::string("a\0b", 3)}});
  }
  // quote() doubles single quotes, so the text's own doubled quotes appear doubled again. The blob
  // shows as hex.
  EXPECT_EQ(Query(path, "SELECT typeof(v), quote(v) FROM t ORDER BY n"),
            "null|NULL;integer|-9007199254740993;real|7.25;text|'Bø i Telemark; ''O''''Hara'' -- ?';"
            "blob|X'610062'");
}

TEST_F(SqliteWriterTest, FailuresCarrySqlitesReasonAndLeaveTheStatementUsable) {
  SqliteWriter writer(path);
  writer.Exec("CREATE TABLE t (n INTEGER PRIMARY KEY)");
  EXPECT_THAT(FailureOf([&] { writer.Exec("CREATE TABLE t (n)"); }), HasSubstr("already exists"));
  EXPECT_THAT(FailureOf([&] { writer.Prepare("INSERT INTO missing (n) VALUES (?)"); }),
              HasSubstr("cannot prepare \"INSERT INTO missing (n) VALUES (?)\": no such table: missing"));

  const auto rows = writer.Prepare("INSERT INTO t (n) VALUES (?)");
  rows->Row({int64_t{1}});
  // A failed row raises with SQLite's reason and leaves the statement ready for the next row.
  EXPECT_EQ(FailureOf([&] { rows->Row({int64_t{1}}); }),
            "cannot insert a row: UNIQUE constraint failed: t.n");
  EXPECT_EQ(FailureOf([&] {
              // Two values for a one-parameter insert raise at binding.
              rows->Row({int64_t{2}, int64_t{3}});
            }),
            "cannot bind a value: column index out of range");
  // After both failures the statement still inserts, so only 1 and 4 are stored.
  rows->Row({int64_t{4}});
  EXPECT_EQ(Query(path, "SELECT n FROM t ORDER BY n"), "1;4");
}

TEST_F(SqliteWriterTest, AFileThatCannotBeMadeIsNamedInTheError) {
  const std::string inMissingFolder = folder.File("no/such/folder.db");
  // The message names the path, then gives SQLite's reason.
  EXPECT_THAT(FailureOf([&] { SqliteWriter writer(inMissingFolder); }),
              HasSubstr("cannot create " + inMissingFolder + ": "));
}

}  // namespace
}  // namespace velmoric::sqlite
