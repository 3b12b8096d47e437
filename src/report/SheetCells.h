#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "host/HostServices.h"
#include "host/Spreadsheet.h"
#include "runtime/Error.h"
#include "runtime/Utf16.h"

// What the report's units share about the sheet: counts are held in 16 bits, sheet rows (and the block
// offset that moves them) in 32 bits up to the sheet's last row, and every cell and range the spreadsheet
// hands back must be set (error 91 otherwise).
namespace velmoric::report {

// The last row of a sheet: a large company's per-employee report runs far past 16 bits.
inline constexpr int32_t kLastSheetRow = 1048576;

// Error 6 beyond 16 bits.
inline int16_t Row16(int32_t value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    runtime::Raise(runtime::ErrorNumber::Overflow);
  return static_cast<int16_t>(value);
}

// A sheet row, or a count of rows: error 6 beyond the sheet's last row (either sign). Sums of rows are
// formed in 64 bits before they come here, so they never wrap.
inline int32_t SheetRow(int64_t value) {
  if (value < -kLastSheetRow || value > kLastSheetRow) runtime::Raise(runtime::ErrorNumber::Overflow);
  return static_cast<int32_t>(value);
}

inline std::shared_ptr<host::IRange> CellOf(host::IWorksheet& sheet, int32_t row, int32_t column) {
  std::shared_ptr<host::IRange> cell = sheet.Cells(row, column);
  host::Require(cell);
  return cell;
}

// The rectangle Range(first cell, last cell); the spreadsheet is asked for the first cell first.
inline std::shared_ptr<host::IRange> RangeOf(host::IWorksheet& sheet, int32_t firstRow, int32_t firstColumn,
                                             int32_t lastRow, int32_t lastColumn) {
  const std::shared_ptr<host::IRange> first = CellOf(sheet, firstRow, firstColumn);
  const std::shared_ptr<host::IRange> last = CellOf(sheet, lastRow, lastColumn);
  std::shared_ptr<host::IRange> range = sheet.Range(*first, *last);
  host::Require(range);
  return range;
}

// The longest text a cell of the spreadsheet holds, in characters (UTF-16 code units); it refuses longer
// ones.
inline constexpr std::size_t kCellTextLimit = 32767;

// prefix, text and suffix as one cell text. When that is longer than a cell holds (a heading that names
// thousands of employees), the text is cut so that prefix, the cut text and "…" fill the cell exactly; the
// suffix is then left out, and no character is cut in half.
inline std::string FittedCellText(std::string_view prefix, std::string_view text, std::string_view suffix) {
  std::string whole = std::string(prefix).append(text).append(suffix);
  if (runtime::Utf16Length(whole) <= kCellTextLimit) return whole;
  std::u16string fitted = runtime::ToUtf16(std::string(prefix).append(text));
  fitted.resize(kCellTextLimit - 1);
  if (fitted.back() >= 0xD800 && fitted.back() <= 0xDBFF) fitted.pop_back();  // half a surrogate pair
  fitted += u'\u2026';
  return runtime::ToUtf8(fitted);
}

// The step of a loop whose counter is held in 16 bits: the counter goes one past the last value before the
// loop ends, so a loop up to 32767 ends in error 6 rather than wrapping round to -32768.
inline int16_t Next16(int16_t counter) {
  return Row16(int32_t{counter} + 1);
}

}  // namespace velmoric::report
