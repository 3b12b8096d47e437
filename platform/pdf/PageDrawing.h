#pragma once

#include <cairo.h>

#include <map>
#include <vector>

#include "pages/PageLayout.h"
#include "pdf/BorderLines.h"
#include "pdf/PrintedCells.h"
#include "pdf/TextPainter.h"

// Draws rows of the sheet one below the other, at the layout's row heights and column widths, in the units
// of the sheet (the caller scales): the fills first, then the texts, then the borders, so that no fill
// covers a neighbour's border.
namespace velmoric::pdf {

class PageDrawing {
 public:
  PageDrawing(cairo_t* cairo, const workbook::PageLayout& layout, PrintedCells& cells, TextPainter& text);

  void Draw(const std::vector<int32_t>& rows);

 private:
  struct DrawnRow {
    int32_t row;
    double y;
    std::vector<PrintedCell> cells;
  };

  Box CellBox(const DrawnRow& row, const PrintedCell& cell) const;
  Box TextBox(const DrawnRow& row, std::size_t index) const;
  void Fill(const DrawnRow& row, std::map<int32_t, std::vector<Box>>& fills) const;
  void Write(const DrawnRow& row);
  void Border(const DrawnRow& row, BorderLines& borders) const;

  cairo_t* cairo_;
  const workbook::PageLayout& layout_;
  PrintedCells& cells_;
  TextPainter& text_;
  std::vector<double> left_;  // per column (1-based; [0] unused): where it begins
  int red_ = -1;              // the text colour set: 1 red, 0 black, -1 none yet
};

}  // namespace velmoric::pdf
