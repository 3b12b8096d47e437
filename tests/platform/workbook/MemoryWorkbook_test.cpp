/*
 * Checks the in-memory Application, Workbook, Worksheet and range objects behind the host
 * interfaces. Failures raise runtime::Error with a number such as 91, 1004, 13 or
 * kApplicationError. Workbooks and sheets track which one is active, and new sheets are named Ark
 * plus a number and inserted before the active sheet. Cells hold typed values and parse number
 * texts under the regional settings, and formatting is kept as an ordered list of range settings
 * resolved per cell.
 */
#include "sheet/MemoryWorkbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "runtime/Error.h"
#include "runtime/Regional.h"

namespace velmoric::workbook {
namespace {

using runtime::Currency;
using runtime::Variant;

// 0 stands for no error, so success and failure compare alike; exceptions other than
// runtime::Error pass through.
int32_t ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const runtime::Error& error) {
    return error.Number();
  }
  return 0;
}

std::string WithSmallOe(std::string text) {
  // Replacing two bytes at each find fits "Ø" taking two bytes in the source encoding. Searching
  // again from the start ends, since each replacement removes one match.
  for (std::size_t at; (at = text.find("Ø")) != std::string::npos;) text.replace(at, 2, "ø");
  return text;
}

std::vector<std::string> SheetNames(const Workbook& book) {
  std::vector<std::string> names;
  for (const auto& sheet : book.Sheets()) names.push_back(sheet->Name());
  return names;
}

// A workbook with a sheet, and a short way to address ranges of it.
class SheetTest : public ::testing::Test {
 protected:
  // R addresses a rectangle by its two corner cells, through the sheet's Range.
  std::shared_ptr<host::IRange> R(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return sheet->Range(*sheet->Cells(r1, c1), *sheet->Cells(r2, c2));
  }
  // Workbook::Create gives a book with one sheet, and that sheet is active.
  std::shared_ptr<Workbook> book = Workbook::Create();
  std::shared_ptr<Worksheet> sheet = book->ActiveSheet();
};

// Without a workbook, Workbooks, ActiveSheet and ActiveWorkbook give zero or null, but Worksheets
// and ActiveWindow raise error 91.
TEST(ApplicationTest, WithoutWorkbookThereIsNoSheetWindowOrWorksheets) {
  Application app;
  EXPECT_EQ(app.Workbooks().Count(), 0);
  EXPECT_EQ(app.ActiveSheet(), nullptr);
  EXPECT_EQ(app.ActiveWorkbook(), nullptr);
  EXPECT_EQ(ErrorNumberOf([&] { app.Worksheets(); }), 91);
  EXPECT_EQ(ErrorNumberOf([&] { app.ActiveWindow(); }), 91);
}

// The new sheet takes the next number, becomes active and goes before the sheet that was active,
// so the book reads Rapport, Ark1. The gridline switch reaches only the active sheet.
TEST(ApplicationTest, ReportSetUpAddsSheetBeforeActiveAndHidesItsGridlines) {
  Application app;
  app.Workbooks().Add();
  ASSERT_EQ(app.Workbooks().Count(), 1);
  EXPECT_EQ(app.ActiveSheet()->Name(), "Ark1");

  auto added = app.Worksheets().Add();
  EXPECT_EQ(added->Name(), "Ark2");
  EXPECT_EQ(app.ActiveSheet(), added);
  added->Name("Rapport");
  added->Activate();
  app.ActiveWindow().DisplayGridlines(false);

  const Workbook& book = *app.ActiveWorkbook();
  EXPECT_EQ(SheetNames(book), (std::vector<std::string>{"Rapport", "Ark1"}));
  EXPECT_FALSE(book.Sheets()[0]->DisplayGridlines());
  EXPECT_TRUE(book.Sheets()[1]->DisplayGridlines());
}

