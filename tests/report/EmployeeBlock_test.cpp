/*
 * Tests how the report writes one employee's block. The private block writer is reached through
 * the test access class and fills an in-memory worksheet from the billable and non-billable hour
 * tables, a weekday table and field tables built from the grouping. The fixture holds the tables,
 * the sheet and the row offset. Each test sets these first and then calls Write, which hands them
 * all over in one call. Afterwards the test checks cell values, per-cell styles, merged areas, the
 * raw style settings and how far the offset moved. Looping tests that need a clean sheet reset the
 * sheet and the offset for each case.
 */
#include <gtest/gtest.h>

#include "fakes/MainClassTestAccess.h"
#include "report/MainClass.h"
#include "report/ReportTestData.h"
#include "runtime/Error.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric {
namespace {

using runtime::Currency;
using runtime::Variant;
using workbook::Area;
using workbook::CellKey;
using workbook::CellStyle;

// Light grey fills the column heading row, the sum rows and every other week of day headings; the
// dark grey fills the bars under the sums and the remaining weeks.
constexpr int32_t kLight = host::RGB(200, 200, 200);
constexpr int32_t kDark = host::RGB(150, 150, 150);
// The SUM column D shows two decimals and each day column shows one; negatives show red in
// parentheses.
constexpr const char* kTwoDecimals = "#,##0.00_);[Red](#,##0.00)";
constexpr const char* kOneDecimal = "#,##0.0_);[Red](#,##0.0)";

// Currency raw values are in ten-thousandths, so 75000 is 7.5 hours and 12500 is 1.25, matching
// the table texts "7,5" and "1,25".
Variant Hours(int64_t tenThousandths) {
  return Variant(Currency::FromRaw(tenThousandths));
}

// Uses the report's own letter helper, so expected formulas name columns exactly as the writer
// does: 4 gives "D" and 35 gives "AI".
std::string Letters(int32_t column) {
  MainClass m;
  return m.hentkolonneNavn(column);
}

// One block written into a sheet of its own, from tables the test sets up.
class EmployeeBlockTest : public ::testing::Test {
 protected:
  // The field tables are rebuilt from grouping on every call so they always match the grouping
  // passed along. The writer reads offset and moves it on after a successful block, and tests
  // inspect it afterwards.
  void Write(int32_t startRow = 5, int grouping = 1, int firstWeekday = 4, bool shading = false) {
    billableInfo = testdata::FieldInfo(testdata::BillableFields(grouping));
    nonBillableInfo = testdata::FieldInfo(testdata::NonBillableFields());
    MainClassTestAccess::p_WriteEmployeeBlock(
        report, sheet, std::string("Kari Nordmann"), billable, nonBillable, testdata::Weekdays(firstWeekday),
        startRow, offset, shading, billableInfo, nonBillableInfo, static_cast<int16_t>(grouping));
  }

  // The worked example: three billable rows per customer, two non-billable rows.
  void UseExampleTables() {
    // Each row holds four texts plus a map from day number to hours. The second row's empty sum
    // text becomes 0, and the third row puts hours on day 2 and day 31.
    billable = testdata::Table({
        testdata::HourRow({"1001", "Nordlys AS", "100", "7,5"}, {{1, "7,5"}}),
        testdata::HourRow({"1002", "Fjell og Fjord", "110", ""}, {}),
        testdata::HourRow({"1001", "Nordlys AS", "120", "3"}, {{2, "1,25"}, {31, "1,75"}}),
    });
    // The second row's blank third text " " is read back as "0" after writing.
    nonBillable = testdata::Table({
        testdata::HourRow({"900", "Ferie", "0", "0"}, {}),
        testdata::HourRow({"910", "Sykdom", " ", "0"}, {{3, "4"}}),
    });
  }

