// The text table's two forms. Input: a column separator code, a row separator code, then the table's text.
// Reading a text and writing it back gives the same text; a table filled row by row from the text's own split
// gives the same text; a header row inserted in front comes out in front; every search finds a cell that
// holds what it searched for, no later than the cell it was taken from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "host/TextTable.h"
#include "runtime/Utf16.h"

namespace {

using velmoric::fuzz::Check;
using velmoric::host::TextTable;

std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(separator, start);
    pieces.emplace_back(
        text.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start));
    if (hit == std::string_view::npos) return pieces;
    start = hit + separator.size();
  }
}

TextTable NewTable(int32_t column, int32_t row) {
  TextTable table;
  table.ColumnSeparator(column);
  table.RowSeparator(row);
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int32_t columnCode = data[0] == 0 ? TextTable::kDefaultColumnSeparator : data[0];
  const int32_t rowCode = data[1] == 0 ? TextTable::kDefaultRowSeparator : data[1];
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

  TextTable table = NewTable(columnCode, rowCode);
  table.TableText(text);
  Check(table.TableText() == text, "text read and written back differs", text);

  const std::string columnText = velmoric::runtime::CharFromCode(columnCode);
  const std::string rowText = velmoric::runtime::CharFromCode(rowCode);
  const std::vector<std::string> lines = text.empty() ? std::vector<std::string>() : SplitAt(text, rowText);
  Check(table.Rows() == static_cast<int32_t>(lines.size()), "row count", text);
  TextTable filled = NewTable(columnCode, rowCode);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const std::vector<std::string> cells = SplitAt(lines[r], columnText);
    const auto row = static_cast<int32_t>(r + 1);
    filled.FillRow(cells, row);
    for (std::size_t c = 0; c < cells.size() && c < 8; ++c) {
      const auto column = static_cast<int32_t>(c + 1);
      Check(table.TextArray(column, row) == cells[c], "cell text", text);
      const int32_t foundColumn = table.FindColumn(cells[c], row, 1);
      Check(foundColumn >= 1 && foundColumn <= column && table.TextArray(foundColumn, row) == cells[c],
            "FindColumn", text);
      const int32_t foundRow = table.FindRow(cells[c], 1, column);
      Check(foundRow >= 1 && foundRow <= row && table.TextArray(column, foundRow) == cells[c], "FindRow",
            text);
    }
  }
  Check(filled.TableText() == text, "a table filled row by row differs", text);

  table.InsertRow(1);
  table.FillRow({"a", "b"}, 1);
  Check(table.TableText() == "a" + columnText + "b" + (text.empty() ? "" : rowText + text),
        "a header row inserted in front", text);
  return 0;
}
