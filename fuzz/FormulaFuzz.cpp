// The formula parser and evaluator. Input: lines of cell contents, written into A1, B1, A2, B2, ... (a line
// that starts with "=" is a formula). Every formula either parses into a tree whose references stay inside
// the sheet or is left uncomputed; every cell evaluates without failing, however the formulas read each
// other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "sheet/Formula.h"
#include "sheet/FormulaEvaluator.h"
#include "sheet/MemoryWorkbook.h"

namespace {

using namespace velmoric::workbook;
using velmoric::fuzz::Check;
using velmoric::runtime::Variant;

constexpr std::size_t kMaxCells = 32;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && lines.size() < kMaxCells) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void CheckReferences(const std::string& line, const std::string& input) {
  const auto tree = ParseFormula(line);
  if (!tree) return;
  for (const Area& area : References(*tree)) {
    Check(area.firstRow >= 1 && area.firstRow <= area.lastRow && area.lastRow <= kMaxRows,
          "reference rows outside the sheet", input);
    Check(area.firstColumn >= 1 && area.firstColumn <= area.lastColumn && area.lastColumn <= kMaxColumns,
          "reference columns outside the sheet", input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Worksheet sheet("Rapport");
  const std::vector<std::string> lines = Lines(input);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CheckReferences(lines[i], input);
    sheet.Cells(static_cast<int32_t>(i / 2 + 1), static_cast<int32_t>(i % 2 + 1))->Value(Variant(lines[i]));
  }
  FormulaEvaluator evaluator(sheet);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FormulaResult result =
        evaluator.Evaluate(static_cast<int32_t>(i / 2 + 1), static_cast<int32_t>(i % 2 + 1));
    Check(result.kind != FormulaResult::Kind::Error || !result.error.empty(),
          "an error result without its code", input);
  }
  return 0;
}
