#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sheet/MemoryWorkbook.h"

// How the recorded range settings turn into the style of each cell: settings apply in the order they were
// made, so a later one wins over an earlier one where their ranges overlap.
namespace velmoric::workbook {

// Font, fill, alignment, number format and border settings; not Merge or ColumnWidth.
bool IsStyleSetting(Setting setting);

// Applies one style setting to a cell's style.
void ApplySetting(CellStyle& style, const RangeSetting& setting);

// Calls visit(cell, style) for every cell that a style setting touches, in row order (row, then column),
// each cell once with its final style. One sweep down the rows keeps only the settings that cover the
// current row, so the work follows the cells the settings cover and the memory one row.
void ForEachCellStyle(const std::vector<RangeSetting>& settings,
                      const std::function<void(const CellKey& cell, const CellStyle& style)>& visit);

}  // namespace velmoric::workbook
