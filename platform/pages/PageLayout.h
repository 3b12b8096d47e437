#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/MemoryWorkbook.h"

// How a sheet goes onto paper: A4 landscape with margins for binding, one page wide, blocks of rows kept on
// one page. The .xlsx save writes the result as the sheet's print setup and the PDF writer draws it, so that
// both print the same rows on the same pages.
//
// The break points come from row heights and the scale: every row is as high as its largest font makes it
// (the spreadsheet's automatic height: 15 pt for the default 11-point font, 11.25 pt for 8 points), and the
// scale is the whole percentage that makes the columns one page wide. A page holds the rows whose heights,
// times the scale, fit between the top and bottom margins. A block of rows that fits on the rest of the page
// stays there; one that does not starts a new page, and one taller than a page starts a new page and runs
// on over the next ones, each of which repeats the block's heading rows.
namespace velmoric::workbook {

// The paper in points (1/72 inch): A4 turned sideways, the left margin wide for binding. The header and the
// footer stand in the top and bottom margins, this far from the paper's edge.
struct Paper {
  double width = 841.89;
  double height = 595.28;
  double left = 70.87;  // 25 mm
  double right = 28.35;
  double top = 56.69;  // 20 mm
  double bottom = 56.69;
  double header = 22.68;  // 8 mm
  double footer = 22.68;
  double PrintableWidth() const { return width - left - right; }
  double PrintableHeight() const { return height - top - bottom; }
};

inline constexpr Paper kA4Landscape{};

// Rows printed on one page when they fit on one; a page that continues the block shows the heading rows
// first (none when headingLast < headingFirst).
struct RowBlock {
  int32_t firstRow = 1;
  int32_t lastRow = 1;
  int32_t headingFirst = 0;
  int32_t headingLast = -1;
};

// What the host prints around the sheet, and the blocks it keeps together (in row order, apart). The footer's
// middle is printedLabel followed by the date the page is printed (printedDate in a PDF; the .xlsx leaves it
// to the printing program), its right part the page number, "Side N av M".
struct PrintSetup {
  std::string headerLeft;
  std::string headerRight;
  std::string footerLeft;
  std::string printedLabel;
  std::string printedDate;
  std::vector<RowBlock> blocks;
};

// The rows of one page; headingFirst..headingLast are repeated above them when the page continues a block.
struct PrintedPage {
  int32_t firstRow = 1;
  int32_t lastRow = 0;
  int32_t headingFirst = 0;
  int32_t headingLast = -1;
};

struct PageLayout {
  Paper paper = kA4Landscape;
  int scalePercent = 100;
  int32_t lastRow = 0;               // the last row with a value, a fill, a border or a merged area
  int32_t lastColumn = 0;            // likewise, the last column
  std::vector<double> rowHeights;    // points at 100 %, rows 1..lastRow
  std::vector<double> columnWidths;  // points at 100 %, columns 1..lastColumn
  std::vector<PrintedPage> pages;    // at least one

  double Scale() const { return scalePercent / 100.0; }
  double RowHeight(int32_t row) const { return rowHeights[static_cast<std::size_t>(row - 1)]; }
  double ColumnWidth(int32_t column) const { return columnWidths[static_cast<std::size_t>(column - 1)]; }
};

// The row height the spreadsheet gives the largest font of a row, in points.
double RowHeightForFont(double size);

// A column width in characters (the sheet's unit) in points: the width the file stores (the characters and
// 5 pixels of padding) times the advance of a digit of the default font. This is how LibreOffice draws it
// with Carlito, a few percent wider than Excel's whole pixels, so a scale that fits it fits both.
double ColumnPoints(double characters);

PageLayout LayOutPages(const Worksheet& sheet, const PrintSetup& setup, const Paper& paper = kA4Landscape);

}  // namespace velmoric::workbook