  MainClass report;
  // The sheet is replaced by a fresh one in tests that write more than once.
  workbook::Worksheet sheet{"Rapport"};
  host::TextTable billable, nonBillable, billableInfo, nonBillableInfo;
  // Rows taken by earlier blocks: a block's top row is startRow + offset. For example, startRow 5
  // with offset 10 gives top row 15.
  int32_t offset = 0;
};

// Every cell the worked example must fill, keyed by row and column. Anything not listed here must
// stay empty.
std::map<CellKey, Variant> ExampleValues() {
  std::map<CellKey, Variant> v;
  v[{5, 1}] = Variant("Ansatt: Kari Nordmann");
  v[{6, 4}] = Variant("Dato");
  v[{7, 1}] = Variant("Timeart");
  v[{7, 2}] = Variant("Kundenr");
  v[{7, 3}] = Variant("Kundenavn");
  v[{7, 4}] = Variant("SUM");
  // Day d sits in column d + 4, so days 1 to 31 fill E to AI. Day 1 takes the first name and the
  // list repeats every seven days, so day 31 gets names[30 % 7] = "FR".
  const char* names[] = {"ON", "TO", "FR", "LØ", "SØ", "MA", "TI"};
  for (int d = 1; d <= 31; ++d) {
    v[{6, d + 4}] = Variant(int16_t(d));
    v[{7, d + 4}] = Variant(names[(d - 1) % 7]);
  }
  const std::vector<std::vector<std::string>> texts = {
      {"100", "1001", "Nordlys AS"}, {"110", "1002", "Fjell og Fjord"}, {"120", "1001", "Nordlys AS"}};
  // Rows 8 to 10 hold the three billable rows in table order: activity in A, customer number in B,
  // customer name in C.
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c)  // activity and customer numbers are read as numbers
      v[{8 + i, 1 + c}] = c < 2 ? Variant(std::stod(texts[i][c])) : Variant(texts[i][c]);
  // Row 9 has sum 0 from its empty text and no day cells. Row 10 has hours on day 2 (column 6) and
  // day 31 (column 35).
  v[{8, 4}] = Hours(75000);
  v[{8, 5}] = Hours(75000);
  v[{9, 4}] = Hours(0);
  v[{10, 4}] = Hours(30000);
  v[{10, 6}] = Hours(12500);
  v[{10, 35}] = Hours(17500);
  // Non-billable rows start at 13, after billable sum row 11 and bar 12. Their name goes in B with
  // nothing in C, and Sykdom's day 3 lands in column 7.
  v[{13, 1}] = Variant(900.0);
  v[{13, 2}] = Variant("Ferie");
  v[{13, 4}] = Hours(0);
  v[{14, 1}] = Variant(910.0);
  v[{14, 2}] = Variant("Sykdom");
  v[{14, 4}] = Hours(0);
  v[{14, 7}] = Hours(40000);
  v[{11, 1}] = Variant("Sum Fakturerbart");
  v[{15, 1}] = Variant("Sum Ikke-Fakturerbart");
  v[{17, 1}] = Variant("Sum timer totalt");
  // Formulas run from D through AI. Rows 11 and 15 sum their own part's rows, and total row 17
  // adds those two sum rows.
  for (int x = 4; x <= 35; ++x) {
    const std::string l = Letters(x);
    v[{11, x}] = Variant("=SUM(" + l + "8:" + l + "10)");
    v[{15, x}] = Variant("=SUM(" + l + "13:" + l + "14)");
    v[{17, x}] = Variant("=" + l + "11+" + l + "15");
  }
  return v;
}

// What each cell of the worked example ends up with: later settings win where ranges overlap.
CellStyle ExampleStyle(int row, int column, bool shading) {
  CellStyle s;
  // Everything outside rows 5 to 17 and columns 1 to 35 keeps the default style.
  if (row < 5 || row > 17 || column > 35) return s;
  s.borderWeight = host::xlThin;
  // Left alignment and size 8 stop at row 15, so the last bar and the total row keep the default
  // size.
  if (row >= 6 && row <= 15) {
    s.horizontalAlignment = host::xlLeft;
    s.size = 8;
  }
  if (row == 7) {
    const int day = column - 4;
    // day is column - 4, so columns 1 to 4 give day 0 or less and stay light. Days 6–12 and 20–26
    // are the dark weeks when the first weekday is 4.
    const bool darkWeek = (day >= 6 && day <= 12) || (day >= 20 && day <= 26);
    s.fillColor = darkWeek ? kDark : kLight;
    s.italic = true;
  }
  if (row >= 8 && column >= 4) {
    s.numberFormat = column == 4 ? kTwoDecimals : kOneDecimal;
    s.horizontalAlignment = host::xlRight;
  }
  // Shading lightens the second data row of each part, rows 9 and 14. It comes before the sum and
  // bar fills so those still win.
  if (shading && (row == 9 || row == 14)) s.fillColor = kLight;
  if (row == 11 || row == 15 || row == 17) {
    s.bold = true;
    s.fillColor = kLight;
  }
  if (row == 12 || row == 16) s.fillColor = kDark;
  return s;
}

