/*
 * Tests DB against a fake host whose single call log takes user-context, database and message-box
 * calls in order. The fixture binds one DB to a fake user context and installs a fake platform UI
 * for the test's lifetime. Public members are driven directly and private procedures through
 * DBTestAccess. Tests queue results or failures in the order the code runs its statements, then
 * check the answer, m_error, the SQL text sent and the logged calls, including which sets get
 * closed.
 */
#include "db/DB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/DBTestAccess.h"
#include "fakes/FakeHost.h"
#include "fakes/Separators.h"
#include "runtime/Error.h"
#include "runtime/Strings.h"

namespace velmoric {
namespace {

using fakes::Call;
using fakes::FakeResult;
using runtime::Variant;

// The column and row separators the fake uses in its text tables.
const std::string& kCol = fakes::C;
const std::string& kRow = fakes::R;

// The status list that getReportData reads first; its rows feed the per-status pieces of the
// batch.
const std::string kStatusSql =
    "select ShortStatus,Beskrivelse from c..Status where Kategori = 2802 order by ShortStatus asc";

// The getString call every reader makes: all rows, with the separators of a new text table.
Call AllRowsOf(const std::string& setName) {
  return {"db", "getString", {setName, kCol, kRow, Variant(), Variant(int32_t{0})}};
}

class DBTest : public ::testing::Test {
 protected:
  // Binding db.us here is what every member needs. A DB without it raises ObjectNotSet, as the
  // unbound tests show.
  DBTest() { db.us = us; }

  fakes::FakeDatabase& database() { return us->Database(); }
  fakes::CallLog& log() { return *calls; }
  std::vector<std::string> sent() const { return us->Database().SqlSent(); }

