/*
 * Tests QueryToText, SchemaToText, the two field-table builders, ResolveDatabaseName and
 * EscapeSqlText against a fake host whose call log records user-context and database calls in
 * order. Most tests queue a result or a failure on the fake database, run one function, and then
 * compare the returned text, the field-info text and the logged calls. The expected logs fix the
 * order the code keeps: close the set, run, move first, read field info, take the bookmark and
 * count, read the rows, and close again. The failure tests check that the reason reaches the
 * caller and that the set is still closed.
 */
#include "data/forretnigslag.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeHost.h"
#include "fakes/Separators.h"
#include "host/TextTable.h"
#include "runtime/Error.h"

namespace velmoric::forretnigslag {
namespace {

using fakes::Call;
using fakes::FakeResult;
using runtime::Variant;

using fakes::C;
using fakes::R;
// The set name QueryToText uses. Every expected database call on the query path names it, and
// SchemaToText closes it before asking for schema rows.
const std::string kSet = "navnet pa recordsettet";

class QueryToTextTest : public ::testing::Test {
 protected:
  // One log is shared by the user context and its database, so calls to both land in a single
  // ordered list, which calls() returns.
  std::shared_ptr<fakes::CallLog> log = std::make_shared<fakes::CallLog>();
  std::shared_ptr<fakes::FakeUserContext> us = std::make_shared<fakes::FakeUserContext>(log);
  fakes::FakeDatabase& db() { return us->Database(); }
  const std::vector<Call>& calls() { return us->Log().Calls(); }