// Checks one row and one column past the block on every side, so the block must not spill. With
// rows 5 to 17 the block is 13 rows high, and the offset grows by 13 + 2 = 15.
TEST_F(EmployeeBlockTest, WorkedExampleCellByCell) {
  for (bool shading : {false, true}) {
    SCOPED_TRACE(shading ? "shading on" : "shading off");
    sheet = workbook::Worksheet("Rapport");
    offset = 0;
    UseExampleTables();
    Write(5, 1, 4, shading);

    EXPECT_EQ(sheet.Values(), ExampleValues());
    for (int row = 4; row <= 19; ++row)
      for (int column = 1; column <= 36; ++column)
        EXPECT_EQ(sheet.StyleAt(row, column), ExampleStyle(row, column, shading))
            << "row " << row << ", column " << column;
    const std::vector<Area> merged = {{5, 1, 5, 35},  {11, 1, 11, 3},  {12, 1, 12, 35},
                                      {15, 1, 15, 3}, {16, 1, 16, 35}, {17, 1, 17, 3}};
    EXPECT_EQ(sheet.MergedAreas(), merged);
    EXPECT_EQ(offset, 15);
  }
}

// Writing changes the input tables in place: blank texts at these positions read back as "0". Row
// 9's day cells stay empty because its row has no day hours.
TEST_F(EmployeeBlockTest, EmptySumsBecomeZeroInTheTablesAndZeroDaysStayEmpty) {
  UseExampleTables();
  Write();
  EXPECT_EQ(billable.TextArray(4, 2), "0");
  EXPECT_EQ(nonBillable.TextArray(3, 2), "0");
  EXPECT_EQ(nonBillable.TextArray(3, 1), "0");
  for (int column = 5; column <= 35; ++column) EXPECT_TRUE(sheet.Value(9, column).IsEmpty()) << column;
}

TEST_F(EmployeeBlockTest, BlockWithoutRowsIsEightRowsHighWithFormulasOnlyInTheTotal) {
  offset = 10;  // a block of an earlier employee took rows 5 to 14
  Write();
  // t = 15: header 16 and 17, billable sum 18, bar 19, non-billable sum 20, bar 21, total 22.
  EXPECT_EQ(sheet.Value(18, 1), Variant("Sum Fakturerbart"));
  EXPECT_EQ(sheet.Value(20, 1), Variant("Sum Ikke-Fakturerbart"));
  EXPECT_EQ(sheet.Value(22, 1), Variant("Sum timer totalt"));
  // The sum rows get labels but no formulas. The total row still adds rows 18 and 20, and the
  // offset grows by 8 + 2 = 10.
  for (int x = 4; x <= 35; ++x) {
    EXPECT_TRUE(sheet.Value(18, x).IsEmpty());
    EXPECT_TRUE(sheet.Value(20, x).IsEmpty());
    EXPECT_EQ(sheet.Value(22, x), Variant("=" + Letters(x) + "18+" + Letters(x) + "20"));
  }
  EXPECT_EQ(sheet.StyleAt(19, 1).fillColor, kDark);
  EXPECT_EQ(sheet.StyleAt(21, 35).fillColor, kDark);
  EXPECT_EQ(sheet.StyleAt(22, 35).borderWeight, host::xlThin);
  // Borders end at the total row 22.
  EXPECT_FALSE(sheet.StyleAt(23, 1).borderWeight.has_value());
  EXPECT_EQ(offset, 20);
}

