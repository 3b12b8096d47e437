#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/Variant.h"
#include "sheet/MemoryWorkbook.h"

// A sheet's cells laid out flat in reading order (row, then column), with where each row begins. Reading an
// area row by row then takes one search for its first row and one short search per row, where the sheet's
// own map takes a search down the whole tree for every row: the report's sums read half a million cells.
namespace velmoric::workbook {

class CellGrid {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The cells must stay unchanged while the grid is used.
  explicit CellGrid(const std::map<CellKey, runtime::Variant>& cells);

  std::size_t Size() const { return columns_.size(); }
  // The index of the cell, or npos when it holds nothing.
  std::size_t Find(const CellKey& cell) const;
  const runtime::Variant& Value(std::size_t index) const { return *values_[index]; }

  // Calls visit(index) for the cells inside the area in reading order, until visit returns false. Work
  // follows the rows that hold cells inside the area's rows, and the cells inside it.
  template <typename Visit>
  void ForEachIn(const Area& area, Visit visit) const;

 private:
  struct Row {
    int32_t row;
    std::size_t first;  // its first cell; it ends where the next row begins
  };

  std::size_t RowAtOrAfter(int32_t row) const;
  std::size_t ColumnAtOrAfter(std::size_t rowIndex, int32_t column) const;
  std::size_t RowEnd(std::size_t rowIndex) const;

  std::vector<Row> rows_;
  std::vector<int32_t> columns_;
  std::vector<const runtime::Variant*> values_;
};

template <typename Visit>
void CellGrid::ForEachIn(const Area& area, Visit visit) const {
  for (std::size_t r = RowAtOrAfter(area.firstRow); r < rows_.size() && rows_[r].row <= area.lastRow; ++r) {
    const std::size_t end = RowEnd(r);
    for (std::size_t i = ColumnAtOrAfter(r, area.firstColumn); i < end && columns_[i] <= area.lastColumn;
         ++i) {
      if (!visit(i)) return;
    }
  }
}

}  // namespace velmoric::workbook
