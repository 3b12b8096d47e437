#pragma once

#include <cstdint>

// Where the report puts things on its sheet, for the pass that writes the heading and the writer of the
// employee blocks alike. The heading stands at the top; the blocks follow one below the other. Every block
// is as wide as 31 days, whatever the month's length: A to C describe a row, D holds the month's sum and
// E to AI the days.
namespace velmoric::report {

inline constexpr int32_t kFirstColumn = 1;  // A: headings, labels and the activity
// B: the customer's or the order's number, or the activity's name
inline constexpr int32_t kNumberColumn = 2;
inline constexpr int32_t kNameColumn = 3;  // C: the customer's or the order's name
inline constexpr int32_t kSumColumn = 4;   // D: the month's sum
inline constexpr int32_t kDaysShown = 31;

// The column of day 1 to 31.
constexpr int32_t DayColumn(int32_t day) {
  return kSumColumn + day;
}

inline constexpr int32_t kFirstDayColumn = DayColumn(1);       // E
inline constexpr int32_t kLastColumn = DayColumn(kDaysShown);  // AI

// The sheet heading: the title, a blank row, the selection and another blank row; then the first block.
inline constexpr int32_t kTitleRow = 1;
inline constexpr int32_t kSelectionRow = 3;
inline constexpr int32_t kFirstBlockRow = 5;

// The rows of one employee block, from its top row down: the heading that names the employee, the day
// numbers, the column titles beside the weekdays, the billable rows, their sum row and a dark bar, the
// non-billable rows, their sum row and a dark bar, and the total row. Two empty rows keep it apart from the
// next block. Rows are given in 64 bits so that they never wrap; the writer checks each one with SheetRow
// before it writes there, so a block that runs past the sheet's end fails where it reaches it.
struct BlockRows {
  int64_t top = 0;
  int64_t billable = 0;  // data rows of each section
  int64_t nonBillable = 0;

  int64_t DayNumbers() const { return top + 1; }
  int64_t Titles() const { return top + 2; }
  int64_t FirstBillable() const { return top + 3; }
  int64_t BillableSum() const { return FirstBillable() + billable; }
  int64_t BillableBar() const { return BillableSum() + 1; }
  int64_t FirstNonBillable() const { return BillableBar() + 1; }
  int64_t NonBillableSum() const { return FirstNonBillable() + nonBillable; }
  int64_t NonBillableBar() const { return NonBillableSum() + 1; }
  int64_t Total() const { return NonBillableBar() + 1; }
  // How far below this block's top row the next block begins.
  int64_t Height() const { return Total() + 3 - top; }
};

}  // namespace velmoric::report
