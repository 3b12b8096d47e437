/*
 * Draws a page's rows with cairo in three passes: fills batched by colour, then texts, then
 * borders merged into lines by BorderLines. The constructor works out each column's left edge.
 * Draw stacks the rows from y = 0 at their layout heights and takes their cells from PrintedCells.
 * A merged area is drawn from its first cell, spanning its rows and columns clipped to the
 * layout's extent. Cells inside a merge or right of lastColumn are skipped.
 */
#include "pdf/PageDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "sheet/MemoryWorkbook.h"

namespace velmoric::pdf {

namespace {

// The space between a cell's edge and its text: 2 pixels at 96 an inch.
constexpr double kPadding = 1.5;
constexpr double kDefaultSize = 11;

// Red is in the lowest byte, then green, then blue: 0x0000FF gives pure red.
void SetColor(cairo_t* cairo, int32_t rgb) {
  const auto value = static_cast<uint32_t>(rgb);
  cairo_set_source_rgb(cairo, (value & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                       ((value >> 16) & 0xFF) / 255.0);
}

// Border weight to line width in points. Any weight other than these three draws 0.75.
double LineWidth(int32_t weight) {
  switch (weight) {
    case workbook::xlHairline:
      return 0.25;
    case workbook::xlMedium:
      return 1.5;
    case workbook::xlThick:
      return 2.25;
    default:
      return 0.75;
  }
}

}  // namespace

PageDrawing::PageDrawing(cairo_t* cairo, const workbook::PageLayout& layout, PrintedCells& cells,
                         TextPainter& text)
    : cairo_(cairo), layout_(layout), cells_(cells), text_(text), left_(1, 0) {
  // Fills left_[1..lastColumn+1], the last entry being the right edge of the last column. Widths
  // 50 and 30 give {0, 0, 50, 80}.
  double x = 0;
  for (int32_t column = 1; column <= layout_.lastColumn + 1; ++column) {
    left_.push_back(x);
    if (column <= layout_.lastColumn) x += layout_.ColumnWidth(column);
  }
}

void PageDrawing::Draw(const std::vector<int32_t>& rows) {
  std::vector<DrawnRow> drawn;
  double y = 0;
  for (const int32_t row : rows) {
    // Rows are stacked with no gap, in the order given, starting from y = 0.
    drawn.push_back({row, y, cells_.Row(row)});
    y += layout_.RowHeight(row);
  }
  // Fills of a colour, and borders of a width, go out as one path each: one operator for thousands of cells.
  std::map<int32_t, std::vector<Box>> fills;
  for (const DrawnRow& row : drawn) Fill(row, fills);
  for (const auto& [color, boxes] : fills) {
    SetColor(cairo_, color);
    for (const Box& box : boxes) cairo_rectangle(cairo_, box.x, box.y, box.width, box.height);
    cairo_fill(cairo_);
  }
  // The fills left a fill colour as the source, so the first text of this page must set its own
  // colour.
  red_ = -1;
  for (const DrawnRow& row : drawn) Write(row);
  BorderLines borders;
  for (const DrawnRow& row : drawn) Border(row, borders);
  // Borders are stroked in black, whatever colour the last text set.
  cairo_set_source_rgb(cairo_, 0, 0, 0);
  borders.Stroke(cairo_);
}

// A cell's box; a merged area's first cell has the area's (its rows counted from this one down).
Box PageDrawing::CellBox(const DrawnRow& row, const PrintedCell& cell) const {
  int32_t lastColumn = cell.column;
  double height = layout_.RowHeight(row.row);
  if (const workbook::Area* area = cells_.MergeStartingAt(row.row, cell.column)) {
    // The area is clipped to the printed extent. Its height adds every row down to the area's last
    // row, whether or not those rows are in this call's rows.
    lastColumn = std::min(area->lastColumn, layout_.lastColumn);
    for (int32_t r = row.row + 1; r <= std::min(area->lastRow, layout_.lastRow); ++r)
      height += layout_.RowHeight(r);
  }
  const double x = left_[static_cast<std::size_t>(cell.column)];
  // The width is the difference of left edges: with columns of 50 and 30 points, a merge over
  // columns 1–2 is 80 wide.
  return {x, row.y, left_[static_cast<std::size_t>(lastColumn + 1)] - x, height};
}

// Where a cell's text may run: a left-aligned text outside merged areas runs on over the empty cells to its
// right, as in the spreadsheet.
Box PageDrawing::TextBox(const DrawnRow& row, std::size_t index) const {
  const PrintedCell& cell = row.cells[index];
  Box box = CellBox(row, cell);
  // Merged or non-left-aligned text stays within its own box.
  if (cells_.MergeStartingAt(row.row, cell.column) != nullptr || cell.align != Align::Left) return box;
  int32_t end = layout_.lastColumn;
  // The run ends before the next cell in the row's list that has text.
  for (std::size_t next = index + 1; next < row.cells.size(); ++next) {
    if (!row.cells[next].text.empty()) {
      end = row.cells[next].column - 1;
      break;
    }
  }
  // It also ends before the first column that lies inside a merged area.
  for (int32_t column = cell.column + 1; column <= end; ++column) {
    if (cells_.InsideMerge(row.row, column)) {
      end = column - 1;
      break;
    }
  }
  // std::max keeps at least the cell's own width when text follows in the very next column.
  box.width = left_[static_cast<std::size_t>(std::max(end, cell.column) + 1)] - box.x;
  return box;
}

// A row's neighbouring cells of one colour make one rectangle.
void PageDrawing::Fill(const DrawnRow& row, std::map<int32_t, std::vector<Box>>& fills) const {
  for (const PrintedCell& cell : row.cells) {
    if (!cell.style->fillColor || cell.column > layout_.lastColumn ||
        cells_.InsideMerge(row.row, cell.column))
      continue;
    const Box box = CellBox(row, cell);
    std::vector<Box>& boxes = fills[*cell.style->fillColor];
    if (!boxes.empty()) {
      Box& last = boxes.back();
      // A box joins the last one of its colour when it shares the row band and starts where that
      // box ends, within 1e-6 for rounding. Three yellow cells of 50 points side by side become
      // one box 150 wide.
      if (last.y == box.y && last.height == box.height && std::abs(last.x + last.width - box.x) < 1e-6) {
        last.width += box.width;
        continue;
      }
    }
    boxes.push_back(box);
  }
}

void PageDrawing::Write(const DrawnRow& row) {
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    const PrintedCell& cell = row.cells[i];
    if (cell.text.empty() || cell.column > layout_.lastColumn || cells_.InsideMerge(row.row, cell.column))
      continue;
    // The text colour is set only when it changes between red and black.
    if (red_ != (cell.red ? 1 : 0)) {
      red_ = cell.red ? 1 : 0;
      cairo_set_source_rgb(cairo_, red_, 0, 0);
    }
    const workbook::CellStyle& style = *cell.style;
    // Without a style value, text is 11 points, neither bold nor italic.
    text_.Draw(cell.text, TextBox(row, i), cell.align, style.size.value_or(kDefaultSize),
               style.bold.value_or(false), style.italic.value_or(false), kPadding);
  }
}

void PageDrawing::Border(const DrawnRow& row, BorderLines& borders) const {
  for (const PrintedCell& cell : row.cells) {
    if (!cell.style->borderWeight || cell.column > layout_.lastColumn ||
        cells_.InsideMerge(row.row, cell.column))
      continue;
    // The whole box is added, so all four edges of a bordered cell are drawn at its weight. Edges
    // shared with neighbours merge in BorderLines.
    borders.Add(CellBox(row, cell), LineWidth(*cell.style->borderWeight));
  }
}

}  // namespace velmoric::pdf