// Activating a sheet of the first workbook makes that workbook active again, and ActiveWindow then
// acts on that sheet, while the second workbook's sheet keeps its gridlines.
TEST(ApplicationTest, ActivatingASheetOfAnotherWorkbookMakesThatWorkbookActive) {
  Application app;
  app.Workbooks().Add();
  auto first = app.ActiveWorkbook();
  app.Workbooks().Add();
  EXPECT_EQ(app.Workbooks().Count(), 2);
  EXPECT_NE(app.ActiveWorkbook(), first);
  EXPECT_EQ(app.ActiveSheet()->Name(), "Ark1");  // numbering is per workbook

  auto older = first->Sheets()[0];
  older->Activate();
  EXPECT_EQ(app.ActiveWorkbook(), first);
  app.ActiveWindow().DisplayGridlines(false);
  EXPECT_FALSE(older->DisplayGridlines());
  EXPECT_TRUE(app.AllWorkbooks()[1]->Sheets()[0]->DisplayGridlines());
}

// The number keeps counting past a renamed sheet, so after Ark2 became Data the next sheet is
// Ark3. Each new sheet goes before the active one and becomes active: Ark3 goes before Data, and
// once Ark1 is active again, Ark4 goes before it. FindSheet ignores case.
TEST(WorkbookTest, NewSheetsAreNumberedOnPastRenamesAndInsertedBeforeTheActiveSheet) {
  auto book = Workbook::Create();
  auto ark2 = book->AddSheet();
  ark2->Name("Data");
  auto ark3 = book->AddSheet();
  EXPECT_EQ(ark3->Name(), "Ark3");
  book->Sheets().back()->Activate();  // Ark1
  book->AddSheet();
  EXPECT_EQ(SheetNames(*book), (std::vector<std::string>{"Ark3", "Data", "Ark4", "Ark1"}));
  EXPECT_EQ(book->ActiveSheet()->Name(), "Ark4");
  EXPECT_EQ(book->FindSheet("data"), ark2);
  EXPECT_EQ(book->FindSheet("Nope"), nullptr);
}

TEST(WorkbookTest, SheetNamesAreCheckedLikeTheSpreadsheetDoes) {
  auto book = Workbook::Create();
  auto sheet = book->AddSheet();
  sheet->Name("Årsoversikt");
  const std::vector<std::string> refused = {
      "",    std::string(32, 'x'), "a:b", "a\\b", "a/b", "a?b", "a*b", "a[b", "a]b", "'quoted", "quoted'",
      "ark1"};
  for (const std::string& name : refused) {
    EXPECT_EQ(ErrorNumberOf([&] { sheet->Name(name); }), 1004) << name;
    EXPECT_EQ(sheet->Name(), "Årsoversikt");
  }
  // Characters are counted as the spreadsheet counts them, so 31 letters Ø fit.
  std::string thirtyOne;
  // Thirty-one Ø are 31 characters, though each takes more than one byte.
  for (int i = 0; i < 31; ++i) thirtyOne += "Ø";
  sheet->Name(thirtyOne);
  sheet->Name(thirtyOne);  // its own name again
  EXPECT_EQ(sheet->Name(), thirtyOne);
  // Letter case is ignored, Norwegian letters included; a sheet may change the case of its own name.
  EXPECT_EQ(ErrorNumberOf([&] { book->Sheets()[1]->Name(WithSmallOe(thirtyOne)); }), 1004);
  // Sheets()[1] is Ark1, since the new sheet went before it, so giving Ark1 the lower-case name
  // clashed and raised 1004. The sheet that owns the name may change its case.
  sheet->Name(WithSmallOe(thirtyOne));
  // The Worksheet constructor checks its name in the same way.
  EXPECT_EQ(ErrorNumberOf([] { Worksheet("a?"); }), 1004);
}

