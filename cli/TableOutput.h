#pragma once

#include <string>

#include "host/TextTable.h"

// Query results as a person reads them at a console, or as CSV for other programs.
namespace velmoric::cli {

// Columns padded to their widest cell (counted in characters, so "Ø" is one), separated by two blanks;
// cells that read as numbers under the regional settings are right-aligned. With a header, a line of dashes
// follows row 1. Every line ends in "\n"; an empty table gives "".
std::string FormatAligned(const host::TextTable& table, bool hasHeader);

// One line per row, cells separated by ","; a cell holding a comma, a quote or a line break is quoted with
// its quotes doubled. Lines end in "\r\n" as CSV has them.
std::string FormatCsv(const host::TextTable& table);

}  // namespace velmoric::cli
