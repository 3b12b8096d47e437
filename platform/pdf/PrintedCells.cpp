/*
 * Turns a sheet's cells into printed cells: style, shown text, red flag and alignment, for each
 * row asked for. The memory constructor gathers the styles once, each distinct style stored once
 * in styles_ and each row holding (column, index) pairs. It reads the row's values from the
 * sheet's value map when Row is called. The store constructor reads sealed rows forward through
 * RowStore::Rows and keeps the repeated heading rows so they can be asked for again. Both paths
 * end in Shown, which formats a value under its style's number format and takes a formula's result
 * from the store or from the evaluator. IndexMerges builds two lookups over the merged areas, one
 * by first cell and one by row.
 */
#include "pdf/PrintedCells.h"

#include <algorithm>

#include "host/Spreadsheet.h"
#include "sheet/DisplayedText.h"
#include "sheet/Formula.h"

namespace velmoric::pdf {

using runtime::Variant;
using workbook::CellStyle;

namespace {

const CellStyle kEmptyStyle;

// The spreadsheet's General alignment puts numbers right and texts left.
Align AlignmentOf(const CellStyle& style, bool number) {
  // A style without a horizontal alignment counts as General.
  switch (style.horizontalAlignment.value_or(workbook::xlGeneral)) {
    case host::xlLeft:
      return Align::Left;
    case host::xlRight:
      return Align::Right;
    case workbook::xlCenter:
    case workbook::xlCenterAcrossSelection:
      return Align::Center;
    default:
      // General, and any alignment not listed above, falls back on whether the cell shows a
      // number.
      return number ? Align::Right : Align::Left;
  }
}

}  // namespace

PrintedCells::PrintedCells(const workbook::Worksheet& sheet, int32_t lastRow,
                           const runtime::RegionalSettings& regional)
    : sheet_(&sheet),
      regional_(regional),
      evaluator_(std::make_unique<workbook::FormulaEvaluator>(sheet)),
      rowStyles_(static_cast<std::size_t>(lastRow)) {
  std::map<CellStyle, uint32_t> known;
  sheet.ForEachStyle([&](const workbook::CellKey& cell, const CellStyle& style) {
    // Styles past lastRow are dropped, since rowStyles_ has no entry for them.
    if (cell.first > lastRow) return;
    // Equal styles share one index: three cells with the same style add one entry to styles_, and
    // each pair points at it.
    auto [at, added] = known.emplace(style, static_cast<uint32_t>(styles_.size()));
    if (added) styles_.push_back(style);
    rowStyles_[static_cast<std::size_t>(cell.first - 1)].emplace_back(cell.second, at->second);
  });
  merges_ = sheet.MergedAreas();
  IndexMerges(lastRow);
}

// This path has no sheet_ and no evaluator_. SealedRow always passes the stored formula result, so
// Shown never needs the evaluator here.
PrintedCells::PrintedCells(workbook::RowStore& store, std::vector<workbook::Area> merges, int32_t lastRow,
                           std::set<int32_t> repeated, const runtime::RegionalSettings& regional)
    : regional_(regional),
      store_(&store),
      rows_(std::make_unique<workbook::RowStore::Rows>(store)),
      repeated_(std::move(repeated)),
      merges_(std::move(merges)) {
  IndexMerges(lastRow);
}

PrintedCells::~PrintedCells() = default;

void PrintedCells::IndexMerges(int32_t lastRow) {
  // An area is listed only on rows up to lastRow: rows 5 to 9 with a lastRow of 7 list it on rows
  // 5, 6 and 7.
  mergesOfRow_.resize(static_cast<std::size_t>(lastRow));
  for (std::size_t i = 0; i < merges_.size(); ++i) {
    const workbook::Area& area = merges_[i];
    // If two areas share a first cell, emplace keeps the first one.
    mergeStarts_.emplace(workbook::CellKey{area.firstRow, area.firstColumn}, i);
    for (int32_t row = area.firstRow; row <= std::min(area.lastRow, lastRow); ++row)
      mergesOfRow_[static_cast<std::size_t>(row - 1)].push_back(i);
  }
}

std::vector<PrintedCell> PrintedCells::Row(int32_t row) {
  if (store_ != nullptr) {
    // A repeated heading row asked for again comes from kept_ rather than the forward reader.
    if (const auto kept = kept_.find(row); kept != kept_.end()) return SealedRow(kept->second);
    workbook::SealedRow next;
    // The reader advances until it reaches or passes row, keeping each repeated row it passes. For
    // example, with ahead_ at 10, asking for 12 reads 11 and then 12.
    while ((!ahead_ || ahead_->row < row) && rows_->Next(next)) {
      if (repeated_.contains(next.row)) kept_.emplace(next.row, next);
      ahead_ = std::move(next);
    }
    if (ahead_ && ahead_->row == row) return SealedRow(*ahead_);
    // A row the store does not hold, or a non-repeated row already passed, gives no cells.
    return {};
  }
  std::vector<PrintedCell> cells;
  // row must lie between 1 and the lastRow given to the constructor.
  const auto& styled = rowStyles_[static_cast<std::size_t>(row - 1)];
  auto style = styled.begin();
  // The values and the styles, merged in column order.
  std::vector<std::pair<int32_t, const Variant*>> values;
  const auto& all = sheet_->Values();
  // The value map is ordered by (row, column), so lower_bound at column 1 starts the row's values
  // in column order.
  for (auto at = all.lower_bound({row, 1}); at != all.end() && at->first.first == row; ++at)
    values.emplace_back(at->first.second, &at->second);
  auto value = values.begin();
  while (style != styled.end() || value != values.end()) {
    // kMaxColumns + 1 stands for an exhausted side, so min takes the next column from either list.
    // Styles at 2 and 5 with values at 2 and 3 give columns 2, 3 and 5.
    const int32_t column = std::min(style != styled.end() ? style->first : workbook::kMaxColumns + 1,
                                    value != values.end() ? value->first : workbook::kMaxColumns + 1);
    const CellStyle* cellStyle = nullptr;
    const Variant* cellValue = nullptr;
    // When both sides name the column, both advance, giving one cell with the style and the value.
    if (style != styled.end() && style->first == column) cellStyle = &styles_[(style++)->second];
    if (value != values.end() && value->first == column) cellValue = (value++)->second;
    cells.push_back(Shown(row, column, cellValue, cellStyle, nullptr));
  }
  return cells;
}

std::vector<PrintedCell> PrintedCells::SealedRow(const workbook::SealedRow& row) {
  std::vector<PrintedCell> cells;
  const std::vector<CellStyle>& styles = store_->Styles();
  for (const workbook::SealedCell& cell : row.cells) {
    const CellStyle* style =
        cell.style == workbook::kNoStyle ? nullptr : &styles[static_cast<std::size_t>(cell.style)];
    // An Empty value means the cell holds only a style.
    const bool held = cell.value.type() != Variant::Type::Empty;
    cells.push_back(Shown(row.row, cell.column, held ? &cell.value : nullptr, style, &cell.result));
  }
  return cells;
}

PrintedCell PrintedCells::Shown(int32_t row, int32_t column, const Variant* value, const CellStyle* style,
                                const workbook::FormulaResult* result) {
  PrintedCell cell;
  cell.column = column;
  // Cells without a style get kEmptyStyle, so style is never null.
  cell.style = style != nullptr ? style : &kEmptyStyle;
  // A style without a number format formats with "".
  const std::string format = cell.style->numberFormat.value_or("");
  bool number = false;
  if (value != nullptr) {
    switch (value->type()) {
      case Variant::Type::Empty:
      case Variant::Type::Null:
        break;
      case Variant::Type::String:
        if (workbook::IsFormula(*value)) {
          const workbook::FormulaResult computed =
              result != nullptr ? *result : evaluator_->Evaluate(row, column);
          if (computed.kind == workbook::FormulaResult::Kind::Number) {
            const workbook::DisplayedNumber shown =
                workbook::FormatNumber(computed.number, format, regional_);
            cell.text = shown.text;
            cell.red = shown.red;
            number = true;
          } else {
            // Any result that is not a Number shows its error text and counts as text for
            // alignment.
            cell.text = computed.error;
          }
        } else {
          cell.text = workbook::ShownText(value->AsString());
        }
        break;
      case Variant::Type::Boolean:
        // A Boolean shows one of two fixed words and counts as text, so General aligns it left.
        cell.text = value->AsBool() ? "SANN" : "USANN";
        break;
      case Variant::Type::Date:
        // A date without a number format shows as a regional short date. A date with a format
        // falls through to format its cell number.
        if (format.empty()) {
          cell.text = workbook::ShortDate(workbook::CellNumber(*value), regional_);
          number = true;
          break;
        }
        [[fallthrough]];
      // Any other type (a number) is formatted from its cell number.
      default: {
        const workbook::DisplayedNumber shown =
            workbook::FormatNumber(workbook::CellNumber(*value), format, regional_);
        cell.text = shown.text;
        cell.red = shown.red;
        number = true;
      }
    }
  }
  cell.align = AlignmentOf(*cell.style, number);
  return cell;
}

const workbook::Area* PrintedCells::MergeStartingAt(int32_t row, int32_t column) const {
  const auto at = mergeStarts_.find({row, column});
  // The returned pointer points into merges_ and stays valid while merges_ is unchanged.
  return at == mergeStarts_.end() ? nullptr : &merges_[at->second];
}

bool PrintedCells::InsideMerge(int32_t row, int32_t column) const {
  // Rows outside the index cover no merge.
  if (row < 1 || static_cast<std::size_t>(row) > mergesOfRow_.size()) return false;
  for (const std::size_t i : mergesOfRow_[static_cast<std::size_t>(row - 1)]) {
    const workbook::Area& area = merges_[i];
    // The first cell is excluded because it draws the whole area.
    if (area.Contains(row, column) && !(row == area.firstRow && column == area.firstColumn)) return true;
  }
  return false;
}

}  // namespace velmoric::pdf