TEST_F(EmployeeBlockTest, OnlyNonBillableRowsStartRightBelowTheFirstBar) {
  nonBillable = testdata::Table({testdata::HourRow({"900", "Ferie", "7,5", "0"}, {{1, "7,5"}})});
  Write();
  // Billable sum row t + 3 = 8 with its label only, bar 9, the one row 10, its sum 11.
  EXPECT_EQ(sheet.Value(8, 1), Variant("Sum Fakturerbart"));
  EXPECT_TRUE(sheet.Value(8, 4).IsEmpty());
  EXPECT_EQ(sheet.Value(10, 1), Variant(900.0));
  // With only one non-billable row, its sum covers just row 10. The block is 9 rows high, so the
  // offset becomes 0 + 9 + 2 = 11.
  EXPECT_EQ(sheet.Value(11, 4), Variant("=SUM(D10:D10)"));
  EXPECT_EQ(sheet.Value(13, 4), Variant("=D8+D11"));
  EXPECT_EQ(offset, 11);
}

// Grouping 1 and 2 give columns B and C different titles but the same row fields. Grouping 0 and 3
// leave B and C empty in the heading and in the rows, while A still gets the number.
TEST_F(EmployeeBlockTest, GroupingChoosesTheTitlesAndFieldsOfColumnsBAndC) {
  struct Case {
    int grouping;
    Variant title2, title3, cell2, cell3;
  } cases[] = {
      {1, Variant("Kundenr"), Variant("Kundenavn"), Variant("K1"), Variant("Kunde")},
      {2, Variant("Ordrenr"), Variant("Ordrenavn"), Variant("K1"), Variant("Kunde")},
      {0, Variant(), Variant(), Variant(), Variant()},
      {3, Variant(), Variant(), Variant(), Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grouping);
    sheet = workbook::Worksheet("Rapport");
    offset = 0;
    billable = testdata::Table({testdata::HourRow({"K1", "Kunde", "100", "1"}, {})});
    Write(5, c.grouping);
    EXPECT_EQ(sheet.Value(7, 2), c.title2);
    EXPECT_EQ(sheet.Value(7, 3), c.title3);
    EXPECT_EQ(sheet.Value(8, 1), Variant(100.0));
    EXPECT_EQ(sheet.Value(8, 2), c.cell2);
    EXPECT_EQ(sheet.Value(8, 3), c.cell3);
  }
}

TEST_F(EmployeeBlockTest, TextsFromTheDatabaseNeverBecomeFormulas) {
  // A text starting with "=" or "'" gets an apostrophe in front, so "'7" becomes "''7". The
  // non-billable name "Ferie =" does not start with "=" and stays as it is.
  billable = testdata::Table({testdata::HourRow({"=1+1", "=HYPERLINK(\"http://x\")", "'7", "1"}, {})});
  nonBillable = testdata::Table({testdata::HourRow({"900", "Ferie =", "0", "0"}, {})});
  Write();
  // The apostrophe prefix makes the cell show the text as it stands, never as a formula.
  EXPECT_EQ(sheet.Value(8, 1), Variant("''7"));
  EXPECT_EQ(sheet.Value(8, 2), Variant("'=1+1"));
  EXPECT_EQ(sheet.Value(8, 3), Variant("'=HYPERLINK(\"http://x\")"));
  EXPECT_EQ(sheet.Value(11, 2), Variant("Ferie ="));
}

