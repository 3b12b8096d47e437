// The sealing of a sheet's finished rows (see MemoryWorkbook.h, "Sealed rows").
#include <algorithm>
#include <tuple>

#include "workbook/CellStyles.h"
#include "workbook/Formula.h"
#include "workbook/FormulaEvaluator.h"
#include "workbook/RowStore.h"
#include "workbook/WorksheetState.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// The seal point moved up until no formula above it reads a row below it and none below reads one above.
int32_t SafeSealPoint(const std::map<CellKey, std::vector<Area>>& formulas, int32_t row) {
  // This repeats until nothing moves, because each lower seal point can expose new conflicts, and
  // it ends because the row only decreases. From row 10, a formula on row 12 reading A5:A6 lowers
  // it to 5. A formula on row 3 reading row 7 then reaches at or below 5 and lowers it to 3.
  for (bool moved = true; moved;) {
    moved = false;
    for (const auto& [cell, reads] : formulas) {
      const int32_t at = cell.first;
      for (const Area& read : reads) {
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

bool SpansRows(const Area& area) {
  // A merge over several rows stops any seal (see SealRowsBefore).
  return area.firstRow != area.lastRow;
}

// Base settings that give a cell its resolved style again, as the earliest ones.
void AppendBaseSettings(std::vector<RangeSetting>& out, const CellKey& cell, const CellStyle& style) {
  // The settings cover one cell each; Unseal puts them before the sheet's remaining settings so
  // later ones still override.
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

// Builds one seal's batch from the sheet's state: rows first..row-1.
class BatchBuilder {
 public:
  BatchBuilder(Worksheet::State& sheet, int32_t row) : sheet_(sheet), end_(row) {}

  SealedBatch Build(const Worksheet& owner) {
    std::vector<RangeSetting> above;  // the style settings cut to the sealed rows, in the order made
    for (const RangeSetting& setting : sheet_.settings) {
      if (setting.area.firstRow >= end_) continue;
      RangeSetting cut = setting;
      // A setting over rows 8..12 sealed before 10 is cut to 8..9.
      cut.area.lastRow = std::min(cut.area.lastRow, end_ - 1);
      // Every cut setting is measured, but only those IsStyleSetting accepts resolve styles.
      Measure(cut);
      if (IsStyleSetting(cut.setting)) above.push_back(std::move(cut));
    }
    // The evaluator reads the whole sheet through owner, which still holds these rows because
    // SealRowsBefore erases them only after Build.
    FormulaEvaluator evaluator(owner);
    auto value = sheet_.values.begin();
    auto take = [&](const CellKey& cell, const Variant* held, const CellStyle* style) {
      SealedCell sealed{cell.second, held != nullptr ? *held : Variant(), StyleOf(style), {}};
      if (held != nullptr && IsFormula(*held)) sealed.result = evaluator.Evaluate(cell.first, cell.second);
      if (held != nullptr) Extend(cell);
      RowOf(cell.first).cells.push_back(std::move(sealed));
    };
    // The walk with values needs ForEachCellStyle to visit cells in the values map's (row, column)
    // order. Values before each styled cell go out unstyled, and a styled cell that holds a value
    // is taken once with both.
    ForEachCellStyle(above, [&](const CellKey& cell, const CellStyle& style) {
      for (; value != sheet_.values.end() && value->first < cell; ++value)
        take(value->first, &value->second, nullptr);
      const bool held = value != sheet_.values.end() && value->first == cell;
      take(cell, held ? &value->second : nullptr, &style);
      if (held) ++value;
    });
    // The map also holds rows from end_ down, so the walk stops at end_.
    for (; value != sheet_.values.end() && value->first.first < end_; ++value)
      take(value->first, &value->second, nullptr);
    for (const Area& area : sheet_.merged) {
      if (area.lastRow < end_) batch_.merges.push_back(area);
    }
    for (SealedRow& row : batch_.rows) row.largestFont = sheet_.summary.LargestFont(row.row);
    return std::move(batch_);
  }

 private:
  SealedRow& RowOf(int32_t row) {
    // Cells arrive in row order, so a new SealedRow starts when the row changes, and rows without
    // cells are left out.
    if (batch_.rows.empty() || batch_.rows.back().row != row) batch_.rows.push_back(SealedRow{row, 0, {}});
    return batch_.rows.back();
  }

  // Neighbouring cells mostly share their style, so the last one found is tried first.
  int32_t StyleOf(const CellStyle* style) {
    if (style == nullptr) return kNoStyle;
    if (last_ != sheet_.styleIndex.end() && last_->first == *style) return last_->second;
    bool added = false;
    // The index is styleIndex.size() taken before the insertion, so the first style gets 0, and
    // only a new style goes into newStyles.
    std::tie(last_, added) =
        sheet_.styleIndex.try_emplace(*style, static_cast<int32_t>(sheet_.styleIndex.size()));
    if (added) batch_.newStyles.push_back(*style);
    return last_->second;
  }

  void Extend(const CellKey& cell) {
    sheet_.summary.lastRow = std::max(sheet_.summary.lastRow, cell.first);
    sheet_.summary.lastColumn = std::max(sheet_.summary.lastColumn, cell.second);
  }

  // What a setting within the sealed rows adds to their heights and to how far they print.
  void Measure(const RangeSetting& setting) {
    SealedSummary& summary = sheet_.summary;
    if (setting.setting == Setting::Size) {
      // For end_ 11 there are 10 slots, and row 10 sits at index 9; cut settings never pass end_ -
      // 1.
      if (summary.largestFont.size() < static_cast<std::size_t>(end_ - 1))
        summary.largestFont.resize(static_cast<std::size_t>(end_ - 1), 0);
      for (int32_t row = setting.area.firstRow; row <= setting.area.lastRow; ++row) {
        double& slot = summary.largestFont[static_cast<std::size_t>(row - 1)];
        slot = std::max(slot, setting.value.AsDouble());
      }
    } else if (setting.setting == Setting::FillColor || setting.setting == Setting::BorderWeight ||
               setting.setting == Setting::Merge) {
      // Fill, borders and merges extend the printed extent to the area's last cell even without a
      // value.
      Extend({setting.area.lastRow, setting.area.lastColumn});
    }
  }

  Worksheet::State& sheet_;
  const int32_t end_;
  SealedBatch batch_;
  // This depends on sheet_ being declared before last_.
  std::map<CellStyle, int32_t>::const_iterator last_ = sheet_.styleIndex.end();
};

}  // namespace

std::vector<Area> ReadsOf(const std::string& formula) {
  const std::optional<FormulaNode> tree = ParseFormula(formula);
  // A formula that does not parse reads nothing, so it never holds back the seal point.
  return tree ? References(*tree) : std::vector<Area>{};
}

Variant Worksheet::State::ValueAt(int32_t row, int32_t column) const {
  auto found = values.find({row, column});
  if (found != values.end()) return found->second;
  // A cell at or below the seal point that is not in values is empty; a sealed row is read from
  // the sink's store.
  if (row >= sealedBefore || !sink) return Variant();
  return sink->Finished().Find(row, column).value_or(Variant());
}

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
  return state_->values.size() + state_->sealedCells;
}

void Worksheet::SealRowsAboveWriting() {
  // exchange clears the mark, so a second call without new writes seals nothing.
  const std::optional<int32_t> first = std::exchange(state_->firstWritten, std::nullopt);
  if (first) SealRowsBefore(*first);
}

void Worksheet::SealRowsBefore(int32_t row) {
  State& s = *state_;
  if (s.touchedLate || std::any_of(s.merged.begin(), s.merged.end(), SpansRows)) return;
  // The row is capped at kMaxRows + 1 before SafeSealPoint moves it up.
  row = SafeSealPoint(s.formulaReads, std::min(row, kMaxRows + 1));
  if (row <= s.sealedBefore) return;
  if (!s.sink) s.sink = std::make_shared<StoredRows>();
  // Build must run before values and settings are erased, because it reads them and evaluates
  // formulas from them.
  SealedBatch batch = BatchBuilder(s, row).Build(*this);
  for (const SealedRow& sealed : batch.rows) {
    for (const SealedCell& cell : sealed.cells) {
      if (cell.value.type() != Variant::Type::Empty) ++s.sealedCells;
    }
  }
  s.sealedMerges.insert(s.sealedMerges.end(), batch.merges.begin(), batch.merges.end());
  std::erase_if(s.merged, [row](const Area& area) { return area.lastRow < row; });
  std::erase_if(s.settings, [row](const RangeSetting& setting) { return setting.area.lastRow < row; });
  for (RangeSetting& setting : s.settings) setting.area.firstRow = std::max(setting.area.firstRow, row);
  // CellKey{row, 0} sorts before every column of that row, so exactly the rows above it are
  // erased.
  s.values.erase(s.values.begin(), s.values.lower_bound(CellKey{row, 0}));
  s.formulaReads.erase(s.formulaReads.begin(), s.formulaReads.lower_bound(CellKey{row, 0}));
  s.sealedBefore = row;
  s.sink->Take(std::move(batch));
}

void Worksheet::Unseal() {
  State& s = *state_;
  if (s.sealedBefore == 1) return;
  RowStore& store = s.sink->Finished();
  const std::vector<CellStyle>& styles = store.Styles();
  std::vector<RangeSetting> base;
  std::map<CellKey, Variant> kept;
  store.ForEachRow([&](const SealedRow& row) {
    for (const SealedCell& cell : row.cells) {
      const CellKey key{row.row, cell.column};
      if (cell.style != kNoStyle) AppendBaseSettings(base, key, styles[static_cast<std::size_t>(cell.style)]);
      // A cell cleared after its row was sealed is not brought back; its style still is.
      if (cell.value.type() == Variant::Type::Empty || s.clearedLate.contains(key)) continue;
      if (IsFormula(cell.value) && !s.values.contains(key))
        s.formulaReads.emplace(key, ReadsOf(cell.value.AsString()));
      kept.emplace_hint(kept.end(), key, cell.value);
    }
  });
  // merge moves no element whose key values already holds, so a later write wins.
  s.values.merge(kept);  // a value written later to the same cell stays
  s.settings.insert(s.settings.begin(), std::make_move_iterator(base.begin()),
                    std::make_move_iterator(base.end()));
  s.merged.insert(s.merged.begin(), s.sealedMerges.begin(), s.sealedMerges.end());
  s.sealedMerges.clear();
  s.clearedLate.clear();
  s.sink.reset();
  s.styleIndex.clear();
  s.sealedCells = 0;
  s.sealedBefore = 1;
  // Everything is back in values and settings, so the sheet reads as if it was never sealed.
  s.touchedLate = false;
}

void Worksheet::ForEachValue(const std::function<void(const CellKey&, const Variant&)>& visit) {
  // A late touch first moves the sealed rows back, so each value is visited in one place.
  if (state_->touchedLate) Unseal();
  // Sealed rows all lie above sealedBefore and the held values at or below it, so visits come in
  // row order.
  if (state_->sealedBefore > 1) {
    state_->sink->Finished().ForEachRow([&visit](const SealedRow& row) {
      for (const SealedCell& cell : row.cells) {
        if (cell.value.type() != Variant::Type::Empty) visit({row.row, cell.column}, cell.value);
      }
    });
  }
  for (const auto& [cell, value] : state_->values) visit(cell, value);
}

}  // namespace velmoric::workbook