// Rows run from 1 to 1048576 and columns from 1 to 16384; anything outside raises 1004, and the
// far corner itself takes a value.
TEST_F(SheetTest, CellsOutsideTheSheetAreRefused) {
  const std::vector<std::pair<int32_t, int32_t>> outside = {
      {0, 1}, {1, 0}, {1048577, 1}, {1, 16385}, {-5, -5}};
  for (auto [row, column] : outside) {
    EXPECT_EQ(ErrorNumberOf([&] { sheet->Cells(row, column); }), 1004) << row << "," << column;
  }
  auto corner = sheet->Cells(1048576, 16384);
  corner->Value(Variant(int16_t{1}));
  EXPECT_EQ(sheet->Value(1048576, 16384), Variant(int16_t{1}));
}

// Each value comes back with its type, formula text included. Writing "" or an empty Variant
// removes the cell, so three of the five cells remain. An unwritten cell reads empty, and an
// object raises 13.
TEST_F(SheetTest, ValuesKeepTheirTypeAndTheEmptyTextEmptiesTheCell) {
  const std::vector<Variant> values = {Variant("Ansatt: Kari"), Variant(int16_t{31}),
                                       Variant(Currency::FromRaw(75000)), Variant(2.5),
                                       Variant("=SUM(D8:D10)")};
  for (std::size_t i = 0; i < values.size(); ++i) {
    sheet->Cells(1, static_cast<int32_t>(i) + 1)->Value(values[i]);
    EXPECT_EQ(sheet->Value(1, static_cast<int32_t>(i) + 1), values[i]);
  }
  sheet->Cells(1, 2)->Value(Variant(""));
  sheet->Cells(1, 3)->Value(Variant());
  EXPECT_TRUE(sheet->Value(1, 2).IsEmpty());
  EXPECT_TRUE(sheet->Cells(1, 3)->Value().IsEmpty());
  EXPECT_EQ(sheet->Values().size(), 3u);
  EXPECT_TRUE(sheet->Value(9, 9).IsEmpty());
  EXPECT_EQ(ErrorNumberOf([&] { sheet->Cells(1, 1)->Value(Variant(runtime::ObjectRef{})); }), 13);
}

// A text is taken as if typed: a plain number in the regional form becomes a number; the apostrophe prefix
// and everything that is no plain number stay text.
TEST_F(SheetTest, TextsThatArePlainNumbersAreHeldAsNumbers) {
  // The regional settings are process-wide, so they are saved here and put back after the loop;
  // failed EXPECTs do not stop the loop before that.
  const runtime::RegionalSettings before = runtime::Regional();
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> number;  // nothing: held as the text
  };
  // A text becomes a number only in the form of the current settings: grouping by spaces in nb-NO,
  // by comma in en-US and by point in de-DE. A leading zero or the other decimal separator keeps
  // it text, and a text with an apostrophe prefix is kept with its apostrophe.
  const Case cases[] = {
      {"nb-NO", "5001", 5001},
      {"nb-NO", "-12,5", -12.5},
      {"nb-NO", "1 234 567,25", 1234567.25},
      {"nb-NO",
       "1\xC2\xA0"
       "234",
       1234},
      {"nb-NO", "12.5", std::nullopt},
      {"nb-NO", "0123", std::nullopt},
      {"nb-NO", "'5001", std::nullopt},
      {"en-US", "12.5", 12.5},
      {"en-US", "1,234.5", 1234.5},
      {"en-US", "12,5", std::nullopt},
      {"de-DE", "1.234,5", 1234.5},
      {"de-DE", "12.5", std::nullopt},
  };
  for (const Case& c : cases) {
    runtime::SetRegional(*runtime::RegionalByName(c.locale));
    sheet->Cells(1, 1)->Value(Variant(c.text));
    EXPECT_EQ(sheet->Value(1, 1), c.number ? Variant(*c.number) : Variant(c.text))
        << c.locale << " " << c.text;
  }
  runtime::SetRegional(before);
}