  // Two fields but only one datatype, so the field-info row of SumHours carries an empty datatype,
  // as the expected text of the first test shows. Values are plain text, and the comma in 7,5 is
  // kept as given.
  static FakeResult Hours() { return {{"ActivityID", "SumHours"}, {"int"}, {{"10", "7,5"}, {"11", "2"}}}; }
};

// The reason a query that must not pass for an empty one raises, or "" when it ran; rows gets its text.
std::string RaisedReason(const std::string& sql, const std::shared_ptr<host::IUserContext>& us,
                         std::string& fieldInfo, std::string& rows) {
  // Preset so that a call which raises leaves a visible marker instead of a stale value. An empty
  // returned reason therefore means rows holds QueryToText's answer.
  rows = "not set";
  try {
    // With OnFailure::Raise, database and host errors come out as host::DatabaseFailure, so the
    // reason is read from what().
    rows = QueryToText(sql, us, true, fieldInfo, OnFailure::Raise);
  } catch (const host::DatabaseFailure& failure) {
    return failure.what();
  }
  return "";
}

TEST_F(QueryToTextTest, RunsTheQueryAndReadsRowsAndFieldInfoInOneSequence) {
  db().QueueResult(Hours());
  std::string fieldInfo = "untouched";
  std::string rows;
  const std::string failure = RaisedReason("select 1", us, fieldInfo, rows);

  // Rows come from getString with C between columns and R between rows, and carry no header row.
  EXPECT_EQ(rows, "10" + C + "7,5" + R + "11" + C + "2");
  // A header row is followed by one row per field: its name, its name again, its datatype, and its
  // name as label.
  EXPECT_EQ(fieldInfo, "db field" + C + "name" + C + "datatype" + C + "label" + R + "ActivityID" + C +
                           "ActivityID" + C + "int" + C + "ActivityID" + R + "SumHours" + C + "SumHours" + C +
                           "" + C + "SumHours");
  EXPECT_EQ(failure, "");
  // getString receives start 1 and the count of 2 that Count returned, after the bookmark is
  // taken. The set is closed both first and last.
  const std::vector<Call> expected = {
      {"us", "db", {}},
      {"db", "CloseRS", {kSet}},
      {"db", "RunSql", {"select 1", kSet}},
      {"db", "MoveFirst", {kSet}},
      {"db", "fieldsInRS", {kSet}},
      {"db", "getFieldInfo", {"ActivityID", kSet}},
      {"db", "getFieldInfo", {"SumHours", kSet}},
      {"db", "getBookmark", {kSet}},
      {"db", "Count", {kSet}},
      {"db", "getString", {kSet, C, R, Variant(int32_t{1}), Variant(int32_t{2})}},
      {"db", "CloseRS", {kSet}},
  };
  EXPECT_EQ(calls(), expected);
  EXPECT_FALSE(db().IsOpen(kSet));
}

TEST_F(QueryToTextTest, WithoutFieldInfoTheTextIsLeftAsPassed) {
  db().QueueResult(Hours());
  std::string fieldInfo = "as passed";
  // Without the field-info flag, fieldsInRS and getFieldInfo are skipped and fieldInfo is not
  // assigned. The default failure mode is used here.
  EXPECT_EQ(QueryToText("select 1", us, false, fieldInfo), "10" + C + "7,5" + R + "11" + C + "2");
  EXPECT_EQ(fieldInfo, "as passed");
  EXPECT_EQ(us->Log().Methods("db"),
            (std::vector<std::string>{"CloseRS", "RunSql", "MoveFirst", "getBookmark", "Count", "getString",
                                      "CloseRS"}));
}

TEST_F(QueryToTextTest, NoRecordsStillNameEveryField) {
  db().QueueResult({{"A", "B", "C"}, {"int", "text", "int"}, {}});
  std::string fieldInfo;
  std::string rows;
  EXPECT_EQ(RaisedReason("select", us, fieldInfo, rows), "");  // an empty result is no failure
  EXPECT_EQ(rows, "");
  host::TextTable table;
  table.TableText(fieldInfo);
  // Four rows, the header plus one per field, so the fields are named even when the result holds
  // no records.
  EXPECT_EQ(table.Rows(), 4);
  // TextArray takes the column and then the row: column 1 of row 4 is the third field's name, and
  // column 3 of row 3 is the second field's datatype.
  EXPECT_EQ(table.TextArray(1, 4), "C");
  EXPECT_EQ(table.TextArray(3, 3), "text");
  // With no records, the count passed to getString is 0.
  EXPECT_EQ(us->Log().CallsTo("db", "getString").at(0).args.at(4), Variant(int32_t{0}));
}

// Row k + 1 of the field-info table names column k of the rows text.
TEST_F(QueryToTextTest, FieldInfoRowsNameTheColumnsOfTheRows) {
  FakeResult result;
  std::vector<std::string> row;
  // Thirty-five fields and one row whose values v1 to v35 follow the field order.
  for (int k = 1; k <= 35; ++k) {
    result.fields.push_back("F" + std::to_string(k));
    row.push_back("v" + std::to_string(k));
  }
  result.rows = {row};
  db().QueueResult(result);
  std::string fieldInfoText;
  host::TextTable info, data;
  data.TableText(QueryToText("select", us, true, fieldInfoText));
  info.TableText(fieldInfoText);

  // The header plus 35 field rows.
  EXPECT_EQ(info.Rows(), 36);
  EXPECT_EQ(info.TextArray(1, 7), "F6");
  EXPECT_EQ(data.TextArray(6, 1), "v6");
  for (int k = 1; k <= 35; ++k) {
    // The info row found for Fk, less one for the header, is the data column of vk. For example,
    // F6 sits on info row 7 and v6 in data column 6.
    const int infoRow = info.FindRow("F" + std::to_string(k), 2, 2);
    EXPECT_EQ(data.TextArray(infoRow - 1, 1), "v" + std::to_string(k));
  }
}

TEST_F(QueryToTextTest, ARejectedQueryReportsTheDatabaseReason) {
  // RunSql fails with this reason. MoveFirst is still logged before the closing CloseRS.
  db().QueueFailure("Incorrect syntax near 'AND'.");
  std::string fieldInfo = "as passed";
  std::string rows;
  EXPECT_EQ(RaisedReason("select bad", us, fieldInfo, rows), "Incorrect syntax near 'AND'.");
  // On failure, fieldInfo is not assigned.
  EXPECT_EQ(fieldInfo, "as passed");
  // The set is closed before and after, also on the failure path.
  EXPECT_EQ(us->Log().Methods("db"), (std::vector<std::string>{"CloseRS", "RunSql", "MoveFirst", "CloseRS"}));

  // By the runner's own rule the caller sees the empty text alone.
  db().QueueFailure("again");
  // Without OnFailure::Raise, the failure shows only as an empty return.
  EXPECT_EQ(QueryToText("select bad", us, true, fieldInfo), "");
}

TEST_F(QueryToTextTest, AFailingHostCallReportsItsError) {
  db().QueueResult(Hours());
  // Count fails after the field info is built, so the reason comes from the host error rather than
  // from a queued database failure.
  us->Log().Fail("db", "Count", runtime::Error(3021, "Either BOF or EOF is True."));
  std::string fieldInfo;
  std::string rows;
  EXPECT_EQ(RaisedReason("select 1", us, fieldInfo, rows), "Either BOF or EOF is True.");
  EXPECT_NE(fieldInfo, "");  // the field info was complete before the failure
  EXPECT_EQ(us->Log().Methods("db").back(), "CloseRS");
}

TEST_F(QueryToTextTest, AFailingCloseOnTheFailurePathIsIgnored) {
  // CloseRS fails with error 5. The close before running raises, so RunSql is never reached, and
  // the close on the failure path is still attempted; the reported reason is the standard message
  // for error 5.
  us->Log().Fail("db", "CloseRS", runtime::Error(5));
  std::string fieldInfo;
  std::string rows;
  EXPECT_EQ(RaisedReason("select 1", us, fieldInfo, rows), runtime::StandardMessage(5));
  EXPECT_EQ(us->Log().Methods("db"), (std::vector<std::string>{"CloseRS", "CloseRS"}));
}

// A database whose second CloseRS fails: the one after the rows were read.
class FailingLastClose : public fakes::FakeDatabase {
 public:
  using FakeDatabase::FakeDatabase;
  // Closes through the base class first, so the set is closed even when the throw follows.
  void CloseRS(const std::string& setName) override {
    FakeDatabase::CloseRS(setName);
    // Only the second close throws: the first precedes RunSql, and the second follows the rows
    // being read.
    if (++closes_ == 2) throw runtime::Error(5);
  }

