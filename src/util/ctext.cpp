/*
 * Reads and writes cells of host text tables located by a column header and, where given, a key in
 * that column, and assembles a SELECT statement from a layout table. FindCellByKey resolves key
 * column, key row and value column in turn and yields column 0 at the first miss, which the getter
 * turns into an empty text and the setter into no write. Data cells are reached through a
 * field-info table whose key row, less one, is the data table's column.
 */
#include "util/ctext.h"

#include <cmath>

#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Strings.h"

namespace velmoric::ctext {
namespace {

// Row numbers are held in 16 bits.
int16_t Row16(int32_t row) {
  // Above 32767 the cast would wrap to a negative row, so 40000 raises Overflow instead.
  if (row > 32767) runtime::Raise(runtime::ErrorNumber::Overflow);
  return static_cast<int16_t>(row);
}

// The cell under valueHeader in the row whose keyHeader cell holds key; the key search starts at the header
// row. Column 0 when there is no such cell.
struct CellAddress {
  int32_t column = 0;
  int16_t row = 0;
};

CellAddress FindCellByKey(const std::string& keyHeader, const std::string& key,
                          const std::string& valueHeader, const host::TextTable& table) {
  const int32_t keyColumn = table.FindColumn(keyHeader, 1, 1);
  if (keyColumn == 0) return {};
  const int16_t row = Row16(table.FindRow(key, 1, keyColumn));
  if (row == 0) return {};
  const int32_t valueColumn = table.FindColumn(valueHeader, 1, 1);
  if (valueColumn == 0) return {};
  return {valueColumn, row};
}

// A "skip" cell of -1 (its leading number, rounded) leaves the column out of the select list.
bool IsSkipped(const std::string& cell) {
  // Under the default rounding mode "-1", "-0.6" and "-1.4" all give -1 and skip the column, while
  // "-0.5" rounds to -0 and does not.
  return std::nearbyint(runtime::Val(cell)) == -1.0;
}

}  // namespace

std::string GetCellByKey(const std::string& keyHeader, const std::string& key, const std::string& valueHeader,
                         const host::TextTable& table) {
  const CellAddress cell = FindCellByKey(keyHeader, key, valueHeader, table);
  // Column 0 is the only not-found mark; the row is read just when a column was found.
  return cell.column == 0 ? "" : table.TextArray(cell.column, cell.row);
}

void SetCellByKey(const std::string& keyHeader, const std::string& key, const std::string& valueHeader,
                  host::TextTable& table, const std::string& text) {
  const CellAddress cell = FindCellByKey(keyHeader, key, valueHeader, table);
  if (cell.column != 0) table.TextArray(cell.column, cell.row, text);
}

std::string GetCellByHeader(const std::string& header, int16_t row, const host::TextTable& table) {
  const int32_t column = table.FindColumn(header, 1, 1);
  return column == 0 ? "" : table.TextArray(column, row);
}

int16_t FindKeyRow(const std::string& header, const std::string& key, const host::TextTable& table) {
  const int32_t column = table.FindColumn(header, 1, 1);
  return column == 0 ? 0 : Row16(table.FindRow(key, 2, column));
}

std::string GetLabel(const std::string& name, const host::TextTable& table) {
  const std::string label = GetCellByKey("name", name, "label", table);
  // Each two-character sequence backslash n in a label becomes a carriage return; an empty label
  // is returned without calling Replace.
  return label.empty() ? label : runtime::Replace(label, "\\n", "\r");
}

std::string GetDataCell(const std::string& header, const std::string& key, int16_t row,
                        const host::TextTable& fieldInfo, const host::TextTable& data) {
  const int16_t infoRow = FindKeyRow(header, key, fieldInfo);
  // A key on field-info row 5 reads data column 4 of the given row; row 0, from a missing column
  // or key, gives an empty text.
  return infoRow > 0 ? data.TextArray(infoRow - 1, row) : "";
}

void SetDataCell(const std::string& header, const std::string& key, int16_t row, const std::string& text,
                 const host::TextTable& fieldInfo, host::TextTable& data) {
  const int16_t infoRow = FindKeyRow(header, key, fieldInfo);
  if (infoRow > 0) data.TextArray(infoRow - 1, row, text);
}

std::string BuildSelectList(const host::TextTable& layout) {
  const int32_t fieldColumn = layout.FindColumn("db field", 1, 1);
  const int32_t tableColumn = layout.FindColumn("db table", 1, 1);
  if (fieldColumn == 0 || tableColumn == 0) return "";
  const int32_t skipColumn = layout.FindColumn("skip", 1, 1);
  std::string list;
  // Row 1 is passed over, and a row with an empty field adds nothing, not even a comma. Rows
  // a/t/0, b/empty/0 and c/t/-1 (field, table, skip) give "a,NULL,null": a skipped or tableless
  // row keeps its place in the list.
  for (int32_t row = 2; row <= layout.Rows(); ++row) {
    const std::string field = layout.TextArray(fieldColumn, row);
    if (field.empty()) continue;
    if (!list.empty()) list += ",";
    if (skipColumn > 0 && IsSkipped(layout.TextArray(skipColumn, row))) {
      list += "null";
    } else {
      list += layout.TextArray(tableColumn, row).empty() ? "NULL" : field;
    }
  }
  return list;
}

std::string BuildSelect(const host::TextTable& layout, const std::string& fromText,
                        const std::string& whereText, const std::string& orderText) {
  // Without a db field or db table column the list is empty and the text reads "select  from ...";
  // where and order texts go in as they stand.
  std::string sql = "select " + BuildSelectList(layout) + " from " + fromText;
  if (!whereText.empty()) sql += " where " + whereText;
  if (!orderText.empty()) sql += " order by " + orderText;
  return sql;
}

}  // namespace velmoric::ctext