// A cell holds at most 32,767 characters, counted as the spreadsheet counts them; a longer text is refused
// and the cell keeps what it held.
TEST_F(SheetTest, TextsLongerThanACellHoldsAreRefused) {
  // 32766 letters x and one Ø make 32767 characters, the most a cell holds; one more character
  // raises kApplicationError.
  std::string longest(32766, 'x');
  longest += "Ø";
  sheet->Cells(1, 1)->Value(Variant(longest));
  EXPECT_EQ(sheet->Value(1, 1), Variant(longest));
  EXPECT_EQ(ErrorNumberOf([&] { sheet->Cells(1, 1)->Value(Variant(longest + "x")); }), kApplicationError);
  // The same text with an apostrophe in front is accepted in another cell, and cell (1, 1) still
  // holds its earlier text after the refused write.
  EXPECT_EQ(ErrorNumberOf([&] { sheet->Cells(2, 1)->Value(Variant("'" + longest)); }), 0);
  EXPECT_EQ(sheet->Value(1, 1), Variant(longest));
}

// Writes in reading order take a shortcut; writes in any other order must end the same.
TEST_F(SheetTest, CellsWrittenInAnyOrderHoldTheirLastValue) {
  // expected mirrors the sheet: an empty Variant, Null or empty text removes the cell, and
  // anything else replaces it. The whole map is compared after each write, so a missed removal or
  // a stale value shows at once.
  std::map<CellKey, Variant> expected;
  const struct {
    int32_t row, column;
    Variant value;
  } writes[] = {{2, 2, Variant(1.5)},     {2, 5, Variant("x")},   {1, 9, Variant(int16_t{3})},
                {2, 5, Variant(2.5)},     {3, 1, Variant("")},    {2, 5, Variant("")},
                {4, 4, Variant("y")},     {4, 4, Variant("z")},   {4, 4, Variant()},
                {1, 1, Variant("first")}, {9, 9, Variant("")},    {4, 3, Variant(0.5)},
                {4, 5, Variant(7.0)},     {2, 2, Variant::Null()}};
  for (const auto& w : writes) {
    sheet->Cells(w.row, w.column)->Value(w.value);
    const bool clears =
        w.value.IsEmpty() || w.value.IsNull() || (w.value.IsString() && w.value.AsString().empty());
    if (clears) {
      expected.erase({w.row, w.column});
    } else {
      expected.insert_or_assign({w.row, w.column}, w.value);
    }
    EXPECT_EQ(sheet->Values(), expected) << w.row << "," << w.column;
  }
}

// A range made from a cell and a range spans their bounding rectangle, rows 2 to 5 and columns 4
// to 7, which is 16 cells, and one Value call writes all of them. Reading the range gives its
// first cell, (2, 4). Corners from two sheets raise 1004.
TEST_F(SheetTest, RangeSpansTheBoundingRectangleAndReadsItsFirstCell) {
  auto range = sheet->Range(*sheet->Cells(5, 4), *R(2, 6, 3, 7));
  EXPECT_EQ((Area{range->Row(), range->Column(), range->LastRow(), range->LastColumn()}), (Area{2, 4, 5, 7}));
  range->Value(Variant("x"));
  EXPECT_EQ(sheet->Values().size(), 16u);
  sheet->Cells(2, 4)->Value(Variant(int16_t{7}));
  EXPECT_EQ(range->Value(), Variant(int16_t{7}));

  auto other = book->AddSheet();
  EXPECT_EQ(ErrorNumberOf([&] { sheet->Range(*sheet->Cells(1, 1), *other->Cells(2, 2)); }), 1004);
}

