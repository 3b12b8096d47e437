/*
 * Tests LoggingDatabase, a database wrapper that writes each SQL statement to a log stream and
 * passes every call on to the database it wraps. The first test checks the exact log text and that
 * result-set calls reach the inner fake. The second test checks that once a log line cannot be
 * written, no statement reaches the inner database, whether it goes through RunSql or GetSql.
 */
#include "cli/LoggingDatabase.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes/FakeDatabase.h"
#include "runtime/Error.h"

namespace velmoric::cli {
namespace {

TEST(LoggingDatabase, LogsEachStatementAsSentFollowedByGoAndPassesEverythingOn) {
  auto inner = std::make_shared<fakes::FakeDatabase>();
  // The fake answers in queue order: the result goes to the first RunSql and the failure to the
  // second, so the order of the RunSql calls below matters.
  inner->QueueResult({{"it"}, {}, {{"7"}}});
  inner->QueueFailure("no such table: x");
  inner->SetGetSqlAnswer("SELECT 1 AS it", runtime::Variant("1"));
  std::ostringstream log;
  LoggingDatabase db(inner, log);

  // The statement already ends in CRLF, and the log expectation shows it is written exactly as
  // sent, followed only by "GO\r\n".
  const std::string built = "SELECT tle.EmployeeNumber\r\nFROM c..tl_Employee AS tle\r\nWHERE 1=1\r\n";
  EXPECT_TRUE(db.RunSql(built, "tpr"));
  EXPECT_EQ(db.getString("tpr", "\x06", "\x07", std::nullopt, 0), "7");
  EXPECT_EQ(db.Count("tpr"), 1);
  std::vector<std::string> names;
  EXPECT_TRUE(db.fieldsInRS("tpr", names));
  EXPECT_EQ(names, std::vector<std::string>{"it"});
  db.CloseRS("tpr");
  EXPECT_FALSE(db.RunSql("SELECT * FROM x", "ta"));
  EXPECT_EQ(db.m_error(), "no such table: x");
  EXPECT_EQ(db.GetSql("SELECT 1 AS it", "it", runtime::Variant("")), runtime::Variant("1"));

  EXPECT_EQ(log.str(), built + "GO\r\n" + "SELECT * FROM x\r\nGO\r\n" + "SELECT 1 AS it\r\nGO\r\n");
  // GetSql is logged but answered through SetGetSqlAnswer, so only the two RunSql statements count
  // as sent.
  EXPECT_EQ(inner->SqlSent(), (std::vector<std::string>{built, "SELECT * FROM x"}));
  // CloseRS on the wrapper closed the inner result set too.
  EXPECT_FALSE(inner->IsOpen("tpr"));
}

// A stream buffer that takes nothing, as a file on a full disk does.
class FullDisk : public std::streambuf {
 protected:
  // Every write fails, so the log stream goes bad on its first line.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(LoggingDatabase, NoStatementRunsOnceALogLineCannotBeWritten) {
  auto inner = std::make_shared<fakes::FakeDatabase>();
  FullDisk full;
  std::ostream log(&full);
  LoggingDatabase db(inner, log);
  EXPECT_FALSE(db.RunSql("SELECT 1", "t"));
  EXPECT_EQ(db.m_error().rfind("Cannot write the SQL log", 0), 0u) << db.m_error();
  // The failure sticks: a later statement is refused as well.
  EXPECT_FALSE(db.RunSql("SELECT 2", "t"));
  try {
    // GetSql reports the refusal by throwing runtime::Error, whose description is the same text as
    // m_error.
    db.GetSql("SELECT 1 AS it", "it", runtime::Variant(""));
    ADD_FAILURE() << "the statement ran";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.Description(), db.m_error());
  }
  EXPECT_TRUE(inner->SqlSent().empty());
}

}  // namespace
}  // namespace velmoric::cli