// Each case lists the dark day ranges for one first weekday. A week cut short by day 31 gives a
// shorter range, such as days 30 to 31.
TEST_F(EmployeeBlockTest, WeeksFromTheFirstMondayOnAreShadedEveryOtherWeekAsOneRangeEach) {
  struct Case {
    int firstWeekday;
    std::vector<std::pair<int, int>> shadedDays;
  } cases[] = {
      {1, {{2, 8}, {16, 22}, {30, 31}}}, {2, {{1, 7}, {15, 21}, {29, 31}}}, {3, {{7, 13}, {21, 27}}},
      {4, {{6, 12}, {20, 26}}},          {5, {{5, 11}, {19, 25}}},          {6, {{4, 10}, {18, 24}}},
      {7, {{3, 9}, {17, 23}, {31, 31}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstWeekday);
    sheet = workbook::Worksheet("Rapport");
    offset = 0;
    Write(5, 1, c.firstWeekday);
    std::vector<Area> darkRanges;
    // Collects the dark-fill settings on row 7 in the order they were written, so the count and
    // order of ranges are checked, not just the colours of cells.
    for (const auto& setting : sheet.Settings()) {
      if (setting.setting == workbook::Setting::FillColor && setting.value == Variant(kDark) &&
          setting.area.firstRow == 7)
        darkRanges.push_back(setting.area);
    }
    std::vector<Area> expected;
    for (auto [from, to] : c.shadedDays) expected.push_back({7, from + 4, 7, to + 4});
    EXPECT_EQ(darkRanges, expected);
  }
}

TEST_F(EmployeeBlockTest, AShortMonthStillShowsDay31WithTheNextMonthsWeekday) {
  // Zero hours on day 31 must leave its cell empty, as checked below.
  billable = testdata::Table({testdata::HourRow({"1", "K", "100", "1"}, {{31, "0"}})});
  Write(5, 1, 6);  // a 30-day month starting on a Friday: its run-on day 31 is a Sunday
  EXPECT_EQ(sheet.Value(6, 35), Variant(int16_t{31}));
  EXPECT_EQ(sheet.Value(7, 35), Variant("SØ"));
  EXPECT_TRUE(sheet.Value(8, 35).IsEmpty());
}

// Each failure raises a runtime error and leaves the offset as it was passed in. In the overflow
// case the top row is 5 + 1048570 = 1048575, and the block's 9 rows would pass the sheet's last
// row, 1048576.
TEST_F(EmployeeBlockTest, FailuresStopTheBlockWithoutAdvancingTheOffset) {
  struct Case {
    const char* what;
    std::vector<std::string> row;
    int32_t startRow;
    int32_t offset;
    int32_t error;
  } cases[] = {
      {"day text not a number", testdata::HourRow({"1", "K", "100", "1"}, {{4, "x"}}), 5, 0,
       runtime::ErrorNumber::TypeMismatch},
      {"empty day text", testdata::HourRow({"1", "K", "100", "1"}, {{4, ""}}), 5, 0,
       runtime::ErrorNumber::TypeMismatch},
      {"sum text not a number", testdata::HourRow({"1", "K", "100", "abc"}, {}), 5, 0,
       runtime::ErrorNumber::TypeMismatch},
      {"block beyond the sheet's last row", testdata::HourRow({"1", "K", "100", "1"}, {}), 5, 1048570,
       runtime::ErrorNumber::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    billable = testdata::Table({c.row});
    offset = c.offset;
    try {
      Write(c.startRow);
      ADD_FAILURE() << "no error";
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), c.error);
    }
    EXPECT_EQ(offset, c.offset);
  }
}

// Sheet rows are 32-bit: a block past row 32767 is written like any other, its formulas naming its rows, and
// the offset moves on past 16 bits. The last row it may reach is the sheet's own, 1048576.
TEST_F(EmployeeBlockTest, BlocksRunPastSixteenBitRows) {
  struct Case {
    const char* what;
    int32_t offset;
  } cases[] = {{"across row 32767", 32760}, {"ending on the sheet's last row", 1048576 - 5 - 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    billable = testdata::Table({testdata::HourRow({"1001", "Nordlys AS", "100", "2"}, {{1, "2"}})});
    nonBillable = testdata::Table({});
    offset = c.offset;
    Write();
    const int32_t t = 5 + c.offset;
    EXPECT_EQ(sheet.Value(t, 1), Variant("Ansatt: Kari Nordmann"));
    // Day 1 sits in column 5 of the only billable row, t + 3. The total row adds the billable sum
    // t + 4 and the non-billable sum t + 6, and the block's 9 rows move the offset by 11.
    EXPECT_EQ(sheet.Value(t + 3, 5), Hours(20000));
    EXPECT_EQ(sheet.Value(t + 4, 4),
              Variant("=SUM(D" + std::to_string(t + 3) + ":D" + std::to_string(t + 3) + ")"));
    EXPECT_EQ(sheet.Value(t + 8, 35), Variant("=AI" + std::to_string(t + 4) + "+AI" + std::to_string(t + 6)));
    EXPECT_EQ(offset, c.offset + 11);
  }
}

}  // namespace
}  // namespace velmoric
