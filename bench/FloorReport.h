#pragma once

#include <cstdint>
#include <string>

namespace velmoric::bench {

// The floor under the report's time: the same numbers read by two single-pass queries, and the same cells
// with the same formats (blocks, day headers, data rows, sum and total formulas with their results, merges,
// fills and borders) written straight to an .xlsx file through libxlsxwriter's constant-memory mode. No
// report can do the same work in less. Gives the number of cells written; raises std::runtime_error.
int64_t WriteFloorReport(const std::string& database, int year, int month, const std::string& workbook);

}  // namespace velmoric::bench
