/*
 * Tests how ResultSetStore's public members handle an exception thrown beneath them while a
 * statement streams. ScriptedStore overrides the streaming and name-resolving hooks, so each
 * statement gives one column N with one row unless its raise hook throws first. kMembers pairs
 * five members with how a database failure shows in each, as false or as a runtime::Error, and
 * both tests loop over it with a fresh store each time. A host::DatabaseError must become that
 * failure, with its message kept in m_error(). A runtime::Error or std::logic_error must pass
 * through unchanged.
 */
#include "resultset/ResultSetStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "host/DatabaseError.h"
#include "runtime/Error.h"

namespace velmoric::resultset {
namespace {

// A database object whose statements give one row, or raise what the test asks for.
class ScriptedStore : public ResultSetStore {
 public:
  // The hook is set by a test only after a first statement has worked, and from then on every
  // statement throws whatever it throws.
  std::function<void()> raise;

  std::string schemaInfo(int32_t /*kind*/) override { return ""; }

 private:
  // raise runs before Columns, so a failing statement hands the sink neither columns nor rows.
  void StreamComponent(const std::string& /*sql*/, RowSink& sink) override {
    if (raise) raise();
    sink.Columns({"N"}, {""});
    sink.Row({int64_t{1}});
  }
  // The native path runs the same script, so members using either path meet the same failure.
  void StreamNative(const std::string& sql, RowSink& sink) override { StreamComponent(sql, sink); }
  // Names are passed through unchanged, so the streaming hooks receive the member's own text.
  std::string ResolveNames(const std::string& sql) const override { return sql; }
};

struct Member {
  const char* name;
  bool answersFalse;  // a failure is its false result; otherwise it raises the provider's error
  // Runs the member on a store and gives its result; members that return nothing give true once
  // they return.
  std::function<bool(ScriptedStore&)> run;
};

// Only RunSql takes a result set name, "s", which the first test uses to check that the failed set
// is closed afterwards.
const Member kMembers[] = {
    {"RunSql", true, [](ScriptedStore& db) { return db.RunSql("SELECT 1", "s"); }},
    {"StreamSql", true,
     [](ScriptedStore& db) {
       ResultSetBuilder rows;
       return db.StreamSql("SELECT 1", rows);
     }},
    {"StreamNativeSql", true,
     [](ScriptedStore& db) {
       ResultSetBuilder rows;
       return db.StreamNativeSql("SELECT 1", rows);
     }},
    {"Execute", false,
     [](ScriptedStore& db) {
       std::string sql = "SELECT 1";
       db.Execute(sql);
       return true;
     }},
    {"GetSql", false,
     [](ScriptedStore& db) {
       db.GetSql("SELECT 1", "N", runtime::Variant());
       return true;
     }},
};

TEST(ResultSetStoreTest, ADatabaseFailureBecomesTheMembersFailureWithItsReason) {
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    ScriptedStore db;
    // A statement first succeeds, so set s exists and the store works before raise makes it fail.
    ASSERT_TRUE(db.RunSql("SELECT 1", "s"));
    // The failure's message must come through unchanged, both in m_error() and in the thrown
    // runtime::Error.
    db.raise = [] { throw host::DatabaseError(host::DatabaseErrorKind::Statement, "no such table: X"); };
    if (member.answersFalse) {
      EXPECT_FALSE(member.run(db));
    } else {
      try {
        member.run(db);
        ADD_FAILURE() << "no error raised";
      } catch (const runtime::Error& e) {
        // A thrown failure carries kProviderError as its number, not a number of the database's
        // own.
        EXPECT_EQ(e.Number(), kProviderError);
        EXPECT_STREQ(e.what(), "no such table: X");
      }
    }
    EXPECT_EQ(db.m_error(), "no such table: X");
    // Only RunSql left a named set behind; after its failure, reading s must throw rather than
    // show the earlier successful result.
    if (std::string(member.name) == "RunSql") {
      EXPECT_THROW(db.Count("s"), runtime::Error);  // the set of the failed statement is closed
    }
  }
}

TEST(ResultSetStoreTest, AFaultOfTheProgramGoesOnAsItIs) {
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    ScriptedStore db;
    // A runtime::Error raised inside must keep its own number, 13, the number this test expects
    // for TypeMismatch.
    db.raise = [] { throw runtime::Error(runtime::ErrorNumber::TypeMismatch); };
    try {
      member.run(db);
      ADD_FAILURE() << "the fault did not go on";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), 13);
    }
    db.raise = [] { throw std::logic_error("a broken invariant"); };
    // An exception outside the runtime's errors also goes through unchanged.
    EXPECT_THROW(member.run(db), std::logic_error);
    // Neither fault of the program is recorded as a database error: m_error() stays empty.
    EXPECT_EQ(db.m_error(), "");
  }
}

}  // namespace
}  // namespace velmoric::resultset
