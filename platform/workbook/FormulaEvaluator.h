#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbook/Formula.h"
#include "workbook/MemoryWorkbook.h"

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

  // The result of the formula in the cell; for a cell without a formula, its value as + reads it. Formulas
  // that this one reads are computed first, with an explicit stack, so long chains cannot exhaust the
  // call stack; each formula is parsed and computed once.
  FormulaResult Evaluate(int32_t row, int32_t column);

 private:
  enum class State { InProgress, Done };
  struct Entry {
    State state = State::InProgress;
    FormulaResult result;
  };
  struct Frame;

  Frame Open(const CellKey& cell);
  FormulaResult Compute(const FormulaNode& node) const;
  FormulaResult Read(const CellKey& cell) const;
  FormulaResult Sum(const Area& area) const;
  FormulaResult FormulaValue(const CellKey& cell) const;

  const Worksheet& sheet_;
  std::map<CellKey, const std::string*> formulas_;  // the sheet's formula cells, in row order
  std::unordered_map<int64_t, Entry> entries_;
};

}  // namespace velmoric::workbook
