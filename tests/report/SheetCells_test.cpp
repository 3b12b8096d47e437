/*
 * Tests the cell helpers that turn report values into worksheet positions and text. Row16 and
 * SheetRow check rows against 16-bit and whole-sheet bounds and throw Overflow outside them.
 * FittedCellText joins a prefix, a text and a suffix and cuts the result to kCellTextLimit UTF-16
 * code units. RangeOf and CellOf are driven through NotingSheet, which wraps a real in-memory
 * sheet to record which cells were asked for and can answer with null.
 */
#include "report/SheetCells.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sheet/MemoryWorkbook.h"

namespace velmoric::report {
namespace {

TEST(SheetCellsTest, RowsHoldSixteenBits) {
  EXPECT_EQ(Row16(0), 0);
  EXPECT_EQ(Row16(32767), 32767);
  EXPECT_EQ(Row16(-32768), -32768);
  // 32768 and -32769 lie one past each end of the 16-bit range.
  for (const int32_t outside : {32768, -32769, 1 << 20}) {
    try {
      Row16(outside);
      ADD_FAILURE() << outside;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::Overflow) << outside;
    }
  }
}

TEST(SheetCellsTest, TextsLongerThanACellHoldsAreCutToFitEndingInAnEllipsis) {
  // With 32759 x's, "Ansatt: " plus fill is 32767 code units, so one more unit overflows. The text
  // is then cut to 32766 units plus "…", which is why fill.substr(1) appears in the results. A
  // suffix that no longer fits is dropped with the cut.
  const std::string fill(32767 - 8, 'x');        // "Ansatt: " and fill make exactly what a cell holds
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 code units
  struct Case {
    std::string text;
    std::string suffix;
    std::string want;
  };
  const Case cases[] = {
      {"Kari", "...", "Ansatt: Kari..."},
      {fill, "", "Ansatt: " + fill},
      {fill + "y", "", "Ansatt: " + fill.substr(1) + "\xE2\x80\xA6"},
      {fill, "...", "Ansatt: " + fill.substr(1) + "\xE2\x80\xA6"},
      // The cut does not split a character of two code units: it goes before it.
      {fill.substr(2) + emoji + "zz", "", "Ansatt: " + fill.substr(2) + "\xE2\x80\xA6"},
      {fill.substr(3) + "\xC3\x98" + emoji + "zz", "", "Ansatt: " + fill.substr(3) + "\xC3\x98\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    const std::string got = FittedCellText("Ansatt: ", c.text, c.suffix);
    EXPECT_EQ(got, c.want) << c.text.size();
    EXPECT_LE(runtime::Utf16Length(got), kCellTextLimit);
  }
}

TEST(SheetCellsTest, SheetRowsReachTheSheetsLastRow) {
  // Rows up to ±1048576 inclusive pass through unchanged; one past that, or 2^32, throws Overflow.
  for (const int64_t inside : {int64_t{0}, int64_t{32768}, int64_t{1048576}, int64_t{-1048576}})
    EXPECT_EQ(SheetRow(inside), inside);
  for (const int64_t outside : {int64_t{1048577}, int64_t{-1048577}, int64_t{1} << 32}) {
    try {
      SheetRow(outside);
      ADD_FAILURE() << outside;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::Overflow) << outside;
    }
  }
}

// Hands out the cells of a real sheet and notes which it was asked for; can leave its answers unset.
class NotingSheet : public host::IWorksheet {
 public:
  explicit NotingSheet(std::shared_ptr<host::IWorksheet> sheet) : sheet_(std::move(sheet)) {}
  std::string Name() const override { return sheet_->Name(); }
  void Name(const std::string& name) override { sheet_->Name(name); }
  void Activate() override { sheet_->Activate(); }
  std::shared_ptr<host::IRange> Cells(int32_t row, int32_t column) override {
    asked.emplace_back(row, column);
    // Each request is recorded before the unset case, so asked also lists calls that get null
    // back.
    return unsetCells ? nullptr : sheet_->Cells(row, column);
  }
  std::shared_ptr<host::IRange> Range(const host::IRange& first, const host::IRange& last) override {
    return unsetRange ? nullptr : sheet_->Range(first, last);
  }

  std::vector<std::pair<int32_t, int32_t>> asked;
  bool unsetCells = false;
  bool unsetRange = false;

 private:
  std::shared_ptr<host::IWorksheet> sheet_;
};

class SheetCellsRangeTest : public ::testing::Test {
 protected:
  static std::shared_ptr<host::IWorksheet> NewSheet(workbook::Application& excel) {
    excel.Workbooks().Add();
    return excel.Worksheets().Add();
  }
  std::shared_ptr<workbook::Application> excel = std::make_shared<workbook::Application>();
  // excel is declared before sheet, so it already exists when NewSheet adds the workbook and the
  // worksheet that NotingSheet wraps.
  NotingSheet sheet{NewSheet(*excel)};
};

TEST_F(SheetCellsRangeTest, RangeSpansItsTwoCellsAskedForFirstCellFirst) {
  // Rows 3 to 7 and columns 2 to 35 are built from the two corner cells, and the first corner is
  // asked for before the last.
  const std::shared_ptr<host::IRange> range = RangeOf(sheet, 3, 2, 7, 35);
  EXPECT_EQ(range->Row(), 3);
  EXPECT_EQ(range->Column(), 2);
  EXPECT_EQ(range->LastRow(), 7);
  EXPECT_EQ(range->LastColumn(), 35);
  const std::vector<std::pair<int32_t, int32_t>> asked = {{3, 2}, {7, 35}};
  EXPECT_EQ(sheet.asked, asked);
}

TEST_F(SheetCellsRangeTest, AnUnsetCellOrRangeIsError91) {
  // Null from either Cells or Range makes RangeOf throw ObjectNotSet.
  for (const bool cells : {true, false}) {
    sheet.unsetCells = cells;
    sheet.unsetRange = !cells;
    try {
      RangeOf(sheet, 1, 1, 1, 2);
      ADD_FAILURE() << cells;
    } catch (const runtime::Error& e) {
      EXPECT_EQ(e.Number(), runtime::ErrorNumber::ObjectNotSet) << cells;
    }
  }
  sheet.unsetCells = true;
  EXPECT_THROW(CellOf(sheet, 1, 1), runtime::Error);
}

}  // namespace
}  // namespace velmoric::report
