/*
 * Moves a worksheet's finished rows out of its in-memory State into a RowSink, and brings them
 * back. SealRowsBefore picks a seal point that no formula crosses. CutRows then takes out the
 * values, merges and cut style settings above that point as RawRows. The sink receives the
 * RawRows; the default StoredRows turns them into numbered-style SealedRows with ResolveRows and a
 * StyleTable. Unseal reads those rows back from the sink's RowStore and rebuilds the values,
 * formula reads, base style settings and merges. sealedBefore, sealedCells, summary and
 * sealedMerges in State are shared by the seal and unseal paths and by the counting and visiting
 * members.
 */
#include "rows/RowSealing.h"

#include <algorithm>
#include <tuple>

#include "rows/RowStore.h"
#include "sheet/CellStyles.h"
#include "sheet/Formula.h"
#include "sheet/FormulaEvaluator.h"
#include "sheet/WorksheetState.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// The seal point moved up until no formula above it reads a row below it and none below reads one above.
int32_t SafeSealPoint(const std::map<CellKey, std::vector<Area>>& formulas, int32_t row) {
  // Repeats until a whole pass moves nothing, because lowering the point can make another formula
  // cross it.
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [cell, reads] : formulas) {
      const int32_t at = cell.first;
      for (const Area& read : reads) {
        // A formula above the point that reads the point's row or below pulls the point up to its
        // own row, so it stays unsealed. A formula at or below the point pulls it up to the first
        // row it reads. Example: row 10 with a formula in row 4 reading rows 8..12 gives 4. Then a
        // formula in row 6 reading rows 2..3 gives 2.
        const int32_t wanted = at < row ? (read.lastRow >= row ? at : row) : std::min(row, read.firstRow);
        if (wanted < row) {
          row = wanted;
          moved = true;
        }
      }
    }
  }
  return row;
}

// A merge over more than one row; while any exists, SealRowsBefore seals nothing.
bool SpansRows(const Area& area) {
  return area.firstRow != area.lastRow;
}

// Base settings that give a cell its resolved style again, as the earliest ones.
void AppendBaseSettings(std::vector<RangeSetting>& out, const CellKey& cell, const CellStyle& style) {
  // A one-cell area, so each setting restores exactly that cell.
  const Area at{cell.first, cell.second, cell.first, cell.second};
  if (style.bold) out.push_back({at, Setting::Bold, Variant(*style.bold)});
  if (style.size) out.push_back({at, Setting::Size, Variant(*style.size)});
  if (style.italic) out.push_back({at, Setting::Italic, Variant(*style.italic)});
  if (style.fillColor) out.push_back({at, Setting::FillColor, Variant(*style.fillColor)});
  if (style.horizontalAlignment)
    out.push_back({at, Setting::HorizontalAlignment, Variant(*style.horizontalAlignment)});
  if (style.numberFormat) out.push_back({at, Setting::NumberFormat, Variant(*style.numberFormat)});
  if (style.borderWeight) out.push_back({at, Setting::BorderWeight, Variant(*style.borderWeight)});
}

// What a setting cut to the sealed rows adds to their summary: their heights and how far they print.
void Measure(SealedSummary& summary, const RangeSetting& setting) {
  // largestFont is indexed by row-1 and grows to the setting's last row. For example, Size 14 on
  // rows 3..5 grows it to 5 entries and raises slots 2..4 to at least 14.
  if (setting.setting == Setting::Size) {
    if (summary.largestFont.size() < static_cast<std::size_t>(setting.area.lastRow))
      summary.largestFont.resize(static_cast<std::size_t>(setting.area.lastRow), 0);
    for (int32_t row = setting.area.firstRow; row <= setting.area.lastRow; ++row) {
      double& slot = summary.largestFont[static_cast<std::size_t>(row - 1)];
      slot = std::max(slot, setting.value.AsDouble());
    }
  } else if (setting.setting == Setting::FillColor || setting.setting == Setting::BorderWeight ||
             setting.setting == Setting::Merge) {
    summary.lastRow = std::max(summary.lastRow, setting.area.lastRow);
    summary.lastColumn = std::max(summary.lastColumn, setting.area.lastColumn);
  }
}