  // Declared before us and ui, which take it, because members are initialized in declaration
  // order. The same order makes ui exist before installedUi installs it.
  std::shared_ptr<fakes::CallLog> calls = std::make_shared<fakes::CallLog>();
  std::shared_ptr<fakes::FakeUserContext> us = std::make_shared<fakes::FakeUserContext>(calls);
  std::shared_ptr<fakes::FakePlatformUi> ui = std::make_shared<fakes::FakePlatformUi>(calls);
  // Installs the fake UI for the fixture's lifetime so that message boxes land in the shared log.
  fakes::ScopedPlatformUi installedUi{ui};
  DB db;
};

// ---------------------------------------------------------------------------------------------------------
// The company name

TEST_F(DBTest, ClientNameIsReadUnderTa1AndClearsTheError) {
  // A stale error must be cleared by a successful read.
  db.m_error = "an old failure";
  database().QueueResult({{"Navn"}, {}, {{"Fjordtre Regnskap AS"}}});

  EXPECT_EQ(db.getClientName(), "Fjordtre Regnskap AS");

  EXPECT_EQ(db.m_error, "");
  // The name is read on set ta1 as all rows without a header, and the set is then closed.
  const std::vector<Call> expected = {{"us", "db", {}},
                                      {"db", "RunSql", {"select Navn from y..Bedrift", "ta1"}},
                                      AllRowsOf("ta1"),
                                      {"db", "CloseRS", {"ta1"}}};
  EXPECT_EQ(log().Calls(), expected);
}

TEST_F(DBTest, FailedClientNameGivesEmptyTextAndTheDatabaseReason) {
  db.m_error = "an old failure";
  database().QueueFailure("no such table: Bedrift");

  EXPECT_EQ(db.getClientName(), "");

  EXPECT_EQ(db.m_error, "no such table: Bedrift");
  // On failure the set is still closed, and m_error takes the database reason.
  EXPECT_EQ(log().Methods("db"), (std::vector<std::string>{"RunSql", "CloseRS"}));
  EXPECT_EQ(log().Calls().back(), (Call{"db", "CloseRS", {"ta1"}}));
}

TEST_F(DBTest, PublicMembersNeedTheUserContextAndItsDatabase) {
  // getReportData with a non-number project also raises ObjectNotSet, so the user-context check
  // comes before the number check.
  const std::vector<std::function<void(DB&)>> members = {
      [](DB& d) { d.getClientName(); },
      [](DB& d) { d.getReportData("1", "9", "", ""); },
      [](DB& d) { d.getReportData("x", "9", "", ""); },
  };
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(i);
    DB unbound;
    try {
      members[i](unbound);
      ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::ObjectNotSet);
    }
  }
  // A bound context that has no database raises the same error.
  us->SetDatabase(nullptr);
  try {
    db.getClientName();
    ADD_FAILURE() << "no error raised";
  } catch (const runtime::Error& e) {
    EXPECT_EQ(e.Number(), runtime::ErrorNumber::ObjectNotSet);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The profitability batch

// The batch as the host has always received it, piece by piece; {S} is the status code, {L} the code as it
// is compared with s.ShortStatus and {B} the description as it stands between quotes.
const char kAmountColumn[] = " ,ti{S}.Amount as '{B}' ";
// Per status, this piece sums ArticlePrice times Amount per project for articles whose type is
// that status, and joins the result to the dimension on the project number.
const char kAmountJoin[] =
    " LEFT OUTER JOIN (select sum(ti.ArticlePrice*ti.Amount) as Amount,tm.ProjectRef as ProjectRef from "
    "ty..TransMain tm,ty..TransInvoice ti,c..VARER v,c..Status s where tm.ID=ti.TransMainRef and "
    "ti.ArticleRef=v.Varenr and v.ArticleType=s.ShortStatus and s.Kategori = 2802 and s.ShortStatus={L} "
    "group by "
    "tm.ProjectRef) as ti{S} ON d.DimTall=ti{S}.ProjectRef ";
const char kCostColumn[] = " ,ord{S}.Cost as '{B}' ";
// Per status, this piece sums InnPris times Antall per Dim1 over order lines whose
// Vr_GroupInvoiceRef is 0 or NULL, and joins on Dim1.
const char kCostJoin[] =
    " LEFT OUTER JOIN (select sum(vo.InnPris*vo.Antall) as Cost,vo.Dim1 as Dim1 from c..varelnORDRE "
    "vo,c..VARER "
    "v,c..Status s where vo.Varenr=v.Varenr and v.ArticleType=s.ShortStatus and s.Kategori = 2802 and "
    "(Vr_GroupInvoiceRef=0 OR Vr_GroupInvoiceRef IS NULL) and s.ShortStatus={L} group by vo.Dim1) as ord{S} "
    "ON "
    "d.DimTall=ord{S}.Dim1 ";

// code fills {S}. literal is the code as written into the comparison: bare for the digit codes and
// quoted for the others in these tests. description must already have its apostrophes doubled.
struct Status {
  std::string code, literal, description;
};

// {B} is replaced last, so text inside a description is never substituted itself.
std::string Fill(const std::string& piece, const Status& s) {
  return runtime::Replace(runtime::Replace(runtime::Replace(piece, "{S}", s.code), "{L}", s.literal), "{B}",
                          s.description);
}

// Appends the filled piece once per status, in list order; an empty list gives empty text.
std::string Each(const std::string& piece, const std::vector<Status>& statuses) {
  std::string text;
  for (const auto& s : statuses) text += Fill(piece, s);
  return text;
}

// from and to are inserted verbatim, spaces included. The per-status groups follow FORMULA2,
// follow FORMULA3, and follow the t5 join.
std::string ExpectedBatch(const std::string& from, const std::string& to,
                          const std::vector<Status>& statuses) {
  const std::vector<std::string> pieces = {
      "DECLARE @PosjektFra numeric;DECLARE @PosjektTil numeric; ",
      "SELECT @PosjektFra = " + from + "; ",
      "SELECT @PosjektTil = " + to + "; ",
      "select d.DimTall as 'Prosject Nr', ",
      "     d.Navn    as 'Project Name', ",
      "     t1.TSum   as 'Inntetekter', ",
      "     'FORMULA1'as 'FORMULA1', ",
      "     t2.Tsum   as 'Varekjøp', ",
      "     t3.Tsum   as 'Lønn ansatte', ",
      "     t4.Tsum   as 'Drift og adm', ",
      "     t5.Tsum   as 'Finans', ",
      "     'FORMULA2'as 'FORMULA2' ",
      Each(kAmountColumn, statuses),
      " ,'FORMULA3'as 'FORMULA3' ",
      Each(kCostColumn, statuses),
      "from y..dimensjon as d ",
      "   LEFT OUTER JOIN (select Dim1,TSum from y..Trans where (Kontonr between 3000 and 3999)) as t1 ON "
      "d.DimTall=t1.Dim1 ",
      "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 4000 and 4999)) as t2 ON "
      "d.DimTall=t2.Dim1 ",
      "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 5000 and 5999)) as t3 ON "
      "d.DimTall=t3.Dim1 ",
      "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 6000 and 7999)) as t4 ON "
      "d.DimTall=t4.Dim1 ",
      "   LEFT OUTER JOIN (select Dim1,Tsum from y..Trans where (Kontonr between 8000 and 8999)) as t5 ON "
      "d.DimTall=t5.Dim1 ",
      Each(kAmountJoin, statuses),
      Each(kCostJoin, statuses),
      "where d.DimType=1 and (d.DimTall between @PosjektFra and @PosjektTil) ",
      "order by d.DimTall asc ",
  };
  std::string batch;
  for (const auto& piece : pieces) batch += piece;
  return batch;
}

// Rows as the status query returns them, code and description; the literal form is not part of the
// answer.
FakeResult StatusRows(const std::vector<Status>& statuses) {
  FakeResult result{{"ShortStatus", "Beskrivelse"}, {}, {}};
  for (const auto& s : statuses) result.rows.push_back({s.code, s.description});
  return result;
}

TEST_F(DBTest, BatchHasOneColumnAndJoinPerStatusInListOrder) {
  struct Case {
    const char* name;
    std::vector<Status> statuses;
  };
  const std::vector<Case> cases = {
      {"no status", {}},
      {"one status", {{"10", "10", "Varer"}}},
      {"two statuses", {{"10", "10", "Varer"}, {"20", "20", "Tjenester"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    // The status list is queued first and the batch second, matching the order of the two reads,
    // both on _getlist.
    database().QueueResult(StatusRows(c.statuses));
    database().QueueResult({{"Prosject Nr", "Project Name"}, {}, {{"1001", "Kai"}, {"1002", "Bru"}}});

    const std::string answer = db.getReportData("1000", "1999", "01.01.2024", "31.12.2024");

    EXPECT_EQ(answer, "Prosject Nr" + kCol + "Project Name" + kRow + "1001" + kCol + "Kai" + kRow + "1002" +
                          kCol + "Bru");
    // Only the batch read asks fieldsInRS, after the rows, which gives the answer its header row.
    // The status list comes back without one.
    const std::vector<Call> expected = {
        {"us", "db", {}},
        {"db", "RunSql", {kStatusSql, "_getlist"}},
        AllRowsOf("_getlist"),
        {"db", "CloseRS", {"_getlist"}},
        {"us", "db", {}},
        {"db", "RunSql", {ExpectedBatch("1000", "1999", c.statuses), "_getlist"}},
        AllRowsOf("_getlist"),
        {"db", "fieldsInRS", {"_getlist"}},
        {"db", "CloseRS", {"_getlist"}},
    };
    EXPECT_EQ(log().Calls(), expected);
  }
}

TEST_F(DBTest, EmptyStatusListLeavesTwoBlanksBeforeFormula3) {
  database().QueueResult(StatusRows({}));
  db.getReportData("1", "2", "", "");
  ASSERT_EQ(sent().size(), 2u);
  // With no statuses, the trailing space of FORMULA2 meets the leading space of the FORMULA3
  // piece.
  EXPECT_NE(sent()[1].find("'FORMULA2'as 'FORMULA2'  ,'FORMULA3'as 'FORMULA3' from y..dimensjon"),
            std::string::npos);
  // The WHERE clause follows the t5 join directly because no per-status joins are added.
  EXPECT_NE(sent()[1].find("t5.Dim1 where d.DimType=1"), std::string::npos);
}

TEST_F(DBTest, PeriodArgumentsDoNotChangeTheBatch) {
  const std::vector<std::pair<std::string, std::string>> periods = {
      {"", ""}, {"01.01.2024", "31.01.2024"}, {"'; drop table Trans; --", "x"}};
  for (const auto& [from, to] : periods) {
    database().QueueResult(StatusRows({{"10", "10", "Varer"}}));
    db.getReportData("5", "7", from, to);
  }
  // Each call sends the status query and then the batch, so the batches are entries 1, 3 and 5.
  const std::vector<std::string> batches = {sent()[1], sent()[3], sent()[5]};
  for (const auto& batch : batches) EXPECT_EQ(batch, ExpectedBatch("5", "7", {{"10", "10", "Varer"}}));
}

TEST_F(DBTest, ReportDataLeavesTheErrorAsItIs) {
  struct Case {
    const char* name;
    bool statusFails, batchFails;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"both succeed", false, false, "Prosject Nr"},
      {"status list fails", true, false, "Prosject Nr"},
      {"batch fails", false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    db.m_error = "kept";
    // A failed status list still sends the batch, with no per-status pieces, while a failed batch
    // gives empty text.
    if (c.statusFails) {
      database().QueueFailure("status table missing");
    } else {
      database().QueueResult(StatusRows({{"10", "10", "Varer"}}));
    }
    if (c.batchFails) {
      database().QueueFailure("batch rejected");
    } else {
      database().QueueResult({{"Prosject Nr"}, {}, {}});
    }

    EXPECT_EQ(db.getReportData("1", "2", "", ""), c.answer);

    // In all three cases, getReportData leaves m_error untouched.
    EXPECT_EQ(db.m_error, "kept");
    ASSERT_EQ(sent().size(), 2u);
    // A failed status list is an empty one: the batch carries no per-status pieces.
    EXPECT_EQ(sent()[1], ExpectedBatch("1", "2",
                                       c.statusFails ? std::vector<Status>{}
                                                     : std::vector<Status>{{"10", "10", "Varer"}}));
    // Only the statements that succeeded are closed.
    const std::size_t succeeded = (c.statusFails ? 0 : 1) + (c.batchFails ? 0 : 1);
    EXPECT_EQ(log().CallsTo("db", "CloseRS").size(), succeeded);
  }
}

TEST_F(DBTest, ProjectNumbersMustBePlainNumbers) {
  struct Case {
    std::string from, to;
    bool accepted;
  };
  // Accepted forms have optional surrounding spaces, one optional sign, digits, and a fraction
  // only with digits on both sides of the dot. Refused forms include empty or blank text, trailing
  // text, comma decimals, exponents, doubled signs, inner spaces, tabs and variables.
  const std::vector<Case> cases = {
      {"1000", "1999", true},
      {" 1000 ", "  1999", true},
      {"-5", "+5", true},
      {"12.5", "0.75", true},
      {"", "1999", false},
      {" ", "1999", false},
      {"1000", "1999; delete from y..Trans", false},
      {"0 or 1=1", "1999", false},
      {"1000", "1999 --", false},
      {"1,5", "2", false},
      {".5", "2", false},
      {"5.", "6", false},
      {"1e3", "2", false},
      {"--1", "2", false},
      {"1 2", "3", false},
      {"1000", "\t1999", false},
      {"@PosjektTil", "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.from + "] [" + c.to + "]");
    log().Clear();
    db.m_error = "kept";
    if (c.accepted) {
      database().QueueResult(StatusRows({}));
      database().QueueResult({{"Prosject Nr"}, {}, {{"1"}}});
    }

    const std::string answer = db.getReportData(c.from, c.to, "", "");

    EXPECT_EQ(db.m_error, "kept");
    if (c.accepted) {
      EXPECT_EQ(answer, "Prosject Nr" + kRow + "1");
      ASSERT_EQ(sent().size(), 2u);
      // An accepted number is inserted as typed, so " 1000 " keeps its spaces in the batch.
      EXPECT_EQ(sent()[1], ExpectedBatch(c.from, c.to, {}));
    } else {
      EXPECT_EQ(answer, "");
      // A refused number sends nothing and makes no host call.
      EXPECT_TRUE(log().Calls().empty());
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// The per-status pieces

TEST_F(DBTest, StatusPiecesPerMode) {
  // Two list rows. The second code is not all digits, and its description contains an apostrophe.
  const std::string list = "10" + kCol + "Varer" + kRow + "A1" + kCol + "Kunde's varer";
  const std::vector<Status> used = {{"10", "10", "Varer"}, {"A1", "'A1'", "Kunde''s varer"}};
  // Modes 1 to 4 pick the amount column, amount join, cost column and cost join; any other mode
  // gives empty text.
  const std::vector<std::pair<int16_t, std::string>> modes = {
      {1, Each(kAmountColumn, used)},
      {2, Each(kAmountJoin, used)},
      {3, Each(kCostColumn, used)},
      {4, Each(kCostJoin, used)},
      {0, ""},
      {5, ""},
      {-1, ""},
  };
  for (const auto& [mode, expected] : modes) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(DBTestAccess::getStatusSql(db, list, mode), expected);
  }
  EXPECT_EQ(DBTestAccess::getStatusSql(db, "", 1), "");
  // getStatusSql only formats the list it is given and makes no host call.
  EXPECT_TRUE(log().Calls().empty());
}

TEST_F(DBTest, StatusCodesThatAreNotLettersAndDigitsAreLeftOut) {
  // Codes refused for being empty or holding anything other than ASCII letters and digits.
  const std::vector<std::string> refused = {
      "", "1 or 1=1", "1)", "X'Y", "A B", "10 ", "1;drop table c..Status", "Æ1", "1.5", "-1", "a_b",
  };
  for (const auto& code : refused) {
    SCOPED_TRACE(code);
    // The refused row sits between two good ones, which still come out in order in every mode.
    const std::string list = "7" + kCol + "Sju" + kRow + code + kCol + "Bad" + kRow + "B2" + kCol + "Bee";
    for (int16_t mode = 1; mode <= 4; ++mode) {
      const char* piece = mode == 1   ? kAmountColumn
                          : mode == 2 ? kAmountJoin
                          : mode == 3 ? kCostColumn
                                      : kCostJoin;
      EXPECT_EQ(DBTestAccess::getStatusSql(db, list, mode),
                Each(piece, {{"7", "7", "Sju"}, {"B2", "'B2'", "Bee"}}));
    }
  }
}

TEST_F(DBTest, ApostrophesInDescriptionsAreDoubledInTheBatch) {
  database().QueueResult(StatusRows({{"3", "3", "O'Brien's"}}));
  db.getReportData("1", "2", "", "");
  // The description O'Brien's arrives in the batch as O''Brien''s.
  EXPECT_EQ(sent()[1], ExpectedBatch("1", "2", {{"3", "3", "O''Brien''s"}}));
}

// ---------------------------------------------------------------------------------------------------------
// getList

TEST_F(DBTest, ListWithHeaderPutsTheFieldNamesFirst) {
  struct Case {
    const char* name;
    int16_t flag;
    FakeResult result;
    bool fieldsUnavailable;
    std::string expected;
  };
  // A non-zero flag, negative or positive, puts the field names first. With no rows the header
  // stands alone, and with field names unavailable the rows come without one.
  const std::vector<Case> cases = {
      {"rows, no header",
       0,
       {{"a", "b"}, {}, {{"1", "2"}, {"3", "4"}}},
       false,
       "1" + kCol + "2" + kRow + "3" + kCol + "4"},
      {"rows with header",
       -1,
       {{"a", "b"}, {}, {{"1", "2"}}},
       false,
       "a" + kCol + "b" + kRow + "1" + kCol + "2"},
      {"any non-zero flag", 1, {{"a"}, {}, {{"1"}}}, false, "a" + kRow + "1"},
      {"no rows: header alone", -1, {{"a", "b"}, {}, {}}, false, "a" + kCol + "b"},
      {"field names unavailable", -1, {{"a"}, {}, {{"1"}}}, true, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    database().SetFieldsUnavailable(c.fieldsUnavailable);
    database().QueueResult(c.result);
    EXPECT_EQ(DBTestAccess::getList(db, "select a,b from t", "set", c.flag), c.expected);
    // The set is closed after each successful read.
    EXPECT_EQ(log().Calls().back(), (Call{"db", "CloseRS", {"set"}}));
    EXPECT_FALSE(database().IsOpen("set"));
  }
}

TEST_F(DBTest, FailedListIsEmptyClosesNothingAndKeepsTheError) {
  db.m_error = "kept";
  database().QueueFailure("syntax error");
  EXPECT_EQ(DBTestAccess::getList(db, "select", "set", -1), "");
  EXPECT_EQ(db.m_error, "kept");
  // On failure, getList returns empty text, leaves m_error alone and issues no CloseRS.
  EXPECT_EQ(log().Methods("db"), std::vector<std::string>{"RunSql"});
}

// ---------------------------------------------------------------------------------------------------------
// The comment store

TEST_F(DBTest, CommentsOfATransactionOnePerRow) {
  db.m_error = "old";
  database().QueueResult({{"comments"}, {}, {{"Første linje"}, {"Andre"}, {"Tredje"}}});

  EXPECT_EQ(DBTestAccess::getComments(db, 123456789), "Første linje" + kRow + "Andre" + kRow + "Tredje");

  // A successful read clears the old error. With a single column, rows are joined by the row
  // separator only.
  EXPECT_EQ(db.m_error, "");
  const std::vector<Call> expected = {
      {"us", "db", {}},
      {"db", "RunSql", {"select comments from ty..TransMainDetails where TransMainRef=123456789", "ta1"}},
      AllRowsOf("ta1"),
      {"db", "CloseRS", {"ta1"}}};
  EXPECT_EQ(log().Calls(), expected);
}

TEST_F(DBTest, FailedReadingSetsTheErrorAndClosesTheSet) {
  database().QueueFailure("database is locked");
  EXPECT_EQ(DBTestAccess::getComments(db, -7), "");
  EXPECT_EQ(db.m_error, "database is locked");
  EXPECT_EQ(sent(),
            std::vector<std::string>{"select comments from ty..TransMainDetails where TransMainRef=-7"});
  // Unlike getList, a failed comment read sets m_error and still closes ta1.
  EXPECT_EQ(log().Calls().back(), (Call{"db", "CloseRS", {"ta1"}}));
}

TEST_F(DBTest, CountOfCommentRows) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;  // nothing: the statement fails
    bool fails;
    int16_t expected;
  };
  // An empty answer or a failed count gives 0. Only the failure sets m_error, and the success that
  // follows clears it.
  const std::vector<Case> cases = {
      {"three rows", {{"3"}}, false, 3},
      {"none", {{"0"}}, false, 0},
      {"empty answer", {}, false, 0},
      {"failed count", {}, true, 0},
      {"largest 16-bit count", {{"32767"}}, false, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    if (c.fails) {
      database().QueueFailure("no such table");
    } else {
      database().QueueResult({{"cnt"}, {}, c.rows});
    }
    EXPECT_EQ(DBTestAccess::countComments(db, 42), c.expected);
    EXPECT_EQ(sent(), std::vector<std::string>{
                          "select count(*) as cnt from ty..TransMainDetails where TransMainRef=42"});
    // Counts run on set ta1.
    EXPECT_EQ(log().CallsTo("db", "RunSql")[0].args[1], Variant("ta1"));
    EXPECT_EQ(db.m_error, c.fails ? "no such table" : "");
  }
}

TEST_F(DBTest, NextCommentIdIsTheHighestPlusOne) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    bool fails;
    int16_t expected;
  };
  // The result is the highest ID plus one. A NULL maximum, no row at all or a failed query all
  // give 1.
  const std::vector<Case> cases = {
      {"empty table (max is NULL)", {{""}}, false, 1},
      {"no rows at all", {}, false, 1},
      {"failed query", {}, true, 1},
      {"highest 41", {{"41"}}, false, 42},
      {"highest 32766", {{"32766"}}, false, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    if (c.fails) {
      database().QueueFailure("locked");
    } else {
      database().QueueResult({{"maxID"}, {}, c.rows});
    }
    EXPECT_EQ(DBTestAccess::nextCommentId(db), c.expected);
    // IDs are read on set ta3, whatever the outcome.
    EXPECT_EQ(log().CallsTo("db", "RunSql")[0].args,
              (std::vector<Variant>{"select max(ID) as maxID from ty..TransMainDetails", "ta3"}));
  }
}

TEST_F(DBTest, CountsAndIdsBeyondSixteenBitsOverflow) {
  struct Case {
    const char* name;
    std::function<void(DB&)> call;
    std::string answer;
    bool countFirst;  // a save counts the rows before it reads the highest ID
  };
  // Each answer overflows the 16-bit result: 32767 plus 1 for the next ID, and 70000 and 40000 as
  // read. In the save, a count of 0 leads to the ID query, whose 32767 plus 1 overflows.
  const std::vector<Case> cases = {
      {"highest ID 32767", [](DB& d) { DBTestAccess::nextCommentId(d); }, "32767", false},
      {"highest ID 70000", [](DB& d) { DBTestAccess::nextCommentId(d); }, "70000", false},
      {"count 40000", [](DB& d) { DBTestAccess::countComments(d, 1); }, "40000", false},
      {"save with highest ID 32767", [](DB& d) { DBTestAccess::saveComments(d, 1, "x"); }, "32767", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    if (c.countFirst) database().QueueResult({{"cnt"}, {}, {{"0"}}});
    database().QueueResult({{"n"}, {}, {{c.answer}}});
    try {
      c.call(db);
      ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::Overflow);
    }
    // The overflow is raised before any insert is sent.
    for (const auto& sql : sent()) EXPECT_FALSE(sql.starts_with("insert")) << sql;
  }
}

// The typed comment holds quotes, apostrophes, CRLF and non-ASCII letters. The stored form only
// doubles the apostrophes and keeps the line break.
const std::string kTypedComment =
    "Kundens \"hast\"-ordre: ring O'Neil før 08.00\r\nBlåbærsyltetøy, Ærlig og Øy's";
const std::string kStoredComment =
    "Kundens \"hast\"-ordre: ring O''Neil før 08.00\r\nBlåbærsyltetøy, Ærlig og Øy''s";

TEST_F(DBTest, FirstSaveInsertsWithTheNextIdAndTheCommentAsTyped) {
  db.m_error = "old";
  database().QueueResult({{"cnt"}, {}, {{"0"}}});
  // A count of 0 selects an insert, and the highest ID of 17 gives ID 18.
  database().QueueResult({{"maxID"}, {}, {{"17"}}});

  EXPECT_TRUE(DBTestAccess::saveComments(db, 2024001, kTypedComment));

  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "select count(*) as cnt from ty..TransMainDetails where TransMainRef=2024001",
                        "select max(ID) as maxID from ty..TransMainDetails",
                        "insert into ty..TransMainDetails(ID,TransMainRef,Comments) values(18,2024001,'" +
                            kStoredComment + "')",
                    }));
  // The insert runs on set ta, which is closed last.
  EXPECT_EQ(log().CallsTo("db", "RunSql")[2].args[1], Variant("ta"));
  EXPECT_EQ(log().Calls().back(), (Call{"db", "CloseRS", {"ta"}}));
  EXPECT_EQ(db.m_error, "");
  // A successful save shows no message box and clears the old error.
  EXPECT_TRUE(log().CallsTo("ui", "MessageBox").empty());
}

TEST_F(DBTest, LaterSaveUpdatesEveryRowOfTheTransaction) {
  // A count of 2 selects an update of every row of the transaction, and the highest ID is not
  // read.
  database().QueueResult({{"cnt"}, {}, {{"2"}}});

  EXPECT_TRUE(DBTestAccess::saveComments(db, 2024001, kTypedComment));

  EXPECT_EQ(sent(), (std::vector<std::string>{
                        "select count(*) as cnt from ty..TransMainDetails where TransMainRef=2024001",
                        "update ty..TransMainDetails set Comments = '" + kStoredComment +
                            "' where TransMainRef=2024001",
                    }));
  EXPECT_EQ(db.m_error, "");
}

TEST_F(DBTest, FailedSaveIsReportedInTheErrorAndAMessageBox) {
  struct Case {
    const char* name;
    bool countFails, idFails;
    std::string insertSql;
  };
  // With a highest ID of 5 the insert uses 6. With both reads failed, the count is taken as 0 and
  // the ID as 1.
  const std::vector<Case> cases = {
      {"another writer took the ID", false, false,
       "insert into ty..TransMainDetails(ID,TransMainRef,Comments) values(6,9,'Notat')"},
      {"failed count and ID queries", true, true,
       "insert into ty..TransMainDetails(ID,TransMainRef,Comments) values(1,9,'Notat')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log().Clear();
    if (c.countFails) {
      database().QueueFailure("count failed");
    } else {
      database().QueueResult({{"cnt"}, {}, {{"0"}}});
    }
    if (c.idFails) {
      database().QueueFailure("max failed");
    } else {
      database().QueueResult({{"maxID"}, {}, {{"5"}}});
    }
    database().QueueFailure("UNIQUE constraint failed: TransMainDetails.ID");

    // The save still returns true when the insert fails.
    EXPECT_TRUE(DBTestAccess::saveComments(db, 9, "Notat"));

    // A fixed prefix followed by the database reason. It goes into m_error and into a message box
    // shown just before the set is closed.
    const std::string error =
        "00001-ERROR Record saving error. UNIQUE constraint failed: TransMainDetails.ID";
    EXPECT_EQ(db.m_error, error);
    ASSERT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[2], c.insertSql);
    const std::vector<Call>& all = log().Calls();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], (Call{"ui", "MessageBox", {error}}));
    EXPECT_EQ(all.back(), (Call{"db", "CloseRS", {"ta"}}));
  }
}

TEST_F(DBTest, CommentStoreNeedsTheUserContext) {
  // On an unbound DB, each private procedure, getList included, raises ObjectNotSet.
  const std::vector<std::function<void(DB&)>> procedures = {
      [](DB& d) { DBTestAccess::getComments(d, 1); },
      [](DB& d) { DBTestAccess::countComments(d, 1); },
      [](DB& d) { DBTestAccess::nextCommentId(d); },
      [](DB& d) { DBTestAccess::saveComments(d, 1, "x"); },
      [](DB& d) { DBTestAccess::getList(d, "select 1", "s", 0); },
  };
  for (std::size_t i = 0; i < procedures.size(); ++i) {
    SCOPED_TRACE(i);
    DB unbound;
    try {
      procedures[i](unbound);
      ADD_FAILURE() << "no error raised";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::ObjectNotSet);
    }
  }
}

}  // namespace
}  // namespace velmoric
