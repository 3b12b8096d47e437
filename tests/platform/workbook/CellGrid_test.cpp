/*
 * Checks CellGrid, built over a map of cells keyed by row and column. ForEachIn calls back with
 * the index of each cell inside an area in reading order, rows first and then columns, and stops
 * when the callback returns false. Find gives the index of a held cell or npos, and Value(i) reads
 * that cell. The addresses compared in the Find test show that Value returns the map's own values,
 * so the map must outlive any use of the grid.
 */
#include "sheet/CellGrid.h"

#include <gtest/gtest.h>

namespace velmoric::workbook {
namespace {

using runtime::Variant;

// Cells in rows 2, 3 and 7; row 3 is the longest.
std::map<CellKey, Variant> Cells() {
  std::map<CellKey, Variant> cells;
  for (const CellKey& key : {CellKey{2, 4}, CellKey{3, 1}, CellKey{3, 2}, CellKey{3, 5}, CellKey{3, 40},
                             CellKey{7, 2}, CellKey{7, 3}}) {
    // Each value is row * 100 + column, so it names its cell: CellKey{3, 40} holds 340, and the
    // expected lists read as cell positions.
    cells.emplace(key, Variant(key.first * 100 + key.second));
  }
  return cells;
}

// The callback returns whether to go on, so with stopAfter 3 the walk ends after the third value,
// as the last check shows.
std::vector<int32_t> ValuesIn(const CellGrid& grid, const Area& area, std::size_t stopAfter = 100) {
  std::vector<int32_t> values;
  grid.ForEachIn(area, [&](std::size_t i) {
    values.push_back(grid.Value(i).AsLong());
    return values.size() < stopAfter;
  });
  return values;
}

// An area is first row, first column, last row, last column, with the bounds included. So {3, 2,
// 7, 5} takes columns 2 to 5 of rows 3 to 7, giving 302, 305, 702 and 703, while row 2's column 4
// lies outside. Areas past row 7 or column 40 hold nothing.
TEST(CellGridTest, VisitsTheCellsOfAnAreaInReadingOrder) {
  const std::map<CellKey, Variant> cells = Cells();
  const CellGrid grid(cells);
  const struct {
    Area area;
    std::vector<int32_t> values;
  } cases[] = {
      {{1, 1, 10, 50}, {204, 301, 302, 305, 340, 702, 703}},
      {{3, 2, 7, 5}, {302, 305, 702, 703}},
      {{2, 2, 3, 4}, {204, 302}},
      {{4, 1, 6, 50}, {}},
      {{8, 1, kMaxRows, kMaxColumns}, {}},
      {{1, 41, 7, kMaxColumns}, {}},
      {{3, 5, 3, 5}, {305}},
      {{1, 3, 1048576, 3}, {703}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValuesIn(grid, c.area), c.values) << c.area.firstRow << "," << c.area.firstColumn;
  }
  EXPECT_EQ(ValuesIn(grid, {1, 1, 10, 50}, 3), (std::vector<int32_t>{204, 301, 302}));
}

TEST(CellGridTest, FindsCellsThatHoldSomething) {
  const std::map<CellKey, Variant> cells = Cells();
  const CellGrid grid(cells);
  for (const auto& [key, value] : cells) {
    const std::size_t i = grid.Find(key);
    ASSERT_NE(i, CellGrid::npos);
    EXPECT_EQ(&grid.Value(i), &value);
  }
  for (const CellKey& key :
       {CellKey{1, 1}, CellKey{2, 3}, CellKey{3, 3}, CellKey{3, 41}, CellKey{7, 1}, CellKey{8, 2}}) {
    EXPECT_EQ(grid.Find(key), CellGrid::npos) << key.first << "," << key.second;
  }
  // An empty map gives a grid in which nothing is found.
  EXPECT_EQ(CellGrid(std::map<CellKey, Variant>{}).Find({1, 1}), CellGrid::npos);
}

}  // namespace
}  // namespace velmoric::workbook