// Settings are kept in call order, and the later one wins per cell. So (8, 4) is right-aligned
// over the earlier left alignment, size 8, thin-bordered and has the number format, while column 3
// stays left and italic ends false. Row 12 lies outside the size range of rows 6 to 10.
TEST_F(SheetTest, LaterSettingsWinWhereRangesOverlap) {
  // The employee block's pattern: left over the whole block, then right over the number columns.
  R(6, 1, 10, 35)->HorizontalAlignment(host::xlLeft);
  R(6, 1, 10, 35)->Font().Size(8);
  R(7, 1, 7, 35)->Interior().Color(host::RGB(200, 200, 200));
  R(7, 10, 7, 16)->Interior().Color(host::RGB(150, 150, 150));
  R(5, 1, 12, 35)->Borders().Weight(host::xlThin);
  R(8, 4, 12, 4)->NumberFormat("#,##0.00_);[Red](#,##0.00)");
  R(8, 4, 12, 35)->HorizontalAlignment(host::xlRight);
  R(11, 1, 11, 35)->Font().Bold(true);
  R(11, 1, 11, 35)->Font().Italic(true);
  R(11, 1, 11, 35)->Font().Italic(false);

  CellStyle expected;
  expected.horizontalAlignment = host::xlRight;
  expected.size = 8;
  expected.borderWeight = host::xlThin;
  expected.numberFormat = "#,##0.00_);[Red](#,##0.00)";
  EXPECT_EQ(sheet->StyleAt(8, 4), expected);
  EXPECT_EQ(sheet->StyleAt(8, 3).horizontalAlignment, host::xlLeft);
  EXPECT_EQ(sheet->StyleAt(7, 10).fillColor, host::RGB(150, 150, 150));
  EXPECT_EQ(sheet->StyleAt(7, 9).fillColor, host::RGB(200, 200, 200));
  EXPECT_EQ(sheet->StyleAt(11, 2).italic, false);
  EXPECT_EQ(sheet->StyleAt(11, 2).bold, true);
  EXPECT_EQ(sheet->StyleAt(12, 1).size, std::nullopt);  // outside the size-8 range
  EXPECT_EQ(sheet->StyleAt(13, 1), CellStyle{});

  // The one-pass resolution agrees with the per-cell one on every touched cell, and touches nothing else.
  const auto styles = sheet->Styles();
  // The border range of rows 5 to 12 by 35 columns covers every other range, so Styles() holds 8 *
  // 35 = 280 cells.
  EXPECT_EQ(styles.size(), 8u * 35u);
  for (const auto& [key, style] : styles) {
    ASSERT_EQ(style, sheet->StyleAt(key.first, key.second)) << key.first << "," << key.second;
  }
  // One setting is recorded per call, ten here with the second Italic included; index 2 is row 7's
  // first fill.
  EXPECT_EQ(sheet->Settings().size(), 10u);
  EXPECT_EQ(sheet->Settings()[2].setting, Setting::FillColor);
  EXPECT_EQ(sheet->Settings()[2].value, Variant(host::RGB(200, 200, 200)));
}

// Each value just outside what is accepted raises 1004 and records nothing, in the settings or in
// the column widths.
TEST_F(SheetTest, SettingsTheSpreadsheetRefusesRaise1004AndAreNotRecorded) {
  const std::vector<std::pair<const char*, std::function<void(host::IRange&)>>> refused = {
      {"size 0", [](host::IRange& r) { r.Font().Size(0); }},
      {"size 410", [](host::IRange& r) { r.Font().Size(410); }},
      {"colour -1", [](host::IRange& r) { r.Interior().Color(-1); }},
      {"colour 2^24", [](host::IRange& r) { r.Interior().Color(0x1000000); }},
      {"alignment 0", [](host::IRange& r) { r.HorizontalAlignment(0); }},
      {"weight 3", [](host::IRange& r) { r.Borders().Weight(3); }},
      {"width -1", [](host::IRange& r) { r.ColumnWidth(-1); }},
      {"width 256", [](host::IRange& r) { r.ColumnWidth(256); }},
  };
  for (const auto& [what, action] : refused) {
    EXPECT_EQ(ErrorNumberOf([&] { action(*sheet->Cells(1, 1)); }), 1004) << what;
  }
  EXPECT_TRUE(sheet->Settings().empty());
  EXPECT_TRUE(sheet->ColumnWidths().empty());
}

