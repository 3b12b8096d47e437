/*
 * Checks UserContext against two fresh fakes per test, one for settings and one for the component.
 * Settings and layouts are read by a fixed SELECT from the settings database, and names are
 * matched in the returned rows without regard to case. Overrides come before the table. A missing
 * table gives the caller's default. Any other read failure raises host::DatabaseFailure with the
 * table and the database's reason. db() hands the component's database back unchanged.
 */
#include "cli/UserContext.h"

#include <gtest/gtest.h>

#include "fakes/FakeDatabase.h"

namespace velmoric::cli {
namespace {

using runtime::Variant;

struct UserContextTest : ::testing::Test {
  std::shared_ptr<fakes::FakeDatabase> settings = std::make_shared<fakes::FakeDatabase>();
  std::shared_ptr<fakes::FakeDatabase> component = std::make_shared<fakes::FakeDatabase>();
  UserContext context{settings, component};
};

TEST_F(UserContextTest, SettingsComeFromTheTableWithAFixedStatementMatchedWithoutRegardToCase) {
  // Each getprop runs its own statement, so each consumes one queued result. The first finds
  // "Client_Year" for "client_year" and returns the text "2024" as stored, not turned into the
  // integer type of the default. The second result lacks client_number, so the default "" comes
  // back.
  settings->QueueResult({{"Name", "Value"}, {}, {{"Client_Year", "2024"}, {"client_number", "1"}}});
  settings->QueueResult({{"Name", "Value"}, {}, {{"client_year", "2024"}}});
  EXPECT_EQ(context.getprop("client_year", Variant(int32_t{0})), Variant("2024"));
  EXPECT_EQ(context.getprop("client_number", Variant("")), Variant(""));

  const std::vector<std::string> sent = settings->SqlSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "SELECT Name, Value FROM UserSettings");
  EXPECT_EQ(sent[1], sent[0]) << "the name asked for never enters the statement";
  EXPECT_TRUE(component->SqlSent().empty())
      << "the component's database sees only the component's statements";
}

TEST_F(UserContextTest, OverridesWinAndAMissingTableGivesTheDefault) {
  // Set as lower case and asked for in upper case, so overrides are matched without regard to case
  // too.
  context.Override("client_number", Variant("7"));
  EXPECT_EQ(context.getprop("CLIENT_NUMBER", Variant("")), Variant("7"));
  settings->QueueFailure("no such table: UserSettings");
  EXPECT_EQ(context.getprop("client_year", Variant(int32_t{0})), Variant(int32_t{0}));
  // The set opened for the read is not left open after the failed query.
  EXPECT_FALSE(settings->IsOpen("velmoric_host_table"));
}

TEST_F(UserContextTest, LayoutsMatchSetNameAndKindAndKeepTheirOwnSeparators) {
  // The layout carries the column and row separators \x06 and \x07, which must come back
  // untouched.
  const std::string layout = "name\x06label\x07Title\x06Timer";
  // The first row matches set and name exactly but has kind 4, so it is skipped. The second
  // differs only in case and has kind 1, so it is the one returned.
  const fakes::FakeResult rows{
      {"LayoutSet", "LayoutName", "Kind", "Layout"},
      {},
      {{"Tessmorin", "latCtrls", "4", "wrong kind"}, {"tessmorin", "LATCTRLS", "1", layout}}};
  settings->QueueResult(rows);
  settings->QueueResult(rows);
  EXPECT_EQ(context.stdlib()->getlayout("Tessmorin", "latCtrls", 1), layout);
  // The second queued result holds no row for "Orvandel", so the answer is empty, not an error.
  EXPECT_EQ(context.stdlib()->getlayout("Orvandel", "latCtrls", 1), "");
  settings->QueueFailure("no such table: Layouts");
  EXPECT_EQ(context.stdlib()->getlayout("Tessmorin", "latCtrls", 1), "");
  for (const std::string& sql : settings->SqlSent()) {
    EXPECT_EQ(sql, "SELECT LayoutSet, LayoutName, Kind, Layout FROM Layouts");
  }
}

// A failure that is not "no such table" for the table being read must raise, not fall back to the
// default.
TEST_F(UserContextTest, ATableThatIsThereButCannotBeReadRaisesTheDatabasesReason) {
  settings->QueueFailure("database is locked");
  try {
    context.getprop("client_year", Variant(int32_t{0}));
    ADD_FAILURE() << "the failure passed for a missing setting";
  } catch (const host::DatabaseFailure& e) {
    EXPECT_STREQ(e.what(), "Cannot read the table UserSettings: database is locked");
  }
  // The set is closed even when the read raises.
  EXPECT_FALSE(settings->IsOpen("velmoric_host_table"));
  // A view over a table that is gone names that table, not the one read.
  settings->QueueFailure("no such table: main.Gone");
  EXPECT_THROW(context.getprop("client_year", Variant(int32_t{0})), host::DatabaseFailure);
  settings->QueueFailure("database disk image is malformed");
  EXPECT_THROW(context.stdlib()->getlayout("Tessmorin", "latCtrls", 1), host::DatabaseFailure);
}

TEST_F(UserContextTest, TheComponentGetsItsOwnDatabaseObject) {
  EXPECT_EQ(context.db(), component);
}

}  // namespace
}  // namespace velmoric::cli
