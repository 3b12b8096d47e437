/*
 * Turns the recorded range settings into one style per cell. ForEachCellStyle orders the style
 * settings by first row and sweeps down the rows, keeping the settings that cover the current row
 * in the order they were made. RowStyles gathers one row's styles, each touched column starting
 * from a default CellStyle, and hands them to the visitor in column order before the next row
 * begins.
 */
#include "sheet/CellStyles.h"

#include <algorithm>

namespace velmoric::workbook {

bool IsStyleSetting(Setting setting) {
  return setting != Setting::Merge && setting != Setting::ColumnWidth;
}

void ApplySetting(CellStyle& style, const RangeSetting& setting) {
  const runtime::Variant& v = setting.value;
  switch (setting.setting) {
    case Setting::Bold:
      style.bold = v.AsBool();
      break;
    case Setting::Size:
      style.size = v.AsDouble();
      break;
    case Setting::Italic:
      style.italic = v.AsBool();
      break;
    case Setting::FillColor:
      style.fillColor = v.AsLong();
      break;
    case Setting::HorizontalAlignment:
      style.horizontalAlignment = v.AsLong();
      break;
    case Setting::NumberFormat:
      style.numberFormat = v.AsString();
      break;
    case Setting::BorderWeight:
      style.borderWeight = v.AsLong();
      break;
    case Setting::Merge:
    case Setting::ColumnWidth:
      break;
  }
}

namespace {

// The styles of one row being built: a slot per column, and the columns in use.
class RowStyles {
 public:
  explicit RowStyles(int32_t lastColumn)
      : styles_(static_cast<std::size_t>(lastColumn) + 1), inUse_(styles_.size(), false) {}

  void Apply(const RangeSetting& setting) {
    for (int32_t column = setting.area.firstColumn; column <= setting.area.lastColumn; ++column) {
      const auto slot = static_cast<std::size_t>(column);
      CellStyle& style = styles_[slot];
      // The first setting to touch a column in this row resets its slot, so no value from an
      // earlier row carries over.
      if (!inUse_[slot]) {
        inUse_[slot] = true;
        used_.push_back(column);
        style = CellStyle{};
      }
      ApplySetting(style, setting);
    }
  }

  template <typename Visit>
  void Flush(int32_t row, Visit& visit) {
    // Columns are recorded in the order settings first touched them. Sorting gives the visitor
    // column order, and clearing inUse_ readies every slot for the next row.
    std::sort(used_.begin(), used_.end());
    for (int32_t column : used_) {
      visit(CellKey{row, column}, styles_[static_cast<std::size_t>(column)]);
      inUse_[static_cast<std::size_t>(column)] = false;
    }
    used_.clear();
  }

 private:
  std::vector<CellStyle> styles_;
  std::vector<bool> inUse_;
  std::vector<int32_t> used_;
};

}  // namespace

void ForEachCellStyle(const std::vector<RangeSetting>& settings,
                      const std::function<void(const CellKey& cell, const CellStyle& style)>& visit) {
  std::vector<std::size_t> byFirstRow;
  int32_t lastColumn = 0;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    if (!IsStyleSetting(settings[i].setting)) continue;
    byFirstRow.push_back(i);
    lastColumn = std::max(lastColumn, settings[i].area.lastColumn);
  }
  // The sort is stable, so settings that share a first row stay in the order they were made.
  std::stable_sort(byFirstRow.begin(), byFirstRow.end(), [&settings](std::size_t a, std::size_t b) {
    return settings[a].area.firstRow < settings[b].area.firstRow;
  });

  RowStyles row(lastColumn);
  std::vector<std::size_t> active;  // the settings covering the current row, in the order they were made
  std::size_t next = 0;
  for (int32_t current = 0; next < byFirstRow.size() || !active.empty(); ++current) {
    // With nothing covering the current row, the sweep jumps to the next setting's first row
    // instead of stepping through empty rows. Example: A (rows 2 to 3) and then B (row 3). Rows 0
    // and 1 are skipped, row 2 applies A, and row 3 applies A and then B, so B wins where they
    // overlap. Both leave after row 3.
    if (active.empty()) current = std::max(current, settings[byFirstRow[next]].area.firstRow);
    for (; next < byFirstRow.size() && settings[byFirstRow[next]].area.firstRow <= current; ++next) {
      // Indices are kept sorted, which is the order made, whatever order the settings joined in.
      active.insert(std::lower_bound(active.begin(), active.end(), byFirstRow[next]), byFirstRow[next]);
    }
    for (std::size_t i : active) row.Apply(settings[i]);
    row.Flush(current, visit);
    std::erase_if(active, [&](std::size_t i) { return settings[i].area.lastRow <= current; });
  }
}

}  // namespace velmoric::workbook
