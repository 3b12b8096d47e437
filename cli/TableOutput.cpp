#include "cli/TableOutput.h"

#include <algorithm>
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
  const std::string columnSeparator = runtime::CharFromCode(table.ColumnSeparator());
  const std::string rowSeparator = runtime::CharFromCode(table.RowSeparator());
  const std::string text = table.TableText();
  Rows rows;
  if (text.empty()) return rows;
  size_t rowStart = 0;
  while (true) {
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
  return column < rows[row].size() ? rows[row][column] : std::string();
}

bool LooksNumeric(const std::string& cell) {
  return !cell.empty() && runtime::TryParseNumber(cell, runtime::Regional()).has_value();
}

std::string Pad(const std::string& cell, size_t width, bool right) {
  const size_t length = runtime::Utf16Length(cell);
  const std::string fill(width > length ? width - length : 0, ' ');
  return right ? fill + cell : cell + fill;
}

}  // namespace

std::string FormatAligned(const host::TextTable& table, bool hasHeader) {
  const Rows rows = CellsOf(table);
  const size_t columns = ColumnCount(rows);
  std::vector<size_t> widths(columns, 0);
  for (const auto& row : rows) {
    for (size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], runtime::Utf16Length(row[column]));
    }
  }
  std::string text;
  for (size_t row = 0; row < rows.size(); ++row) {
    const bool header = hasHeader && row == 0;
    std::string line;
    for (size_t column = 0; column < columns; ++column) {
      const std::string cell = Cell(rows, row, column);
      if (column > 0) line += "  ";
      line += Pad(cell, widths[column], !header && LooksNumeric(cell));
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
    if (!header) continue;
    std::string rule;
    for (size_t column = 0; column < columns; ++column) {
      if (column > 0) rule += "  ";
      rule += std::string(widths[column], '-');
    }
    text += rule + "\n";
  }
  return text;
}

std::string FormatCsv(const host::TextTable& table) {
  const Rows rows = CellsOf(table);
  const size_t columns = ColumnCount(rows);
  std::string text;
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < columns; ++column) {
      if (column > 0) text += ',';
      const std::string cell = Cell(rows, row, column);
      if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        text += cell;
        continue;
      }
      text += '"';
      for (char c : cell) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace velmoric::cli
