/*
 * Tests check StatementCache against a real in-memory connection, counting the statements the
 * connection holds to see which ones the cache has prepared and not finalized. Get returns the
 * prepared statement for a text, reset and with its bindings cleared, or nullptr with the reason
 * in its string argument. The capacity bounds how many statements are kept, dropping the least
 * recently used. Clear, VetWith and the cache's destructor finalize what it keeps. A
 * StatementVetter is told of each prepare and can refuse a statement, which is then neither
 * returned nor kept.
 */
#include "sqlite/StatementCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace velmoric::sqlite {
namespace {

class Connection {
 public:
  // ":memory:" gives a private database that lasts as long as this connection.
  Connection() { sqlite3_open(":memory:", &db_); }
  ~Connection() { sqlite3_close(db_); }
  sqlite3* db() const { return db_; }
  // How many prepared statements the connection holds: what the cache has not finalized.
  int Open() const {
    int count = 0;
    // sqlite3_next_stmt with nullptr gives the first statement, then each next one until it
    // returns nullptr.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s)) ++count;
    return count;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(StatementCache, ATextIsPreparedOnceAndComesBackResetWithoutBindings) {
  Connection connection;
  StatementCache cache(connection.db(), 4);
  std::string failure;
  sqlite3_stmt* first = cache.Get("SELECT ?1 FROM (SELECT 1 UNION ALL SELECT 2)", failure);
  ASSERT_NE(first, nullptr) << failure;
  sqlite3_bind_int(first, 1, 7);
  ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);  // left in the middle of its rows

  sqlite3_stmt* again = cache.Get("SELECT ?1 FROM (SELECT 1 UNION ALL SELECT 2)", failure);
  EXPECT_EQ(again, first);
  ASSERT_EQ(sqlite3_step(again), SQLITE_ROW);
  // The same text gives back the same pointer, reset: stepping starts over, and ?1 reads NULL
  // because the binding of 7 was cleared.
  EXPECT_EQ(sqlite3_column_type(again, 0), SQLITE_NULL);
  // Both Gets share one prepared statement.
  EXPECT_EQ(connection.Open(), 1);
}

TEST(StatementCache, TheLeastRecentlyUsedIsFinalizedToMakeRoom) {
  Connection connection;
  {
    StatementCache cache(connection.db(), 2);
    std::string failure;
    sqlite3_stmt* one = cache.Get("SELECT 1", failure);
    cache.Get("SELECT 2", failure);
    EXPECT_EQ(cache.Get("SELECT 1", failure), one);  // SELECT 2 is now the oldest
    // With room for two, adding a third evicts SELECT 2, so two statements stay and SELECT 1 keeps
    // its pointer.
    cache.Get("SELECT 3", failure);
    EXPECT_EQ(connection.Open(), 2);
    EXPECT_EQ(cache.Get("SELECT 1", failure), one);
    cache.Clear();
    EXPECT_EQ(connection.Open(), 0);
    // The cache is destroyed while it still holds SELECT 4.
    cache.Get("SELECT 4", failure);
  }
  EXPECT_EQ(connection.Open(), 0) << "the cache finalizes what it keeps when it goes";
}

class RefusesEverything : public StatementVetter {
 public:
  int prepared = 0;
  void Preparing() override { ++prepared; }
  // Any non-empty text refuses; this vetter refuses every statement.
  std::string Refusal(sqlite3_stmt*) override { return "refused"; }
};

TEST(StatementCache, WhatCannotRunIsNeverKept) {
  Connection connection;
  StatementCache cache(connection.db(), 4);
  const struct {
    const char* sql;
    const char* failure;
  } cases[] = {
      {"", "There is no statement to run."},
      {"-- nothing\n;", "There is no statement to run."},
      {"SELECT 1; SELECT 2", "Only one statement can run at a time."},
      {"SELECT 1; -- the end", ""},
      {"SELEC 1", "near \"SELEC\": syntax error"},
  };
  for (const auto& c : cases) {
    std::string failure;
    const bool prepared = cache.Get(c.sql, failure) != nullptr;
    // Only the case with an empty expected failure prepares. A comment after the semicolon counts
    // as no second statement, while a comment alone counts as no statement at all.
    EXPECT_EQ(prepared, *c.failure == '\0') << c.sql;
    EXPECT_EQ(failure, c.failure) << c.sql;
  }
  // Only the accepted "SELECT 1; -- the end" is kept; the failures leave nothing prepared.
  EXPECT_EQ(connection.Open(), 1);

  RefusesEverything vetter;
  cache.VetWith(&vetter);
  // Setting a vetter finalizes what the cache held.
  EXPECT_EQ(connection.Open(), 0);
  for (int i = 0; i < 2; ++i) {
    std::string failure;
    EXPECT_EQ(cache.Get("SELECT 1", failure), nullptr);
    EXPECT_EQ(failure, "refused");
  }
  // A refused statement is not kept, so the second Get prepares it and vets it again.
  EXPECT_EQ(vetter.prepared, 2) << "a refused statement is vetted again";
  EXPECT_EQ(connection.Open(), 0);
}

}  // namespace
}  // namespace velmoric::sqlite
