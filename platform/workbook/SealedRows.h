#pragma once

#include <cstdint>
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

class RowStore;

// Where a sheet's sealed rows go. Take is called on the sheet's thread, in row order; it may raise the
// failure of a batch taken earlier. Finished waits until every batch taken is kept and gives the store.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void Take(SealedBatch batch) = 0;
  virtual RowStore& Finished() = 0;
};

}  // namespace velmoric::workbook
