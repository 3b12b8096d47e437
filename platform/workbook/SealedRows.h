#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "runtime/Variant.h"
#include "workbook/FormulaEvaluator.h"
#include "workbook/MemoryWorkbook.h"

// Rows a sheet has sealed: final rows that no later step changes, each cell with its value, its resolved
// style and, for a formula, its result. They leave the sheet's memory and go, in row order, to a sink that
// keeps them (RowStore) and may write them on (XlsxStream).
namespace velmoric::workbook {

inline constexpr int32_t kNoStyle = -1;

struct SealedCell {
  int32_t column = 1;
  runtime::Variant value;    // Empty for a cell that only has a style
  int32_t style = kNoStyle;  // an index into the styles sealed so far
  FormulaResult result;      // a formula's result; unused for other values
};

struct SealedRow {
  int32_t row = 1;
  double largestFont = 0;         // the largest font size set on the row; 0 when none is
  std::vector<SealedCell> cells;  // in column order
};

// What one seal hands on: its rows, the styles first used by them (their indexes follow those handed on
// before) and the merged areas (each within one row) among them.
struct SealedBatch {
  std::vector<SealedRow> rows;
  std::vector<CellStyle> newStyles;
  std::vector<Area> merges;
};

// What a seal takes out of the sheet, before it is resolved: the cells of rows firstRow..endRow-1 as the
// sheet held them, the style settings cut to those rows (in the order made), the merged areas among them and
// each row's largest font (fonts[0] for firstRow).
struct RawRows {
  int32_t firstRow = 1;
  int32_t endRow = 1;
  std::map<CellKey, runtime::Variant> values;
  std::vector<RangeSetting> styleSettings;
  std::vector<Area> merges;
  std::vector<double> fonts;
};

// Each distinct style once, numbered in the order first met.
class StyleTable {
 public:
  // The style's number; a style met for the first time is appended to added as well.
  int32_t IndexOf(const CellStyle& style, std::vector<CellStyle>& added);

 private:
  std::map<CellStyle, int32_t> index_;
  std::map<CellStyle, int32_t>::const_iterator last_ = index_.end();
};

// The final rows of what a seal took out: every cell with a value or a style, its style numbered in styles,
// a formula with its result (a formula reads only rows of its own seal).
SealedBatch ResolveRows(const RawRows& raw, StyleTable& styles);

class RowStore;

// Where a sheet's sealed rows go. Take is called on the sheet's thread, in row order; a sink may resolve the
// rows on a thread of its own. Finished waits until every batch taken is kept and gives the store.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Take(RawRows raw) = 0;
  virtual RowStore& Finished() = 0;
  // The value of a sealed cell (Finished's), nothing when it holds none. The sheet's own model reaches the
  // store only through this, so that it builds where the store does not (the Windows test host).
  virtual std::optional<runtime::Variant> FinishedValue(int32_t row, int32_t column) = 0;
};

}  // namespace velmoric::workbook