 private:
  // Counts CloseRS calls on this database object.
  int closes_ = 0;
};

TEST_F(QueryToTextTest, RowsThatWereReadSurviveAFailingClose) {
  auto database = std::make_shared<FailingLastClose>(log);
  us->SetDatabase(database);
  database->QueueResult(Hours());
  std::string fieldInfo;
  std::string rows;
  // A close that fails after the rows were read gives no reason and leaves the rows in place.
  EXPECT_EQ(RaisedReason("select 1", us, fieldInfo, rows), "");
  EXPECT_EQ(rows, "10" + C + "7,5" + R + "11" + C + "2");
  EXPECT_EQ(us->Log().Methods("db").back(), "CloseRS");
}

TEST(QueryToTextWithoutHostTest, NoUserContextAsksNothing) {
  std::string fieldInfo = "as passed";
  std::string rows;
  // With a null user context, the raised reason is the standard message for error 91 and fieldInfo
  // stays as passed. Without Raise, the answer is empty.
  EXPECT_EQ(RaisedReason("select 1", nullptr, fieldInfo, rows), runtime::StandardMessage(91));
  EXPECT_EQ(fieldInfo, "as passed");
  EXPECT_EQ(QueryToText("select 1", nullptr, true, fieldInfo), "");
}

TEST(FieldTablesTest, FieldInfoToTableWithoutFieldsKeepsTheHeaderAlone) {
  fakes::FakeDatabase db;
  db.RunSql("select", "s");
  // The set is opened first, then field names are made unavailable. Both builders therefore return
  // false and keep only their header, and the names table has three columns with no datatype
  // column.
  db.SetFieldsUnavailable(true);
  host::TextTable table;
  EXPECT_FALSE(FieldInfoToTable(db, "s", table));
  EXPECT_EQ(table.TableText(), "db field" + C + "name" + C + "datatype" + C + "label");
  host::TextTable names;
  EXPECT_FALSE(FieldNamesToTable(db, "s", names));
  EXPECT_EQ(names.TableText(), "db field" + C + "name" + C + "label");
}

TEST(FieldTablesTest, FieldInfoToTableStopsAtAFailureWithTheRowsSoFar) {
  fakes::FakeDatabase db;
  db.QueueResult({{"A", "B"}, {"int", "int"}, {}});
  db.RunSql("select", "s");
  // getFieldInfo fails. The table keeps the row of A with an empty datatype, B gets no row, and
  // the builder returns false.
  db.Log().Fail("db", "getFieldInfo", runtime::Error(5));
  host::TextTable table;
  EXPECT_FALSE(FieldInfoToTable(db, "s", table));
  EXPECT_EQ(table.TableText(),
            "db field" + C + "name" + C + "datatype" + C + "label" + R + "A" + C + "A" + C + "" + C + "A");
}

TEST(FieldTablesTest, FieldNamesToTableNamesEveryFieldThreeTimes) {
  fakes::FakeDatabase db;
  // No datatypes are given and FieldNamesToTable never asks for them. Each name fills all three
  // columns, and non-ASCII names pass through unchanged.
  db.QueueResult({{"A", "Ø"}, {}, {}});
  db.RunSql("select", "s");
  host::TextTable table;
  EXPECT_TRUE(FieldNamesToTable(db, "s", table));
  EXPECT_EQ(table.TableText(), "db field" + C + "name" + C + "label" + R + "A" + C + "A" + C + "A" + R + "Ø" +
                                   C + "Ø" + C + "Ø");
  EXPECT_TRUE(db.Log().CallsTo("db", "getFieldInfo").empty());
}

TEST(SchemaToTextTest, ReadsTheSchemaSetUnderTheNameTheHostGives) {
  auto us = std::make_shared<fakes::FakeUserContext>();
  // SchemaToText reads whatever set name the host reports, not kSet.
  us->Database().SetSchemaSetName("schema rows");
  us->Database().QueueResult({{"TABLE_NAME"}, {"text"}, {{"TransMain"}, {"Activities"}}});
  std::string fieldInfo;
  // The answer is a Variant holding the text, one table name per row and without a header.
  EXPECT_EQ(SchemaToText(us, true, fieldInfo), Variant("TransMain" + R + "Activities"));
  EXPECT_EQ(fieldInfo, "db field" + C + "name" + C + "datatype" + C + "label" + R + "TABLE_NAME" + C +
                           "TABLE_NAME" + C + "text" + C + "TABLE_NAME");
  // schemaInfo receives 20, while the first close still targets kSet. Every later call uses the
  // schema set name.
  const std::vector<Call> expected = {
      {"us", "db", {}},
      {"db", "CloseRS", {kSet}},
      {"db", "schemaInfo", {Variant(int32_t{20})}},
      {"db", "MoveFirst", {"schema rows"}},
      {"db", "fieldsInRS", {"schema rows"}},
      {"db", "getFieldInfo", {"TABLE_NAME", "schema rows"}},
      {"db", "getBookmark", {"schema rows"}},
      {"db", "Count", {"schema rows"}},
      {"db", "getString", {"schema rows", C, R, Variant(int32_t{1}), Variant(int32_t{2})}},
      {"db", "CloseRS", {"schema rows"}},
  };
  EXPECT_EQ(us->Log().Calls(), expected);
}

TEST(SchemaToTextTest, FailureAndNoUserContextGiveAnEmptyVariant) {
  std::string fieldInfo = "as passed";
  EXPECT_EQ(SchemaToText(nullptr, true, fieldInfo), Variant());
  auto us = std::make_shared<fakes::FakeUserContext>();
  // getBookmark fails, so the answer is an empty Variant. With the flag false, fieldInfo stays as
  // passed.
  us->Log().Fail("db", "getBookmark", runtime::Error(5));
  EXPECT_EQ(SchemaToText(us, false, fieldInfo), Variant());
  EXPECT_EQ(fieldInfo, "as passed");
  // With no schema set name configured, the fake reports schema, and the failure path closes that
  // set.
  EXPECT_EQ(us->Log().CallsTo("db", "CloseRS").back().args, std::vector<Variant>{"schema"});
}

TEST(ResolveDatabaseNameTest, GivesTheNameTheHostPutsInPlaceOfThePrefix) {
  struct Case {
    std::string rewriteTo;
    std::string name;
  } cases[] = {
      {"", "ty"},                                      // the host leaves the statement alone
      {"TimeData_2024..", "TimeData_2024"},            // a longer name
      {"t..", "t"},                                    // a shorter one
      {"Tidsregistrering_Å..", "Tidsregistrering_Å"},  // lengths count characters, not bytes
  };
  for (const auto& c : cases) {
    auto us = std::make_shared<fakes::FakeUserContext>();
    // The fake rewrites the prefix ty.. in the statement it runs. The name returned is whatever
    // took its place, without the two dots, for example t.. giving t.
    if (!c.rewriteTo.empty()) us->Database().SetExecuteRewrite("ty..", c.rewriteTo);
    EXPECT_EQ(ResolveDatabaseName(us, "ty"), c.name) << c.rewriteTo;
    // The probe statement is fixed and is closed on set exec, whatever name comes back.
    EXPECT_EQ(us->Log().CallsTo("db", "Execute").at(0).args,
              std::vector<Variant>{"select top 1 * from ty..sysfiles"});
    EXPECT_EQ(us->Log().Methods("db").back(), "CloseRS");
    EXPECT_EQ(us->Log().CallsTo("db", "CloseRS").back().args, std::vector<Variant>{"exec"});
  }
}

TEST(ResolveDatabaseNameTest, ErrorsReachTheCaller) {
  // Neither a null context nor a failing Execute is caught; both reach the caller as
  // runtime::Error.
  EXPECT_THROW(ResolveDatabaseName(nullptr, "ty"), runtime::Error);
  auto us = std::make_shared<fakes::FakeUserContext>();
  us->Log().Fail("db", "Execute", runtime::Error(5));
  EXPECT_THROW(ResolveDatabaseName(us, "ty"), runtime::Error);
}

TEST(EscapeSqlTextTest, RemovesLineBreaksAndDoublesApostrophes) {
  // The cases show CR and LF dropped, apostrophes doubled, tabs and non-ASCII letters kept, and
  // empty input left empty.
  struct Case {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"O'Brien\r\nSmith", "O''BrienSmith"},
      {"plain text", "plain text"},
      {"''", "''''"},
      {"\n\r\n", ""},
      {"Ærlig'\tØ", "Ærlig''\tØ"},
      {"", ""},
  };
  for (auto& c : cases) {
    std::string text = c.text;
    EscapeSqlText(text);
    EXPECT_EQ(text, c.escaped);
  }
}

TEST(EscapeSqlTextTest, PositionsAre16Bit) {
  // 32767 apostrophes, each doubled, give 65534 characters, and this is still accepted.
  std::string fits(32767, '\'');
  EscapeSqlText(fits);
  EXPECT_EQ(fits.size(), 65534u);
  // One character more than 32767 raises error 6, whatever the characters are.
  std::string beyond(32768, 'a');
  try {
    EscapeSqlText(beyond);
    ADD_FAILURE();
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.Number(), 6);
  }
}

}  // namespace
}  // namespace velmoric::forretnigslag
