#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "runtime/Variant.h"
#include "sheet/FormulaEvaluator.h"
#include "sheet/MemoryWorkbook.h"

// Rows a sheet has sealed: final rows that no later step changes, each cell with its value, its resolved
// style and, for a formula, its result. They leave the sheet's memory and go, in row order, to a sink that
// keeps them (RowStore) and may write them on (XlsxStream). The sheet's sealing members and the resolving of
// rows are the row store's library's (rows/RowSealing.h): the model declares the rows and where they go.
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
