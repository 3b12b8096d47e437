#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/MemoryWorkbook.h"

// The formulas whose results the workbook can compute before saving: what the report writes (sums of ranges
// such as "=SUM(D8:D10)" and sums of cells such as "=D11+D15") and the little around it that costs nothing:
// numbers, cell references (with or without "$"), ranges as SUM arguments, SUM with several arguments, binary
// and unary + and -, parentheses and blanks between the parts. Letter case does not matter.
namespace velmoric::workbook {

struct FormulaNode {
  enum class Kind { Number, Cell, Range, Sum, Add, Subtract, Negate };
  Kind kind = Kind::Number;
  double number = 0;                  // Number
  Area area;                          // Cell (one cell) and Range
  std::vector<FormulaNode> operands;  // Sum: its arguments; Add, Subtract: two; Negate: one
};

// A cell value that is a formula: a text beginning with "=".
bool IsFormula(const runtime::Variant& value);

// A text written with the spreadsheet's apostrophe prefix ("'=1+1") is literal text: the apostrophe is not
// part of what the cell shows, and what follows it is never a formula. Gives the text the cell shows.
std::string ShownText(const std::string& text);

// The formula's tree; nothing when the text (with its leading "=") is not of the kinds above.
std::optional<FormulaNode> ParseFormula(std::string_view formula);

// Every cell and range the formula reads, in the order they stand.
std::vector<Area> References(const FormulaNode& formula);
// The cells and ranges a formula's text reads; none when it is not of the kinds the workbook computes.
std::vector<Area> ReadsOf(const std::string& formula);

}  // namespace velmoric::workbook
