#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "host/TextTable.h"

// Query results as a person reads them at a console, or as CSV for other programs.
namespace velmoric::cli {

// Columns padded to their widest cell (counted in characters, so "Ø" is one), separated by two blanks;
// cells that read as numbers under the regional settings are right-aligned. With a header, a line of dashes
// follows row 1. Every line ends in "\n"; an empty table gives "".
std::string FormatAligned(const host::TextTable& table, bool hasHeader);

// Who reads a CSV text: a program takes every cell as it stands (RFC 4180); a spreadsheet would run a cell
// that looks like a formula, so there each text cell goes through SpreadsheetText.
enum class CsvReader { Program, Spreadsheet };

// One line per row, cells separated by "," (or separator); a cell holding the separator, a quote or a line
// break is quoted with its quotes doubled. Lines end in "\r\n" as CSV has them. For a spreadsheet, a cell
// that reads as a number under the regional settings in force stays as it is; the others are texts.
std::string FormatCsv(const host::TextTable& table, char separator = ',',
                      CsvReader reader = CsvReader::Program);

// One row of FormatCsv's text; with another separator (";") a cell holding that one is quoted instead. A
// cell ends at a NUL, as the workbook's cells do.
std::string CsvLine(const std::vector<std::string>& cells, char separator = ',');

// A text cell as a spreadsheet opens it: one that begins with "=", "+", "-", "@", a tab or a carriage
// return gets an apostrophe in front, so that it shows as the text it is and never runs as a formula (the
// usual defence against CSV injection). Never for a number: "-7,5" must stay a number.
std::string SpreadsheetText(const std::string& text);

// FormatAligned's text for rows that come one at a time, in memory that does not grow with them: each row
// goes to a temporary file as it comes (removed from its folder at once, so nothing is left behind however
// the program ends), the widths are kept, and Write reads the rows back and writes them padded. Raises
// std::runtime_error when the temporary file cannot be made, written or read.
class AlignedTableWriter {
 public:
  explicit AlignedTableWriter(bool hasHeader);
  ~AlignedTableWriter();
  AlignedTableWriter(const AlignedTableWriter&) = delete;
  AlignedTableWriter& operator=(const AlignedTableWriter&) = delete;

  void Add(const std::vector<std::string>& cells);
  void Write(std::ostream& out);

 private:
  bool hasHeader_;
  std::FILE* rows_ = nullptr;
  std::vector<size_t> widths_;
  size_t count_ = 0;
};

}  // namespace velmoric::cli
