#include "pages/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace velmoric::workbook {

namespace {

constexpr double kDefaultFontSize = 11;
constexpr double kDefaultColumnWidth = 8.43;
// The advance of a digit of the default font (Calibri, or its metric twin Carlito, at 11 points) in points,
// rounded up a little: the unit of a column's width.
constexpr double kDigitWidth = 5.6;

}  // namespace

// The spreadsheet's automatic heights for the sizes the report uses, in points; other sizes follow the same
// slope, rounded up to whole pixels (0.75 pt).
double RowHeightForFont(double size) {
  struct Known {
    double size;
    double height;
  };
  static constexpr Known kKnown[] = {{8, 11.25}, {9, 12}, {10, 12.75}, {11, 15}, {12, 15.75}, {14, 18.75}};
  for (const Known& known : kKnown) {
    if (std::abs(known.size - size) < 1e-9) return known.height;
  }
  return std::ceil(size * 1.36 / 0.75) * 0.75;
}

namespace {

// The extent of what the sheet prints: its values, fills, borders and merged areas (a font or a format on
// empty cells prints nothing), sealed rows included.
void FindExtent(const Worksheet& sheet, PageLayout& layout) {
  for (const auto& [cell, value] : sheet.Values()) {
    layout.lastRow = std::max(layout.lastRow, cell.first);
    layout.lastColumn = std::max(layout.lastColumn, cell.second);
  }
  for (const RangeSetting& setting : sheet.Settings()) {
    if (setting.setting != Setting::FillColor && setting.setting != Setting::BorderWeight &&
        setting.setting != Setting::Merge)
      continue;
    layout.lastRow = std::max(layout.lastRow, setting.area.lastRow);
    layout.lastColumn = std::max(layout.lastColumn, setting.area.lastColumn);
  }
  layout.lastRow = std::max({layout.lastRow, sheet.Summary().lastRow, 1});
  layout.lastColumn = std::max({layout.lastColumn, sheet.Summary().lastColumn, 1});
}

// Each row is as high as the largest font set on it (rows that are sealed keep theirs in the sheet's
// summary); a row without a font size has the default font. A later, smaller size over the same cells is not
// looked for: the report sets each row's size once.
void MeasureRows(const Worksheet& sheet, PageLayout& layout) {
  std::vector<double> largest(static_cast<std::size_t>(layout.lastRow), 0);
  for (const RangeSetting& setting : sheet.Settings()) {
    if (setting.setting != Setting::Size) continue;
    const double size = setting.value.AsDouble();
    const int32_t last = std::min(setting.area.lastRow, layout.lastRow);
    for (int32_t row = setting.area.firstRow; row <= last; ++row) {
      double& slot = largest[static_cast<std::size_t>(row - 1)];
      slot = std::max(slot, size);
    }
  }
  const SealedSummary& sealed = sheet.Summary();
  for (int32_t row = 1; row <= layout.lastRow; ++row) {
    double& slot = largest[static_cast<std::size_t>(row - 1)];
    slot = std::max(slot, sealed.LargestFont(row));
  }
  layout.rowHeights.reserve(largest.size());
  for (const double size : largest)
    layout.rowHeights.push_back(RowHeightForFont(size > 0 ? size : kDefaultFontSize));
}

void MeasureColumns(const Worksheet& sheet, PageLayout& layout) {
  for (int32_t column = 1; column <= layout.lastColumn; ++column) {
    layout.columnWidths.push_back(ColumnPoints(sheet.ColumnWidth(column).value_or(kDefaultColumnWidth)));
  }
}

// The largest whole percentage, at most 100, that makes the columns as wide as the printable width.
int FitToWidth(const PageLayout& layout) {
  double width = 0;
  for (const double column : layout.columnWidths) width += column;
  if (width <= layout.paper.PrintableWidth()) return 100;
  return std::max(10, static_cast<int>(std::floor(layout.paper.PrintableWidth() / width * 100)));
}

class Paginator {
 public:
  Paginator(PageLayout& layout, const std::vector<RowBlock>& blocks)
      : layout_(layout), blocks_(blocks), usable_(layout.paper.PrintableHeight() / layout.Scale()) {}

  void Run() {
    auto block = blocks_.begin();
    for (int32_t row = 1; row <= layout_.lastRow; ++row) {
      while (block != blocks_.end() && block->lastRow < row) ++block;
      const RowBlock* current = block != blocks_.end() && block->firstRow <= row ? &*block : nullptr;
      if (current != nullptr && current->firstRow == row && used_ > 0 &&
          used_ + Height(row, current->lastRow) > usable_) {
        NewPage(row, nullptr);
      }
      const double height = layout_.RowHeight(row);
      if (used_ > 0 && used_ + height > usable_) NewPage(row, current);
      used_ += height;
      page_.lastRow = row;
    }
    layout_.pages.push_back(page_);
  }

 private:
  double Height(int32_t first, int32_t last) const {
    double sum = 0;
    for (int32_t row = first; row <= std::min(last, layout_.lastRow); ++row) sum += layout_.RowHeight(row);
    return sum;
  }

  // A page that begins inside a block, below its heading rows, shows them first.
  void NewPage(int32_t row, const RowBlock* block) {
    layout_.pages.push_back(page_);
    page_ = PrintedPage{row, row - 1};
    used_ = 0;
    if (block != nullptr && block->headingFirst <= block->headingLast && row > block->headingLast) {
      page_.headingFirst = block->headingFirst;
      page_.headingLast = block->headingLast;
      used_ = Height(block->headingFirst, block->headingLast);
    }
  }

  PageLayout& layout_;
  const std::vector<RowBlock>& blocks_;
  const double usable_;
  PrintedPage page_;
  double used_ = 0;
};

}  // namespace

double ColumnPoints(double characters) {
  if (characters <= 0) return 0;
  // The width the file stores: the characters and the cell's padding, in 1/256 of a character.
  const double stored = characters < 1 ? std::floor(characters * 12 + 0.5) / 12
                                       : std::floor((characters * 7 + 5) / 7 * 256) / 256;
  return stored * kDigitWidth;
}

PageLayout LayOutPages(const Worksheet& sheet, const PrintSetup& setup, const Paper& paper) {
  PageLayout layout;
  layout.paper = paper;
  FindExtent(sheet, layout);
  MeasureRows(sheet, layout);
  MeasureColumns(sheet, layout);
  layout.scalePercent = FitToWidth(layout);
  Paginator(layout, setup.blocks).Run();
  return layout;
}

}  // namespace velmoric::workbook
