/*
 * Builds a read-only index over an ordered map of cells. rows_ lists each distinct row with the
 * position of its first cell, while columns_ and values_ hold every cell in map order, so Find
 * takes two binary searches. values_ points into the map, so the map must outlive the grid
 * unchanged.
 */
#include "sheet/CellGrid.h"

#include <algorithm>

namespace velmoric::workbook {

CellGrid::CellGrid(const std::map<CellKey, runtime::Variant>& cells) {
  columns_.reserve(cells.size());
  values_.reserve(cells.size());
  for (const auto& [cell, value] : cells) {
    // For example, cells (2,1), (2,5) and (4,3) give rows_ {2,0} and {4,2}, with columns_ 1, 5, 3.
    if (rows_.empty() || rows_.back().row != cell.first) rows_.push_back({cell.first, columns_.size()});
    columns_.push_back(cell.second);
    values_.push_back(&value);
  }
}

std::size_t CellGrid::RowAtOrAfter(int32_t row) const {
  return static_cast<std::size_t>(
      std::lower_bound(rows_.begin(), rows_.end(), row,
                       [](const Row& r, int32_t wanted) { return r.row < wanted; }) -
      rows_.begin());
}

std::size_t CellGrid::RowEnd(std::size_t rowIndex) const {
  // A row's cells end where the next row's begin; the last row ends at the end of columns_.
  return rowIndex + 1 < rows_.size() ? rows_[rowIndex + 1].first : columns_.size();
}

std::size_t CellGrid::ColumnAtOrAfter(std::size_t rowIndex, int32_t column) const {
  const auto begin = columns_.begin() + static_cast<std::ptrdiff_t>(rows_[rowIndex].first);
  const auto end = columns_.begin() + static_cast<std::ptrdiff_t>(RowEnd(rowIndex));
  return static_cast<std::size_t>(std::lower_bound(begin, end, column) - columns_.begin());
}

std::size_t CellGrid::Find(const CellKey& cell) const {
  const std::size_t r = RowAtOrAfter(cell.first);
  if (r >= rows_.size() || rows_[r].row != cell.first) return npos;
  const std::size_t i = ColumnAtOrAfter(r, cell.second);
  return i < RowEnd(r) && columns_[i] == cell.second ? i : npos;
}

}  // namespace velmoric::workbook
