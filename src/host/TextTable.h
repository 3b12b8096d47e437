#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmoric::host {

// A table of strings addressed (column, row), both counted from 1, read and written cell by cell or as one
// text in which the cells of a row are joined by the column separator and the rows by the row separator.
// Every query result travels through the component in this form.
//
// Rows may hold different numbers of cells; the text form keeps each row as it is, so reading a text and
// writing it back gives the same text (an empty text is 0 rows; a row separator at the end is one more,
// empty row). Searches are exact. A cell outside the table reads as "". Parsing and joining are linear in the
// length of the text.
class TextTable {
 public:
  static constexpr int32_t kDefaultColumnSeparator = 6;
  static constexpr int32_t kDefaultRowSeparator = 7;

  // The cell's text; "" outside the table.
  std::string TextArray(int32_t column, int32_t row) const;
  // Writing outside the table grows it. Error 9 for a column or row below 1.
  void TextArray(int32_t column, int32_t row, const std::string& text);

  // The first column from startColumn on whose cell in the row equals text; 0 when none.
  int32_t FindColumn(const std::string& text, int32_t row = 1, int32_t startColumn = 1) const;
  // The first row at or after startRow whose cell in the column equals text; 0 when none.
  int32_t FindRow(const std::string& text, int32_t startRow, int32_t column) const;
  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }

  std::string TableText() const;
  // Replaces all cells by parsing text with the current separators.
  void TableText(std::string_view text);

  // An empty row at that position; later rows move down. Error 9 for a row below 1.
  void InsertRow(int32_t row);
  // values[0] goes into column 1 of the row, and so on.
  void FillRow(const std::vector<std::string>& values, int32_t row);

  int32_t ColumnSeparator() const { return columnSeparator_; }
  void ColumnSeparator(int32_t code);
  int32_t RowSeparator() const { return rowSeparator_; }
  void RowSeparator(int32_t code);

 private:
  std::vector<std::vector<std::string>> rows_;
  int32_t columnSeparator_ = kDefaultColumnSeparator;
  int32_t rowSeparator_ = kDefaultRowSeparator;
  std::string columnText_ = std::string(1, static_cast<char>(kDefaultColumnSeparator));
  std::string rowText_ = std::string(1, static_cast<char>(kDefaultRowSeparator));
};

}  // namespace velmoric::host
