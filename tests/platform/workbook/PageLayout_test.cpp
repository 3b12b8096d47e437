#include "pages/PageLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmoric::workbook {
namespace {

using runtime::Variant;

// A sheet of `rows` rows of the default font with a value in column A, and `columns` columns of `width`
// characters, the last with a value in row 1.
Worksheet Sheet(int32_t rows, int32_t columns = 1, double width = 10) {
  Worksheet sheet("Ark1");
  for (int32_t row = 1; row <= rows; ++row) sheet.Cells(row, 1)->Value(Variant("r" + std::to_string(row)));
  sheet.Cells(1, columns)->Value(Variant("last"));
  sheet.Range(*sheet.Cells(1, 1), *sheet.Cells(1, columns))->ColumnWidth(width);
  return sheet;
}

std::vector<std::pair<int32_t, int32_t>> PageRows(const PageLayout& layout) {
  std::vector<std::pair<int32_t, int32_t>> rows;
  for (const PrintedPage& page : layout.pages) rows.emplace_back(page.firstRow, page.lastRow);
  return rows;
}

TEST(PageLayoutTest, RowHeightsFollowTheLargestFontOfTheRow) {
  Worksheet sheet = Sheet(3);
  sheet.Range(*sheet.Cells(2, 1), *sheet.Cells(3, 5))->Font().Size(8);
  sheet.Cells(3, 2)->Font().Size(14);
  const PageLayout layout = LayOutPages(sheet, {});
  EXPECT_EQ(layout.rowHeights, (std::vector<double>{15, 11.25, 18.75}));
}

TEST(PageLayoutTest, TheScaleMakesTheColumnsOnePageWide) {
  struct Case {
    int32_t columns;
    double width;
    int scale;
  };
  // 742.67 pt printable; a column of 10 characters stores 10.7109 and is 59.98 pt wide.
  for (const Case& c : {Case{5, 10, 100}, Case{12, 10, 100}, Case{13, 10, 95}, Case{35, 5, 66}}) {
    const PageLayout layout = LayOutPages(Sheet(1, c.columns, c.width), {});
    EXPECT_EQ(layout.scalePercent, c.scale) << c.columns << " columns of " << c.width;
    double width = 0;
    for (const double column : layout.columnWidths) width += column;
    EXPECT_LE(width * layout.Scale(), kA4Landscape.PrintableWidth());
  }
}

// A page holds 481.9 pt: 32 rows of 15 pt.
TEST(PageLayoutTest, BlocksStayOnOnePageAndLongOnesRepeatTheirHeading) {
  struct Case {
    const char* what;
    int32_t rows;
    std::vector<RowBlock> blocks;
    std::vector<std::pair<int32_t, int32_t>> pages;
  };
  const Case cases[] = {
      {"no blocks: pages break by height", 70, {}, {{1, 32}, {33, 64}, {65, 70}}},
      {"a block that fits on the rest of the page stays", 40, {{20, 30, 21, 22}}, {{1, 32}, {33, 40}}},
      {"a block that does not fit starts the next page", 40, {{25, 40, 26, 27}}, {{1, 24}, {25, 40}}},
      {"blocks in a row fill pages", 60, {{1, 20}, {21, 40}, {41, 60}}, {{1, 20}, {21, 40}, {41, 60}}},
  };
  for (const Case& c : cases) {
    PrintSetup setup;
    setup.blocks = c.blocks;
    EXPECT_EQ(PageRows(LayOutPages(Sheet(c.rows), setup)), c.pages) << c.what;
  }

  // Taller than a page: it starts a page, and each page it runs on to shows its two heading rows first.
  PrintSetup setup;
  setup.blocks = {{5, 80, 6, 7}};
  const PageLayout layout = LayOutPages(Sheet(80), setup);
  EXPECT_EQ(PageRows(layout),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {5, 36}, {37, 66}, {67, 80}}));
  EXPECT_EQ(layout.pages[1].headingLast, -1);
  for (std::size_t page = 2; page < layout.pages.size(); ++page) {
    EXPECT_EQ(layout.pages[page].headingFirst, 6);
    EXPECT_EQ(layout.pages[page].headingLast, 7);
  }
}

}  // namespace
}  // namespace velmoric::workbook
