/*
 * Holds a query result as column names, declared types and one flat row-major vector of cells.
 * Rows are appended whole, and Cell maps a row from 1 and a column from 0 into that vector. Text
 * formats a range of rows into separated text, and TextFrom checks a host bookmark and a count
 * before calling it. ResultSetBuilder takes the columns and rows as a RowSink and hands over the
 * finished set with Take.
 */
#include "resultset/ResultSet.h"

#include <algorithm>

#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"

namespace velmoric::resultset {
namespace {

// Only ASCII letters are folded, and std::equal over both ranges makes names of different lengths
// unequal.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

void ReplaceAll(std::string& text, const std::string& find, const std::string& replacement) {
  if (find.empty()) return;
  for (std::size_t at = text.find(find); at != std::string::npos;
       at = text.find(find, at + replacement.size())) {
    text.replace(at, find.size(), replacement);
  }
}

std::string Hex(const std::string& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    // High nibble first, in uppercase: a byte 0x3F becomes "3F".
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

}  // namespace

ResultSet::ResultSet(std::vector<std::string> names, std::vector<std::string> declaredTypes)
    : names_(std::move(names)), declaredTypes_(std::move(declaredTypes)) {}

void ResultSet::AddRow(std::vector<SqlValue> row) {
  // Cells are appended row after row, and the row is taken to hold one value per column, as Rows
  // and Cell rely on.
  for (SqlValue& value : row) cells_.push_back(std::move(value));
}

int32_t ResultSet::Rows() const {
  return names_.empty() ? 0 : static_cast<int32_t>(cells_.size() / names_.size());
}

const SqlValue& ResultSet::Cell(int32_t row, std::size_t column) const {
  // Row-major index: with 3 columns, row 2 column 1 is cell (2 - 1) * 3 + 1 = 4.
  return cells_[static_cast<std::size_t>(row - 1) * names_.size() + column];
}

std::optional<std::size_t> ResultSet::ColumnNamed(const std::string& name) const {
  for (std::size_t c = 0; c < names_.size(); ++c) {
    if (SameNameIgnoringCase(names_[c], name)) return c;
  }
  return std::nullopt;
}

std::optional<std::string> ResultSet::DataType(std::size_t column) const {
  if (!declaredTypes_[column].empty()) return declaredTypes_[column];
  for (int32_t row = 1; row <= Rows(); ++row) {
    // Indexes other than 1 to 4 go on to the next row, so the first row holding one of those kinds
    // decides.
    switch (Cell(row, column).index()) {
      case 1:
        return "INTEGER";
      case 2:
        return "REAL";
      case 3:
        return "TEXT";
      case 4:
        return "BLOB";
    }
  }
  return std::nullopt;
}

std::string ValueText(const SqlValue& value) {
  if (const auto* whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) {
    return runtime::FormatDouble(*real, runtime::Regional().decimalSeparator);
  }
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* blob = std::get_if<Blob>(&value)) return Hex(blob->bytes);
  return "";
}

std::string ResultSet::Text(const std::string& columnSeparator, const std::string& rowSeparator,
                            int32_t first, int32_t count) const {
  // Computed in 64 bits so that first - 1 + count cannot overflow. First 3 and count 2 give last
  // 4, which is clamped to Rows() when count is 0 or reaches past the end.
  const int64_t end = static_cast<int64_t>(first) - 1 + count;
  const int32_t last = count == 0 || end > Rows() ? Rows() : static_cast<int32_t>(end);
  std::string text;
  for (int32_t row = first; row <= last; ++row) {
    if (row > first) text += rowSeparator;
    for (std::size_t column = 0; column < names_.size(); ++column) {
      if (column > 0) text += columnSeparator;
      std::string value = ValueText(Cell(row, column));
      ReplaceAll(value, columnSeparator, " ");
      ReplaceAll(value, rowSeparator, " ");
      text += value;
    }
  }
  return text;
}

std::string ResultSet::TextFrom(const std::string& setName, const std::string& columnSeparator,
                                const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                                int32_t count) const {
  constexpr int32_t kBadBookmark = 3021;  // the host's number for a start outside the set's rows
  const int32_t first = start ? runtime::CLng(*start) : 1;
  // Rows() + 1 is accepted: the loop in Text then runs over no row and the text is empty.
  if (first < 1 || first > Rows() + 1) {
    throw runtime::Error(kBadBookmark, "The start " + std::to_string(first) + " lies outside the rows of \"" +
                                           setName + "\" (1 to " + std::to_string(Rows() + 1) + ").");
  }
  if (count < 0) throw runtime::Error(runtime::ErrorNumber::InvalidCall, "The row count cannot be negative.");
  return Text(columnSeparator, rowSeparator, first, count);
}

std::optional<host::FieldInfo> ResultSet::FieldInfo(const std::string& fieldName) const {
  const std::optional<std::size_t> column = ColumnNamed(fieldName);
  if (!column) return std::nullopt;
  const std::optional<std::string> type = DataType(*column);
  if (!type) return std::nullopt;
  return host::FieldInfo{runtime::Variant(*type)};
}

void ResultSetBuilder::Columns(std::vector<std::string> names, std::vector<std::string> declaredTypes) {
  // A new call replaces the whole set, dropping any rows added before it.
  result_ = ResultSet(std::move(names), std::move(declaredTypes));
}

bool ResultSetBuilder::Row(std::vector<SqlValue> row) {
  result_.AddRow(std::move(row));
  return true;
}

}  // namespace velmoric::resultset
