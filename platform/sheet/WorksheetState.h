#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "sheet/MemoryWorkbook.h"

// Everything a sheet holds, for the sheet's own files (MemoryWorkbook, RowSealing). Ranges share it, so a
// range stays usable for as long as someone holds it.
namespace velmoric::workbook {

struct Worksheet::State {
  std::string name;
  std::weak_ptr<Workbook> book;
  std::map<CellKey, runtime::Variant> values;
  std::vector<RangeSetting> settings;
  std::vector<Area> merged;
  std::map<int32_t, double> columnWidths;
  bool displayGridlines = true;

  // The rows sealed so far (RowSealing.cpp).
  std::shared_ptr<RowSink> sink;
  int32_t sealedBefore = 1;
  std::optional<int32_t> firstWritten;  // the first (topmost) row written to since the last seal
  bool touchedLate = false;
  std::vector<Area> sealedMerges;
  std::set<CellKey> clearedLate;  // sealed cells emptied later
  SealedSummary summary;
  std::size_t sealedCells = 0;                        // sealed cells that hold a value
  std::map<CellKey, std::vector<Area>> formulaReads;  // what each unsealed formula reads

  void SetValue(const Area& area, const runtime::Variant& value);
  void Record(const Area& area, Setting setting, runtime::Variant value) {
    if (setting != Setting::ColumnWidth) Touch(area);
    settings.push_back(RangeSetting{area, setting, std::move(value)});
  }
  void Merge(const Area& area);
  void SetColumnWidth(const Area& area, double width);
  runtime::Variant ValueAt(int32_t row, int32_t column) const;

  // Notes a write to the area: where the next seal stops, and whether a sealed row is written to.
  void Touch(const Area& area) {
    if (!firstWritten || area.firstRow < *firstWritten) firstWritten = area.firstRow;
    if (area.firstRow < sealedBefore) touchedLate = true;
  }
  // A formula written that reads a sealed row.
  void TouchReads(const std::vector<Area>& reads) {
    for (const Area& read : reads) {
      if (read.firstRow < sealedBefore) touchedLate = true;
    }
  }
};

}  // namespace velmoric::workbook
