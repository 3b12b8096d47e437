/*
 * Keeps the table as a vector of rows, each a vector of cell texts whose lengths may differ. Reads
 * check the range and give "" instead of failing, writes grow rows and cells on demand, and the
 * two TableText methods convert to and from one text with the separator texts that the separator
 * setters keep in step with their codes.
 */
#include "host/TextTable.h"

#include "runtime/Error.h"
#include "runtime/Utf16.h"

namespace velmoric::host {
namespace {

void RequirePosition(int32_t value) {
  if (value < 1) runtime::Raise(runtime::ErrorNumber::SubscriptOutOfRange);
}

// Splits text at every occurrence of separator; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Each hit closes a piece and the search resumes behind the separator; the tail after the last
  // hit is always added, so "a|b|" gives "a", "b" and "".
  for (auto hit = text.find(separator); hit != std::string_view::npos; hit = text.find(separator, start)) {
    pieces.emplace_back(text.substr(start, hit - start));
    start = hit + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

}  // namespace

std::string TextTable::TextArray(int32_t column, int32_t row) const {
  if (row < 1 || row > Rows()) return "";
  const auto& cells = rows_[row - 1];
  if (column < 1 || column > static_cast<int32_t>(cells.size())) return "";
  return cells[column - 1];
}

void TextTable::TextArray(int32_t column, int32_t row, const std::string& text) {
  RequirePosition(column);
  RequirePosition(row);
  // New rows start with no cells, so rows between the old end and this one read as "" in every
  // column.
  if (row > Rows()) rows_.resize(row);
  auto& cells = rows_[row - 1];
  if (column > static_cast<int32_t>(cells.size())) cells.resize(column);
  cells[column - 1] = text;
}

int32_t TextTable::FindColumn(const std::string& text, int32_t row, int32_t startColumn) const {
  if (row < 1 || row > Rows()) return 0;
  const auto& cells = rows_[row - 1];
  // A start below 1 counts as column 1; a start past the row's cells finds nothing and gives 0.
  for (int32_t c = startColumn < 1 ? 1 : startColumn; c <= static_cast<int32_t>(cells.size()); ++c) {
    if (cells[c - 1] == text) return c;
  }
  return 0;
}

int32_t TextTable::FindRow(const std::string& text, int32_t startRow, int32_t column) const {
  for (int32_t r = startRow < 1 ? 1 : startRow; r <= Rows(); ++r) {
    if (TextArray(column, r) == text) return r;
  }
  return 0;
}

std::string TextTable::TableText() const {
  // One separator is counted per cell and per row, a little more than the join adds, so the text
  // needs one allocation.
  std::size_t size = 0;
  for (const auto& cells : rows_) {
    for (const auto& cell : cells) size += cell.size() + columnText_.size();
    size += rowText_.size();
  }
  std::string text;
  text.reserve(size);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (r > 0) text += rowText_;
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      if (c > 0) text += columnText_;
      text += rows_[r][c];
    }
  }
  return text;
}

void TextTable::TableText(std::string_view text) {
  rows_.clear();
  if (text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const auto hit = text.find(rowText_, start);
    const auto line =
        text.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start);
    rows_.push_back(Split(line, columnText_));
    if (hit == std::string_view::npos) break;
    start = hit + rowText_.size();
  }
}

void TextTable::InsertRow(int32_t row) {
  RequirePosition(row);
  // Past the end the table first grows to row - 1 rows, so the insert lands at that position: with
  // 3 rows, InsertRow(6) adds rows 4 and 5 empty, then inserts row 6.
  if (row > Rows()) rows_.resize(row - 1);
  rows_.insert(rows_.begin() + (row - 1), std::vector<std::string>());
}

void TextTable::FillRow(const std::vector<std::string>& values, int32_t row) {
  for (std::size_t i = 0; i < values.size(); ++i) TextArray(static_cast<int32_t>(i) + 1, row, values[i]);
}

void TextTable::ColumnSeparator(int32_t code) {
  columnSeparator_ = code;
  columnText_ = runtime::CharFromCode(code);
}

void TextTable::RowSeparator(int32_t code) {
  rowSeparator_ = code;
  rowText_ = runtime::CharFromCode(code);
}

}  // namespace velmoric::host
