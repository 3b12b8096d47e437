/*
 * Tests the report class through its public methods and, through the test access class, through
 * its private steps and fields. The fixture supplies fakes for the user context with its database,
 * the spreadsheet host, the progress sink held in SetMother, the mouse-pointer UI and a call log.
 * Tests cover binding and release, the row cursor over an in-memory text table, SQL pass-through,
 * number and column-letter conversion, the error trail in m_error, parameter splitting, and whole
 * OpenRs runs that fail at different points. Most tests check both the returned value and m_error,
 * because a failing step prefixes its name to the text it collected. A failed run writes that
 * trail into cell A1 of the active sheet.
 */
#include "report/MainClass.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/FakeHost.h"
#include "fakes/MainClassTestAccess.h"
#include "report/ReportFixture.h"
#include "report/ReportTestData.h"
#include "runtime/Error.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric {
namespace {

using Access = MainClassTestAccess;
using runtime::Variant;

// The standard message of runtime error 91, raised when the user or spreadsheet is missing.
constexpr const char* kNotSet = "Object variable or With block variable not set";
// The parameter step sets m_error to exactly this text when the client year or number is unusable,
// dropping any earlier trail.
constexpr const char* kClientMissing = "p_SetVariables - Feil ved henting av innloggingsår og klientnr. ";

using MainClassTest = testdata::ReportFixture;

// --- binding and lifetime -------------------------------------------------------------------------------

TEST_F(MainClassTest, BindingStoresWhatItIsGivenAndTerminateReleasesUserAndSpreadsheet) {
  // setExcelObj returns an empty Variant, and TerminateNow(true) stores -1. Class_Terminate then
  // releases the user and the spreadsheet but keeps the progress sink, and calls nothing that gets
  // logged.
  EXPECT_TRUE(report.setExcelObj(excel).IsEmpty());
  report.TerminateNow(true);
  EXPECT_EQ(Access::m_terminateNow(report), -1);
  Access::Class_Terminate(report);
  EXPECT_EQ(report.us, nullptr);
  EXPECT_EQ(Access::m_excel(report), nullptr);
  EXPECT_EQ(report.SetMother, mother);
  EXPECT_TRUE(log->Calls().empty());
}

// --- row cursor -------------------------------------------------------------------------------------------

TEST_F(MainClassTest, CursorMovesWithinRowZeroAndCountPlusOne) {
  // Expected behaviour across the cases: the cursor never goes below 0 or above count + 1.
  // MoveFirst on an empty table lands on 1 and reaches Eof. CloseRS keeps the row but drops the
  // count to 0, so Eof becomes true.
  enum Op { First, Last, Next, Previous, Close };
  struct Case {
    const char* what;
    int rows;
    std::vector<Op> ops;
    int16_t row;
    bool eof;
    int32_t count;
  } cases[] = {
      {"new object", 0, {}, 0, false, 0},
      {"MoveFirst on an empty table", 0, {First}, 1, true, 0},
      {"MovePrevious at row 0", 0, {Previous, Previous}, 0, false, 0},
      {"MoveNext on an empty table", 0, {Next, Next, Next}, 1, true, 0},
      {"MoveLast", 5, {Last}, 5, false, 5},
      {"MoveNext behind the last row", 5, {Last, Next, Next}, 6, true, 5},
      {"MovePrevious from the first row", 3, {First, Previous}, 0, false, 3},
      {"CloseRS keeps the row", 5, {Last, Close}, 5, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MainClass m;
    // Filling column 1 of rows 1 to n makes RecordCount equal n.
    for (int r = 1; r <= c.rows; ++r) Access::m_data(m).TextArray(1, r, "x");
    for (Op op : c.ops) {
      switch (op) {
        case First:
          m.MoveFirst();
          break;
        case Last:
          m.MoveLast();
          break;
        case Next:
          m.MoveNext();
          break;
        case Previous:
          m.MovePrevious();
          break;
        case Close:
          m.CloseRS();
          break;
      }
    }
    EXPECT_EQ(Access::m_row(m), c.row);
    EXPECT_EQ(m.Eof(), c.eof);
    EXPECT_EQ(m.RecordCount(), c.count);
  }
}

TEST_F(MainClassTest, FieldValueReadsTheCurrentRowThroughTheFieldList) {
  // The first row of the field list is a header. The rows after it name the data columns in order,
  // so "Amount" is column 2.
  Access::m_fields(report) = testdata::Table({{"db field"}, {"Name"}, {"Amount"}, {"Note"}});
  Access::m_data(report) = testdata::Table({{"Kari", "7,5", "  "}, {"Ola", "", "x"}});
  const Variant def("d");

  EXPECT_EQ(Access::p_FieldValue(report, "Name", def), Variant("Kari"));
  // Reading at row 0 moves the cursor to row 1 rather than failing.
  EXPECT_EQ(Access::m_row(report), 1);  // row 0 reads as the first row
  EXPECT_EQ(Access::p_FieldValue(report, "Amount", def), Variant("7,5"));
  EXPECT_EQ(Access::p_FieldValue(report, "Note", def), def);      // blank
  EXPECT_EQ(Access::p_FieldValue(report, "Missing", def), def);   // not in the list
  EXPECT_EQ(Access::p_FieldValue(report, "db field", def), def);  // the header names no column
  report.MoveNext();
  EXPECT_EQ(Access::p_FieldValue(report, "Name", def), Variant("Ola"));
  EXPECT_EQ(Access::p_FieldValue(report, "Amount", def), def);
}

// --- pass-through -----------------------------------------------------------------------------------------

TEST_F(MainClassTest, RunSqlReadsTheRowsUnderTprWithTheSeparatorsOfANewTable) {
  user->Database().QueueResult(testdata::Result({"a", "b"}, {{"1", "x"}, {"2", "y"}}));
  report.m_error = "old";
  EXPECT_EQ(report.RunSql("SELECT a, b FROM t"),
            "1\x06x\x07"
            "2\x06y");
  const std::vector<fakes::Call> expected = {
      {"db", "RunSql", {Variant("SELECT a, b FROM t"), Variant("tpr")}},
      {"db", "getString", {Variant("tpr"), Variant("\x06"), Variant("\x07"), Variant(), Variant(int32_t{0})}},
      {"db", "CloseRS", {Variant("tpr")}},
  };
  EXPECT_EQ(DbCalls(), expected);
  EXPECT_EQ(report.m_error, "old");
}

// On failure RunSql returns an empty string, replaces m_error with the database's message rather
// than appending to it, and still closes "tpr".
TEST_F(MainClassTest, RunSqlFailureReplacesTheTrailAndReturnsAnEmptyTable) {
  user->Database().QueueFailure("Invalid object name 'x'.");
  report.m_error = "old";
  EXPECT_EQ(report.RunSql("SELECT * FROM x"), "");
  EXPECT_EQ(report.m_error, "Invalid object name 'x'.");
  EXPECT_EQ(user->Database().Log().Methods("db"), (std::vector<std::string>{"RunSql", "CloseRS"}));
  EXPECT_FALSE(user->Database().IsOpen("tpr"));
}

// The default "" comes back when the fake has no answer for a query.
TEST_F(MainClassTest, GetSqlAsksForTheColumnItWithAnEmptyDefault) {
  user->Database().SetGetSqlAnswer("SELECT 42 AS it", Variant(int32_t{42}));
  EXPECT_EQ(report.GetSql("SELECT 42 AS it"), "42");
  EXPECT_EQ(report.GetSql("SELECT nothing"), "");
  EXPECT_EQ(log->CallsTo("db", "GetSql").front().args,
            (std::vector<Variant>{Variant("SELECT 42 AS it"), Variant("it"), Variant("")}));
}

TEST_F(MainClassTest, PassThroughWithoutUserRaisesError91) {
  report.us.reset();
  // The unary + turns each captureless lambda into a function pointer, so both share one type in
  // the initializer list.
  for (auto call : {+[](MainClass& m) { m.RunSql("x"); }, +[](MainClass& m) { m.GetSql("x"); }}) {
    try {
      call(report);
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::ObjectNotSet);
    }
  }
}

// A name without a dot returns empty without touching the database. Otherwise the text after the
// last dot becomes the bracketed column and the text before it the table, so
// "ty..TransMain.Amount" splits into "ty..TransMain" and "Amount".
TEST_F(MainClassTest, LookupSqlSplitsAtTheLastDot) {
  const Variant def("d");
  EXPECT_TRUE(Access::p_LookupSql(report, "NoDot", def).IsEmpty());
  EXPECT_TRUE(log->Calls().empty());
  user->Database().SetGetSqlAnswer("select [Amount] as it from ty..TransMain", Variant("7"));
  EXPECT_EQ(Access::p_LookupSql(report, "ty..TransMain.Amount", def), Variant("7"));
  EXPECT_EQ(log->CallsTo("db", "GetSql").back().args,
            (std::vector<Variant>{Variant("select [Amount] as it from ty..TransMain"), Variant("it"), def}));
}

// --- value conversions ------------------------------------------------------------------------------------

TEST_F(MainClassTest, FixBrokenValReadsCommaDecimals) {
  // Expected readings: a comma is the decimal mark; spaces and a leading tab are skipped;
  // "1.234,50" gives 1.234, "-3,25kr" gives -3.25, "&H1F" reads as hex 31 and "1,5E2" gives 150.
  // Text without a number, and the empty string, give 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12,5", 12.5},     {" 1 234,50 ", 1234.5}, {"1.234,50", 1.234}, {"abc", 0},    {"", 0},
               {"-3,25kr", -3.25}, {"&H1F", 31},           {"1,5E2", 150},      {"\t7,5", 7.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(report.FixBrokenVal(c.text), c.value) << c.text;
}

TEST_F(MainClassTest, ColumnLettersUpToIV) {
  // Letters go up to 256 ("IV"); anything above gives "". Column 0 gives "@", the character just
  // before "A".
  const struct {
    int32_t column;
    const char* letters;
  } cases[] = {{1, "A"},   {4, "D"},   {26, "Z"},  {27, "AA"},  {35, "AI"}, {39, "AM"}, {52, "AZ"},
               {53, "BA"}, {78, "BZ"}, {79, "CA"}, {256, "IV"}, {257, ""},  {1000, ""}, {0, "@"}};
  for (const auto& c : cases) EXPECT_EQ(report.hentkolonneNavn(c.column), c.letters) << c.column;
}

// --- error trail ------------------------------------------------------------------------------------------

TEST_F(MainClassTest, CollectErrorAddsTheStandardMessageOfThePendingError) {
  // With no pending error the trail is unchanged. Each error appends " - Returnert feilmelding: "
  // plus the standard message for its number, ignoring the error's own text. On an empty trail,
  // only the leading space of that separator remains.
  Access::p_CollectError(report);
  EXPECT_EQ(report.m_error, "");
  const runtime::Error overflow(runtime::ErrorNumber::Overflow, "own text is not used");
  const runtime::Error mismatch(runtime::ErrorNumber::TypeMismatch);
  EXPECT_TRUE(Access::p_CollectError(report, &overflow).IsEmpty());
  Access::p_CollectError(report, &mismatch);
  EXPECT_EQ(report.m_error, " Returnert feilmelding: Overflow - Returnert feilmelding: Type mismatch");
  Access::p_CollectError(report);
  EXPECT_EQ(report.m_error, " Returnert feilmelding: Overflow - Returnert feilmelding: Type mismatch");

  // 3704 has no standard runtime message, so the generic application-defined text is used.
  const runtime::Error host(3704, "Operation is not allowed when the object is closed.");
  report.m_error = "old";
  Access::p_CollectError(report, &host);
  EXPECT_EQ(report.m_error, "old - Returnert feilmelding: Application-defined or object-defined error");
}

// A user context whose layout store fails with something that is not a runtime error.
class BrokenUser : public fakes::FakeUserContext {
 public:
  // Throws something other than a runtime error, which the step must collect as "Internal error".
  std::shared_ptr<host::ILayoutStore> stdlib() override { throw std::logic_error("broken"); }
};

TEST_F(MainClassTest, StepsPutTheirNameInFrontOfWhatTheyCollected) {
  // Without parameters the pass fails reading position 2.
  EXPECT_FALSE(Access::p_GetData(report));
  EXPECT_EQ(report.m_error, "p_GetData -  Returnert feilmelding: Subscript out of range");

  report.us = std::make_shared<BrokenUser>();
  report.m_error = "";
  EXPECT_FALSE(Access::p_GetData(report));
  EXPECT_EQ(report.m_error, "p_GetData -  Returnert feilmelding: Internal error");

  // These steps succeed and must leave an existing trail untouched.
  report.m_error = "kept";
  EXPECT_TRUE(Access::p_SetSelection(report));
  EXPECT_TRUE(Access::p_SetTitleLine(report));
  EXPECT_EQ(Access::p_FormatCells(report), Variant(true));
  EXPECT_EQ(report.m_error, "kept");
}

// --- parameters -------------------------------------------------------------------------------------------

TEST_F(MainClassTest, ParameterStringSplitsIntoTrimmedFieldsWithEmptyEnds) {
  // The array keeps an empty entry at index 0 and another after the last field, so n fields give n
  // + 2 entries. Spaces are trimmed but tabs are not, and empty fields are kept. Client year is
  // read with default int16 0 and client number with default "".
  const struct {
    const char* params;
    std::vector<std::string> array;  // indices 0 to n + 1
  } cases[] = {
      {"", {"", ""}},
      {"a|b|c", {"", "a", "b", "c", ""}},
      {" x | y ", {"", "x", "y", ""}},
      {"a||b|", {"", "a", "", "b", "", ""}},
      {"|", {"", "", "", ""}},
      {"\tx |", {"", "\tx", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    EXPECT_TRUE(Access::p_SetVariables(report, c.params));
    EXPECT_EQ(Access::m_params(report), c.array);
    EXPECT_EQ(Access::m_paramCount(report), static_cast<int16_t>(c.array.size() - 2));
  }
  EXPECT_EQ(Access::m_clientYear(report), "2024");
  EXPECT_EQ(Access::m_clientNumber(report), "1");
  EXPECT_EQ(log->CallsTo("us", "getprop").front().args,
            (std::vector<Variant>{Variant("client_year"), Variant(int16_t{0})}));
  EXPECT_EQ(log->CallsTo("us", "getprop")[1].args,
            (std::vector<Variant>{Variant("client_number"), Variant("")}));
}

// The field counter is 16-bit: the most fields a string may have, 32767, still overflow when the loop steps
// past the last one, and one more overflows when they are counted. Neither may wrap round.
TEST_F(MainClassTest, ParameterStringsAtTheSixteenBitLimitOverflow) {
  const struct {
    int32_t fields;
    std::size_t arraySize;  // 0: not made anew
  } cases[] = {{32766, 32768}, {32767, 32769}, {32768, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    Access::p_SetVariables(report, "");
    report.m_error.clear();
    // The last "|" stands at position fields, within 16 bits up to 32767 fields.
    const std::string params = "x" + std::string(static_cast<std::size_t>(c.fields - 1), '|') + " y ";
    const bool ok = Access::p_SetVariables(report, params);
    const auto& array = Access::m_params(report);
    if (c.fields < 32767) {
      EXPECT_TRUE(ok) << report.m_error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(report.m_error, "p_SetVariables -  Returnert feilmelding: Overflow");
    }
    ASSERT_EQ(array.size(), c.arraySize == 0 ? 2u : c.arraySize);
    if (c.arraySize == 0) continue;
    EXPECT_EQ(array[1], "x");
    EXPECT_EQ(array[2], "");
    EXPECT_EQ(array[c.arraySize - 2], "y");
    EXPECT_EQ(array[c.arraySize - 1], "");
  }
}

TEST_F(MainClassTest, WithoutClientYearAndNumberTheStepFailsAndReplacesTheTrail) {
  const struct {
    const char* what;
    std::optional<Variant> year, number;  // nothing: the setting is missing
    bool ok;
  } cases[] = {
      {"valid", Variant(int32_t{2024}), Variant("7"), true},
      {"number 0", Variant(int32_t{2024}), Variant("0"), false},
      {"number empty", Variant(int32_t{2024}), Variant(""), false},
      {"number missing", Variant(int32_t{2024}), std::nullopt, false},
      {"year 0", Variant("0"), Variant("7"), false},
      {"year missing", std::nullopt, Variant("7"), false},
      {"year not a number", Variant("tjuetjuefire"), Variant("7"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The conditional runs only for its side effect: it sets the property or removes it.
    c.year ? user->SetProp("client_year", *c.year) : user->RemoveProp("client_year");
    c.number ? user->SetProp("client_number", *c.number) : user->RemoveProp("client_number");
    report.m_error = "old";
    // Even when the client check fails, the parameters have already been split.
    EXPECT_EQ(Access::p_SetVariables(report, "a|b"), c.ok);
    EXPECT_EQ(report.m_error, c.ok ? "old" : kClientMissing);
    EXPECT_EQ(Access::m_params(report), (std::vector<std::string>{"", "a", "b", ""}));
  }
}

TEST_F(MainClassTest, SetVariablesWithoutUserKeepsTheParametersAndCollectsError91) {
  report.us.reset();
  // Without a user the parameters are still split, and error 91 is collected under the step's
  // name.
  EXPECT_FALSE(Access::p_SetVariables(report, "a|b"));
  EXPECT_EQ(report.m_error, std::string("p_SetVariables -  Returnert feilmelding: ") + kNotSet);
  EXPECT_EQ(Access::m_params(report), (std::vector<std::string>{"", "a", "b", ""}));
}

// --- the report run ---------------------------------------------------------------------------------------

TEST_F(MainClassTest, MissingClientEndsTheRunWithTheTrailInTheReportSheet) {
  // Client number "0" fails the parameter step. The run still adds its "Rapport" sheet without
  // gridlines, writes the trail alone into A1, reports progress 5, resets the mouse pointer once
  // and releases the user and the spreadsheet.
  user->SetProp("client_number", Variant("0"));
  report.m_error = "old";
  EXPECT_FALSE(report.OpenRs("x"));

  auto sheet = excel->ActiveWorksheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Name(), "Rapport");
  EXPECT_FALSE(sheet->DisplayGridlines());
  EXPECT_EQ(sheet->Values(), (std::map<workbook::CellKey, Variant>{{{1, 1}, Variant(kClientMissing)}}));
  EXPECT_EQ(report.m_error, kClientMissing);
  EXPECT_EQ(mother->Progress(), std::vector<Variant>{Variant(int16_t{5})});
  EXPECT_EQ(mother->Information(), std::vector<std::string>{"Legger til eget rapportark."});
  EXPECT_EQ(ui->Log().CallsTo("ui", "ResetMousePointer").size(), 1u);
  EXPECT_EQ(report.us, nullptr);
  EXPECT_EQ(Access::m_excel(report), nullptr);
}

TEST_F(MainClassTest, EmptyParameterStringFailsInThePassAtPosition2) {
  // An empty parameter string passes the parameter step. The data step then fails reading position
  // 2, after progress 5 and 1.
  EXPECT_FALSE(report.OpenRs("", int16_t{3}));
  const std::string trail = "p_GetData -  Returnert feilmelding: Subscript out of range";
  EXPECT_EQ(report.m_error, trail);
  EXPECT_EQ(excel->ActiveWorksheet()->Value(1, 1), Variant(trail));
  EXPECT_EQ(mother->Progress(), (std::vector<Variant>{Variant(int16_t{5}), Variant(int16_t{1})}));
  EXPECT_EQ(mother->Information(),
            (std::vector<std::string>{"Legger til eget rapportark.", "Henter data..."}));
}

TEST_F(MainClassTest, OldTrailStaysInFrontOfAPassFailure) {
  report.m_error = "old";
  // The data step's prefix goes before the old trail, and the new message follows it.
  EXPECT_FALSE(report.OpenRs("|||||||2024|3|kanskje|False|1|0|0|"));
  EXPECT_EQ(report.m_error, "p_GetData - old - Returnert feilmelding: Type mismatch");
  EXPECT_EQ(excel->ActiveWorksheet()->Value(1, 1), Variant(report.m_error));
}

TEST_F(MainClassTest, SecondRunAfterAFailedOneStopsAtTheSpreadsheetAndWritesNothing) {
  // The first run releases the user and the spreadsheet. The second run stops after progress 5
  // with error 91, adds no workbook, leaves the sheet as it was and appends to the trail.
  user->SetProp("client_number", Variant(""));
  ASSERT_FALSE(report.OpenRs("x"));
  const auto before = excel->ActiveWorksheet()->Values();
  const auto workbooks = excel->AllWorkbooks().size();
  mother->Log().Clear();

  EXPECT_FALSE(report.OpenRs("x"));
  EXPECT_EQ(mother->Progress(), std::vector<Variant>{Variant(int16_t{5})});
  EXPECT_EQ(excel->AllWorkbooks().size(), workbooks);
  EXPECT_EQ(excel->ActiveWorksheet()->Values(), before);
  EXPECT_EQ(report.m_error, std::string(kClientMissing) + " - Returnert feilmelding: " + kNotSet);
}

TEST_F(MainClassTest, RunWithoutProgressSinkFailsBeforeItsSheetAndWritesIntoTheActiveOne) {
  // Without a progress sink the run fails before adding its own workbook, so the trail lands in A1
  // of the user's active sheet and the workbook count stays 1.
  excel->Workbooks().Add();  // the user's own workbook is open
  report.SetMother.reset();
  EXPECT_FALSE(report.OpenRs("x"));
  EXPECT_EQ(report.m_error, std::string(" Returnert feilmelding: ") + kNotSet);
  EXPECT_EQ(excel->AllWorkbooks().size(), 1u);
  EXPECT_EQ(excel->ActiveWorksheet()->Value(1, 1), Variant(report.m_error));
}

TEST_F(MainClassTest, RunWithoutSpreadsheetFailsAfterProgress5) {
  // Progress 5 is still reported, but the run fails before reading any user property.
  report.setExcelObj(nullptr);
  EXPECT_FALSE(report.OpenRs("x"));
  EXPECT_EQ(report.m_error, std::string(" Returnert feilmelding: ") + kNotSet);
  EXPECT_EQ(mother->Progress(), std::vector<Variant>{Variant(int16_t{5})});
  EXPECT_TRUE(log->CallsTo("us", "getprop").empty());
}

}  // namespace
}  // namespace velmoric
