#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rows/RowStore.h"
#include "runtime/Regional.h"
#include "sheet/FormulaEvaluator.h"
#include "sheet/MemoryWorkbook.h"

// A sheet's cells as a printed page shows them, row by row: each cell's style, the text it shows (formulas
// by their results, numbers under their number formats) and how the text is aligned. The sheet is read
// once for its styles; a row's texts are made when the row is asked for, so that each page, and the heading
// rows a page repeats, can be read again.
namespace velmoric::pdf {

enum class Align { Left, Center, Right };

struct PrintedCell {
  int32_t column = 1;
  const workbook::CellStyle* style = nullptr;  // never null: the empty style for a cell without one
  std::string text;                            // "" for none
  bool red = false;
  Align align = Align::Left;
};

class PrintedCells {
 public:
  // The sheet must stay unchanged while this is used.
  PrintedCells(const workbook::Worksheet& sheet, int32_t lastRow, const runtime::RegionalSettings& regional);
  // The rows of a sheet sealed to its end, read from its store as they are asked for: rows in ascending
  // order, and again only those of repeated (the heading rows a page repeats), which are kept once read.
  PrintedCells(workbook::RowStore& store, std::vector<workbook::Area> merges, int32_t lastRow,
               std::set<int32_t> repeated, const runtime::RegionalSettings& regional);
  ~PrintedCells();

  // The cells of the row that hold a value or have a style, in column order.
  std::vector<PrintedCell> Row(int32_t row);

  // The merged area whose first cell this is; null for others.
  const workbook::Area* MergeStartingAt(int32_t row, int32_t column) const;
  // True for the cells of a merged area but its first.
  bool InsideMerge(int32_t row, int32_t column) const;

 private:
  void IndexMerges(int32_t lastRow);
  std::vector<PrintedCell> SealedRow(const workbook::SealedRow& row);
  // result: a formula's result when it is known; otherwise the evaluator computes it.
  PrintedCell Shown(int32_t row, int32_t column, const runtime::Variant* value,
                    const workbook::CellStyle* style, const workbook::FormulaResult* result);

  const workbook::Worksheet* sheet_ = nullptr;
  runtime::RegionalSettings regional_;
  std::unique_ptr<workbook::FormulaEvaluator> evaluator_;
  // Read from a store: the rows still to come, the one read ahead, and the repeated ones kept.
  workbook::RowStore* store_ = nullptr;
  std::unique_ptr<workbook::RowStore::Rows> rows_;
  std::optional<workbook::SealedRow> ahead_;
  std::set<int32_t> repeated_;
  std::map<int32_t, workbook::SealedRow> kept_;
  std::vector<workbook::CellStyle> styles_;                           // each distinct style once
  std::vector<std::vector<std::pair<int32_t, uint32_t>>> rowStyles_;  // per row: (column, style)
  std::vector<workbook::Area> merges_;
  std::map<workbook::CellKey, std::size_t> mergeStarts_;  // first cell -> its area
  std::vector<std::vector<std::size_t>> mergesOfRow_;     // per row: the areas that cover it
};

}  // namespace velmoric::pdf