// A width set through a range covers each column it touches. The later call on column 3 replaces
// 12.5 with 4, and a column never set has no width.
TEST_F(SheetTest, ColumnWidthCoversEveryColumnTheRangeTouches) {
  R(1, 1, 4, 3)->ColumnWidth(12.5);
  sheet->Cells(9, 3)->ColumnWidth(4);
  EXPECT_EQ(sheet->ColumnWidths(), (std::map<int32_t, double>{{1, 12.5}, {2, 12.5}, {3, 4}}));
  EXPECT_EQ(sheet->ColumnWidth(2), 12.5);
  EXPECT_EQ(sheet->ColumnWidth(4), std::nullopt);
}

// A one-cell merge adds no area. A new area that touches existing ones absorbs them: they are
// dropped and the bounding box is appended at the end. Rows 2 to 4 first join row 3's area, and
// then rows 4 to 5, columns 3 to 4, join both lower areas into rows 2 to 6, columns 1 to 4.
TEST_F(SheetTest, MergingOverMergedAreasTakesInTheBoundingBoxOfAll) {
  R(1, 1, 1, 35)->Merge();
  R(3, 1, 3, 3)->Merge();
  R(5, 2, 6, 3)->Merge();
  R(9, 9, 9, 9)->Merge();  // one cell: nothing to merge
  EXPECT_EQ(sheet->MergedAreas(), (std::vector<Area>{{1, 1, 1, 35}, {3, 1, 3, 3}, {5, 2, 6, 3}}));

  // Touches (3, A..C) and grows to rows 2..4, A..C; rows 5..6 are not touched yet.
  R(2, 2, 4, 2)->Merge();
  EXPECT_EQ(sheet->MergedAreas(), (std::vector<Area>{{1, 1, 1, 35}, {5, 2, 6, 3}, {2, 1, 4, 3}}));
  // Touches both lower areas at once: one box over all three.
  R(4, 3, 5, 4)->Merge();
  EXPECT_EQ(sheet->MergedAreas(), (std::vector<Area>{{1, 1, 1, 35}, {2, 1, 6, 4}}));
  // Merging an area again, or a cell inside one, changes nothing.
  R(1, 1, 1, 35)->Merge();
  sheet->Cells(3, 2)->Merge();
  EXPECT_EQ(sheet->MergedAreas(), (std::vector<Area>{{1, 1, 1, 35}, {2, 1, 6, 4}}));
  // Each Merge call is recorded as a setting, eight in all, including the one-cell and repeated
  // merges that change no area.
  EXPECT_EQ(std::count_if(sheet->Settings().begin(), sheet->Settings().end(),
                          [](const RangeSetting& s) { return s.setting == Setting::Merge; }),
            8);
}

// Merging keeps the value of every cell in the area, not only the first.
TEST_F(SheetTest, MergingKeepsTheValuesOfTheArea) {
  sheet->Cells(1, 1)->Value(Variant("Ansatt: Kari"));
  sheet->Cells(1, 2)->Value(Variant("hidden but kept"));
  R(1, 1, 1, 35)->Merge();
  EXPECT_EQ(sheet->Value(1, 1), Variant("Ansatt: Kari"));
  EXPECT_EQ(sheet->Value(1, 2), Variant("hidden but kept"));
}

// The range is taken inside the Worksheet's scope and used after it, and writing and reading
// through it still work.
TEST(WorksheetTest, ARangeStaysUsableAfterItsSheetIsReleased) {
  std::shared_ptr<host::IRange> cell;
  {
    Worksheet sheet("Rapport");
    cell = sheet.Cells(1, 1);
  }
  cell->Value(Variant("x"));
  cell->Font().Bold(true);
  EXPECT_EQ(cell->Value(), Variant("x"));
}

}  // namespace
}  // namespace velmoric::workbook