// Takes rows sealedBefore..end-1 out of the sheet as they stand: the cells' nodes move without a copy; the
// settings within them leave and one that reaches across is cut; the summary learns their heights and extent.
RawRows CutRows(Worksheet::State& s, int32_t end) {
  RawRows raw;
  raw.firstRow = s.sealedBefore;
  raw.endRow = end;
  for (const RangeSetting& setting : s.settings) {
    // Every setting still in the sheet starts at or after sealedBefore, because earlier cuts
    // raised its first row. So the cut below lies within firstRow..end-1.
    if (setting.area.firstRow >= end) continue;
    RangeSetting cut = setting;
    // For example, a setting on rows 5..20 cut at end 10 gives rows 5..9. The original stays, and
    // the next step moves its start to 10.
    cut.area.lastRow = std::min(cut.area.lastRow, end - 1);
    Measure(s.summary, cut);
    // Non-style settings are still measured, but only style settings travel with the rows.
    if (IsStyleSetting(cut.setting)) raw.styleSettings.push_back(std::move(cut));
  }
  std::erase_if(s.settings, [end](const RangeSetting& setting) { return setting.area.lastRow < end; });
  for (RangeSetting& setting : s.settings) setting.area.firstRow = std::max(setting.area.firstRow, end);
  // values is ordered by row first, so its first node is the lowest row. Each node is extracted
  // whole and appended at the end, keeping raw.values in order.
  while (!s.values.empty() && s.values.begin()->first.first < end) {
    const CellKey cell = s.values.begin()->first;
    s.summary.lastRow = std::max(s.summary.lastRow, cell.first);
    s.summary.lastColumn = std::max(s.summary.lastColumn, cell.second);
    raw.values.insert(raw.values.end(), s.values.extract(s.values.begin()));
  }
  // Counts the cells that left, so CellCount keeps reporting the sheet's total.
  s.sealedCells += raw.values.size();
  // Drops the read lists of all formulas in rows before end, since those cells no longer live in
  // the sheet.
  s.formulaReads.erase(s.formulaReads.begin(), s.formulaReads.lower_bound(CellKey{end, 0}));
  // With no multi-row merge allowed at this point, each merge that goes lies wholly in one sealed
  // row.
  for (const Area& area : s.merged) {
    if (area.lastRow < end) raw.merges.push_back(area);
  }
  std::erase_if(s.merged, [end](const Area& area) { return area.lastRow < end; });
  s.sealedMerges.insert(s.sealedMerges.end(), raw.merges.begin(), raw.merges.end());
  // largestFont holds rows 1..size, hence the +1. For example, 7 entries and end 10 give fonts for
  // rows up to 7 only. ResolveRows gives 0 to the rest.
  const auto fontsEnd = std::min<int64_t>(end, static_cast<int64_t>(s.summary.largestFont.size()) + 1);
  for (int32_t row = raw.firstRow; row < fontsEnd; ++row) raw.fonts.push_back(s.summary.LargestFont(row));
  return raw;
}

}  // namespace

void Worksheet::StreamTo(std::shared_ptr<RowSink> sink) {
  state_->sink = std::move(sink);
}

RowSink* Worksheet::Sink() const {
  return state_->sink.get();
}

int32_t Worksheet::SealedBefore() const {
  return state_->sealedBefore;
}

bool Worksheet::TouchedLate() const {
  return state_->touchedLate;
}

const SealedSummary& Worksheet::Summary() const {
  return state_->summary;
}

std::size_t Worksheet::CellCount() const {
  // Adds the cells still in memory to those already sealed.
  return state_->values.size() + state_->sealedCells;
}

void Worksheet::SealRowsAboveWriting() {
  // Clearing firstWritten makes a second call with no new writes seal nothing.
  const std::optional<int32_t> first = std::exchange(state_->firstWritten, std::nullopt);
  if (first) SealRowsBefore(*first);
}

void Worksheet::SealRowsBefore(int32_t row) {
  State& s = *state_;
  if (s.touchedLate || std::any_of(s.merged.begin(), s.merged.end(), SpansRows)) return;
  // Clamped to kMaxRows+1, so at most every row is sealed.
  row = SafeSealPoint(s.formulaReads, std::min(row, kMaxRows + 1));
  // The seal point only moves down the sheet; a point at or above the current one does nothing.
  if (row <= s.sealedBefore) return;
  // The first seal without a sink given through StreamTo creates the sheet's own StoredRows.
  if (!s.sink) s.sink = std::make_shared<StoredRows>();
  RawRows raw = CutRows(s, row);
  // Set only after CutRows, which takes sealedBefore as the first row it cuts.
  s.sealedBefore = row;
  s.sink->Take(std::move(raw));
}

int32_t StyleTable::IndexOf(const CellStyle& style, std::vector<CellStyle>& added) {
  // Consecutive cells with the same style skip the map search.
  if (last_ != index_.end() && last_->first == style) return last_->second;
  bool isNew = false;
  // Numbers follow the table's size, so the first distinct style is 0 and the next is 1.
  std::tie(last_, isNew) = index_.try_emplace(style, static_cast<int32_t>(index_.size()));
  if (isNew) added.push_back(style);
  return last_->second;
}

