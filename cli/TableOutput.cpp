/*
 * Turns a host text table, or rows handed over one at a time, into console-aligned text or CSV.
 * CellsOf splits the table's text on its row and column separators, and both FormatAligned and
 * FormatCsv start from those rows. FormatAligned sizes each column to its widest cell through
 * Widen and pads with AlignedLine. FormatCsv fills short rows with empty cells before CsvLine
 * quotes them. AlignedTableWriter does the aligned layout in two passes: Add keeps the widths and
 * appends each row to an unlinked temporary file, then Write rewinds that file and pads every row
 * with the final widths.
 */
#include "cli/TableOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/Conversions.h"
#include "runtime/Regional.h"
#include "runtime/Utf16.h"

namespace velmoric::cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The cells of every row. Rows of a text table may hold different numbers of cells, and the table does not
// say how many, so they are taken from its text.
Rows CellsOf(const host::TextTable& table) {
  // The separators come as character codes; as texts their size is what the loops step past after
  // each match.
  const std::string columnSeparator = runtime::CharFromCode(table.ColumnSeparator());
  const std::string rowSeparator = runtime::CharFromCode(table.RowSeparator());
  const std::string text = table.TableText();
  Rows rows;
  // Empty text gives no rows at all, not one row holding one empty cell, so an empty table formats
  // to "".
  if (text.empty()) return rows;
  size_t rowStart = 0;
  while (true) {
    // Example with "," and ";": "a,b;c" gives {{"a","b"},{"c"}}, and "a;" gives {{"a"},{""}},
    // because a trailing separator leaves a last row with one empty cell.
    size_t rowEnd = text.find(rowSeparator, rowStart);
    const std::string row =
        text.substr(rowStart, rowEnd == std::string::npos ? std::string::npos : rowEnd - rowStart);
    std::vector<std::string> cells;
    size_t cellStart = 0;
    while (true) {
      const size_t cellEnd = row.find(columnSeparator, cellStart);
      cells.push_back(
          row.substr(cellStart, cellEnd == std::string::npos ? std::string::npos : cellEnd - cellStart));
      if (cellEnd == std::string::npos) break;
      cellStart = cellEnd + columnSeparator.size();
    }
    rows.push_back(std::move(cells));
    if (rowEnd == std::string::npos) break;
    rowStart = rowEnd + rowSeparator.size();
  }
  return rows;
}

size_t ColumnCount(const Rows& rows) {
  size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  return columns;
}

std::string Cell(const Rows& rows, size_t row, size_t column) {
  // A row shorter than the widest one reads as empty cells past its end.
  return column < rows[row].size() ? rows[row][column] : std::string();
}

bool LooksNumeric(const std::string& cell) {
  // The emptiness test keeps a blank cell left-aligned and out of the spreadsheet's number case,
  // whatever the parser makes of "".
  return !cell.empty() && runtime::TryParseNumber(cell, runtime::Regional()).has_value();
}

std::string Pad(const std::string& cell, size_t width, bool right) {
  // Width is counted in UTF-16 units, so a two-byte "Ø" counts as one; a cell already at or past
  // the width gets no fill.
  const size_t length = runtime::Utf16Length(cell);
  const std::string fill(width > length ? width - length : 0, ' ');
  return right ? fill + cell : cell + fill;
}

