#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/CellGrid.h"
#include "sheet/Formula.h"
#include "sheet/MemoryWorkbook.h"

// Computes the results of a sheet's formulas as the spreadsheet would show them, so that a saved workbook
// carries each formula with its result and every viewer shows the right totals without recalculating.
namespace velmoric::workbook {

struct FormulaResult {
  enum class Kind {
    Number,
    Error,    // an error value the spreadsheet would show, such as "#VALUE!"
    Unknown,  // the formula, or one it reads, is not of the kinds the workbook computes (Formula.h)
  };
  Kind kind = Kind::Number;
  double number = 0;
  std::string error;

  static FormulaResult Of(double value) { return {Kind::Number, value, {}}; }
  static FormulaResult Failure(std::string code) { return {Kind::Error, 0, std::move(code)}; }
  static FormulaResult NotComputed() { return {Kind::Unknown, 0, {}}; }
  bool operator==(const FormulaResult&) const = default;
};

// Reads one sheet as it stands; results are kept, so the sheet must not change while the evaluator is used.
//
// As in the spreadsheet: an empty cell counts 0; a number, currency or date its value; TRUE 1; a text is read
// as a number under the regional settings where + reads it and is "#VALUE!" when it is none; SUM skips
// texts and logical values in the cells and ranges it is given; an error value passes on to every formula
// that reads it; a circular reference reads as 0.
class FormulaEvaluator {
 public:
  explicit FormulaEvaluator(const Worksheet& sheet);
  // The same over cells given apart from a sheet.
  explicit FormulaEvaluator(const std::map<CellKey, runtime::Variant>& cells);

  // The result of the formula in the cell; for a cell without a formula, its value as + reads it. Formulas
  // that this one reads are computed first, with an explicit stack, so long chains cannot exhaust the
  // call stack; each formula is parsed and computed once.
  FormulaResult Evaluate(int32_t row, int32_t column);

 private:
  enum class State { NotStarted, InProgress, Done };
  struct Entry {
    State state = State::NotStarted;
    FormulaResult result;
  };
  struct Frame;

  Frame Open(std::size_t cell);
  FormulaResult Compute(const FormulaNode& node) const;
  FormulaResult Read(const CellKey& cell) const;
  FormulaResult ReadAt(std::size_t cell) const;
  FormulaResult Sum(const Area& area) const;
  FormulaResult FormulaValue(std::size_t cell) const;
  bool HoldsFormula(std::size_t cell) const { return formulaOf_[cell] >= 0; }
  Entry& EntryOf(std::size_t cell) { return entries_[static_cast<std::size_t>(formulaOf_[cell])]; }

  CellGrid grid_;                   // the sheet's cells, by index
  std::vector<int32_t> formulaOf_;  // for each cell, its formula's entry, or -1 for a cell without formula
  std::vector<Entry> entries_;      // one per formula cell
};

}  // namespace velmoric::workbook