// The style sweep over the cut settings with the values merged in, in row order.
SealedBatch ResolveRows(const RawRows& raw, StyleTable& styles) {
  // Merges two ascending streams, the raw values and the styled cells from ForEachCellStyle, into
  // one cell list per row.
  SealedBatch batch;
  batch.merges = raw.merges;
  FormulaEvaluator evaluator(raw.values);
  auto rowOf = [&](int32_t row) -> SealedRow& {
    if (batch.rows.empty() || batch.rows.back().row != row) {
      // Fonts are indexed from the seal's first row. For example, with firstRow 11, row 13 reads
      // fonts[2]; a row past the list gets 0.
      const auto font = static_cast<std::size_t>(row - raw.firstRow);
      batch.rows.push_back(SealedRow{row, font < raw.fonts.size() ? raw.fonts[font] : 0, {}});
    }
    return batch.rows.back();
  };
  auto take = [&](const CellKey& cell, const Variant* held, const CellStyle* style) {
    // A styled cell with no value gets an empty Variant, and a value with no style gets kNoStyle.
    SealedCell sealed{cell.second,
                      held != nullptr ? *held : Variant(),
                      style != nullptr ? styles.IndexOf(*style, batch.newStyles) : kNoStyle,
                      {}};
    // Evaluated against this seal's values alone.
    if (held != nullptr && IsFormula(*held)) sealed.result = evaluator.Evaluate(cell.first, cell.second);
    rowOf(cell.first).cells.push_back(std::move(sealed));
  };
  auto value = raw.values.begin();
  ForEachCellStyle(raw.styleSettings, [&](const CellKey& cell, const CellStyle& style) {
    // Values at cells before the styled cell go out unstyled first; a value at the same cell takes
    // the style.
    for (; value != raw.values.end() && value->first < cell; ++value)
      take(value->first, &value->second, nullptr);
    const bool held = value != raw.values.end() && value->first == cell;
    take(cell, held ? &value->second : nullptr, &style);
    if (held) ++value;
  });
  // Values past the last styled cell.
  for (; value != raw.values.end(); ++value) take(value->first, &value->second, nullptr);
  return batch;
}

void Worksheet::Unseal() {
  State& s = *state_;
  // sealedBefore 1 means no row was ever sealed, so there is nothing to take back.
  if (s.sealedBefore == 1) return;
  RowStore& store = s.sink->Finished();
  const std::vector<CellStyle>& styles = store.Styles();
  std::vector<RangeSetting> base;
  std::map<CellKey, Variant> kept;
  store.ForEachRow([&](const SealedRow& row) {
    for (const SealedCell& cell : row.cells) {
      const CellKey key{row.row, cell.column};
      // The style is restored even for a cell whose value is skipped below.
      if (cell.style != kNoStyle) AppendBaseSettings(base, key, styles[static_cast<std::size_t>(cell.style)]);
      // Style-only cells and cells cleared after sealing keep no value.
      if (cell.value.type() == Variant::Type::Empty || s.clearedLate.contains(key)) continue;
      // A value written later to the cell keeps its own read list.
      if (IsFormula(cell.value) && !s.values.contains(key))
        s.formulaReads.emplace(key, ReadsOf(cell.value.AsString()));
      // Rows arrive in order, so each key goes at the end.
      kept.emplace_hint(kept.end(), key, cell.value);
    }
  });
  s.values.merge(kept);  // a value written later to the same cell stays
  // Base settings go ahead of those still in the sheet, as the earliest ones.
  s.settings.insert(s.settings.begin(), std::make_move_iterator(base.begin()),
                    std::make_move_iterator(base.end()));
  s.merged.insert(s.merged.begin(), s.sealedMerges.begin(), s.sealedMerges.end());
  s.sealedMerges.clear();
  s.clearedLate.clear();
  s.sink.reset();
  s.sealedCells = 0;
  // With sealedBefore back to 1 and the sink gone, the next SealRowsBefore starts a fresh store.
  s.sealedBefore = 1;
  s.touchedLate = false;
}

void Worksheet::ForEachValue(const std::function<void(const CellKey&, const Variant&)>& visit) {
  // A late touch brings all rows back into memory first, so the sealed copy is not visited in
  // place of the current values.
  if (state_->touchedLate) Unseal();
  if (state_->sealedBefore > 1) {
    // Style-only cells in the sealed rows are skipped.
    state_->sink->Finished().ForEachRow([&visit](const SealedRow& row) {
      for (const SealedCell& cell : row.cells) {
        if (cell.value.type() != Variant::Type::Empty) visit({row.row, cell.column}, cell.value);
      }
    });
  }
  for (const auto& [cell, value] : state_->values) visit(cell, value);
}

}  // namespace velmoric::workbook