// One line of an aligned table: the cells padded to the widths, numbers to the right (not in the header),
// without blanks at its end.
std::string AlignedLine(const std::vector<std::string>& cells, const std::vector<size_t>& widths,
                        bool header) {
  std::string line;
  for (size_t column = 0; column < widths.size(); ++column) {
    const std::string cell = column < cells.size() ? cells[column] : std::string();
    if (column > 0) line += "  ";
    line += Pad(cell, widths[column], !header && LooksNumeric(cell));
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

// The line of dashes under the header.
std::string RuleLine(const std::vector<size_t>& widths) {
  std::string rule;
  for (size_t column = 0; column < widths.size(); ++column) {
    if (column > 0) rule += "  ";
    rule += std::string(widths[column], '-');
  }
  return rule + "\n";
}

void Widen(std::vector<size_t>& widths, const std::vector<std::string>& cells) {
  // The widths grow whenever a row has more cells than any before, so the writer never needs the
  // column count in advance.
  if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
  for (size_t column = 0; column < cells.size(); ++column)
    widths[column] = std::max(widths[column], runtime::Utf16Length(cells[column]));
}

// A new file in the temporary folder, already removed from it: it lives while it is open.
std::FILE* AnonymousFile() {
  // mkstemp replaces the XXXXXX in place, hence a writable copy of the path.
  std::string name = (std::filesystem::temp_directory_path() / "velmoric-rows-XXXXXX").string();
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw std::runtime_error("cannot make a temporary file in " + name);
  // Unlinked at once, the file stays reachable only through the open descriptor until fclose.
  unlink(name.c_str());
  std::FILE* file = fdopen(descriptor, "w+b");
  if (!file) {
    close(descriptor);
    throw std::runtime_error("cannot make a temporary file");
  }
  return file;
}

// The rows in the temporary file: the number of cells, then each cell's length and bytes.
void WriteCount(std::FILE* file, uint64_t count) {
  // Counts are raw uint64_t in the machine's byte order; only ReadCount in the same process reads
  // them back.
  if (std::fwrite(&count, sizeof count, 1, file) != 1)
    throw std::runtime_error("cannot write the temporary file of the table");
}

uint64_t ReadCount(std::FILE* file) {
  uint64_t count = 0;
  if (std::fread(&count, sizeof count, 1, file) != 1)
    throw std::runtime_error("cannot read the temporary file of the table");
  return count;
}

}  // namespace

std::string FormatAligned(const host::TextTable& table, bool hasHeader) {
  const Rows rows = CellsOf(table);
  std::vector<size_t> widths(ColumnCount(rows), 0);
  for (const auto& row : rows) Widen(widths, row);
  std::string text;
  for (size_t row = 0; row < rows.size(); ++row) {
    const bool header = hasHeader && row == 0;
    text += AlignedLine(rows[row], widths, header);
    if (header) text += RuleLine(widths);
  }
  return text;
}

std::string SpreadsheetText(const std::string& text) {
  // A leading character from this set gets the apostrophe, so "-x" becomes "'-x".
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    return "'" + text;
  return text;
}

std::string CsvLine(const std::vector<std::string>& cells, char separator) {
  const std::string special = std::string(1, separator) + "\"\r\n";
  std::string text;
  for (size_t column = 0; column < cells.size(); ++column) {
    if (column > 0) text += separator;
    // Everything from the first NUL on is dropped before the cell is judged for quoting.
    const std::string cell = cells[column].substr(0, cells[column].find('\0'));
    // Example: a"b holds a quote, so it is written as "a""b"; a plain cell goes out as it is.
    if (cell.find_first_of(special) == std::string::npos) {
      text += cell;
      continue;
    }
    text += '"';
    for (char c : cell) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text + "\r\n";
}

std::string FormatCsv(const host::TextTable& table, char separator, CsvReader reader) {
  const Rows rows = CellsOf(table);
  const size_t columns = ColumnCount(rows);
  std::string text;
  for (size_t row = 0; row < rows.size(); ++row) {
    // Every line gets the full column count, so rows {a,b} and {c} give "a,b\r\n" and "c,\r\n".
    std::vector<std::string> cells(columns);
    for (size_t column = 0; column < columns; ++column) {
      cells[column] = Cell(rows, row, column);
      // The number test comes first, so a cell such as "-7,5" keeps its minus without an
      // apostrophe.
      if (reader == CsvReader::Spreadsheet && !LooksNumeric(cells[column]))
        cells[column] = SpreadsheetText(cells[column]);
    }
    text += CsvLine(cells, separator);
  }
  return text;
}

// If AnonymousFile throws, the object is never built and no destructor runs on a null rows_.
AlignedTableWriter::AlignedTableWriter(bool hasHeader) : hasHeader_(hasHeader), rows_(AnonymousFile()) {}

AlignedTableWriter::~AlignedTableWriter() {
  std::fclose(rows_);
}

void AlignedTableWriter::Add(const std::vector<std::string>& cells) {
  // The widths are updated per row, so Write already knows the final widths without a first pass
  // over the file.
  Widen(widths_, cells);
  WriteCount(rows_, cells.size());
  for (const std::string& cell : cells) {
    WriteCount(rows_, cell.size());
    if (!cell.empty() && std::fwrite(cell.data(), 1, cell.size(), rows_) != cell.size())
      throw std::runtime_error("cannot write the temporary file of the table");
  }
  // count_ tells Write how many rows to read back from the file.
  ++count_;
}

void AlignedTableWriter::Write(std::ostream& out) {
  // The flush pushes buffered writes into the file before the rewind, as the stream must between
  // writing and reading.
  if (std::fflush(rows_) != 0 || std::fseek(rows_, 0, SEEK_SET) != 0)
    throw std::runtime_error("cannot read the temporary file of the table");
  std::vector<std::string> cells;
  for (size_t row = 0; row < count_; ++row) {
    // One vector serves every row; each record first resizes it to that row's cell count.
    cells.resize(ReadCount(rows_));
    for (std::string& cell : cells) {
      cell.resize(ReadCount(rows_));
      if (!cell.empty() && std::fread(cell.data(), 1, cell.size(), rows_) != cell.size())
        throw std::runtime_error("cannot read the temporary file of the table");
    }
    const bool header = hasHeader_ && row == 0;
    out << AlignedLine(cells, widths_, header);
    if (header) out << RuleLine(widths_);
  }
}

}  // namespace velmoric::cli
