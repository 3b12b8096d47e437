#include <optional>
#include <string>

#include "report/MainClass.h"
#include "report/SheetCells.h"
#include "report/SheetGeometry.h"
#include "runtime/Conversions.h"
#include "runtime/Strings.h"

namespace velmoric {
namespace {

using report::BlockRows;
using report::CellOf;
using report::DayColumn;
using report::FittedCellText;
using report::kDaysShown;
using report::kFirstColumn;
using report::kFirstDayColumn;
using report::kLastColumn;
using report::kNameColumn;
using report::kNumberColumn;
using report::kSumColumn;
using report::RangeOf;
using report::Row16;
using report::SheetRow;

constexpr int32_t kLightGray = host::RGB(200, 200, 200);
constexpr int32_t kDarkGray = host::RGB(150, 150, 150);
constexpr int16_t kMonday = 2;

void SetCell(host::IWorksheet& sheet, int32_t row, int32_t column, const runtime::Variant& value) {
  CellOf(sheet, row, column)->Value(value);
}

std::string WeekdayName(int16_t weekday) {
  static const char* const kNames[] = {"SØ", "MA", "TI", "ON", "TO", "FR", "LØ"};
  return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

// Where each field of the two hour results stands; a field the result lacks reads as column -1.
struct Columns {
  int32_t customerRef, customerName, orderRef, orderName, activityId, sumHours, day1;  // billable
  int32_t nbActivityId, nbActivityName, nbSumHours, nbDay1;                            // non-billable
};

int32_t ColumnOf(const host::TextTable& fieldInfo, const std::string& field) {
  return fieldInfo.FindRow(field, 1, 2) - 1;
}

Columns LookUpColumns(const host::TextTable& billableInfo, const host::TextTable& nonBillableInfo) {
  Columns c{};
  c.customerRef = ColumnOf(billableInfo, "CustomerRef");
  c.customerName = ColumnOf(billableInfo, "CustomerName");
  c.orderRef = ColumnOf(billableInfo, "OrderRef");
  c.orderName = ColumnOf(billableInfo, "OrderName");
  c.activityId = ColumnOf(billableInfo, "ActivityID");
  c.sumHours = ColumnOf(billableInfo, "SumHours");
  c.day1 = ColumnOf(billableInfo, "Day1");
  c.nbActivityId = ColumnOf(nonBillableInfo, "ActivityID");
  c.nbActivityName = ColumnOf(nonBillableInfo, "ActivityName");
  c.nbSumHours = ColumnOf(nonBillableInfo, "SumHours");
  c.nbDay1 = ColumnOf(nonBillableInfo, "Day1");
  return c;
}

// One section's view of a data row: the table and the columns of the fields it writes.
struct Section {
  host::TextTable& table;
  int32_t activityId = 0;
  std::optional<int32_t> second, third;  // what goes into B and C; nothing leaves the cell alone
  int32_t sumHours = 0;
  int32_t day1 = 0;
};

// The day header: day numbers, weekday names and the week shading. Weeks run Monday to Sunday; every
// second week, beginning with the one that starts on the first Monday, is shaded as one range once it ended.
void WriteDayHeader(host::IWorksheet& sheet, int32_t dayNumbers, int32_t row,
                    const std::array<int16_t, 32>& weekdays) {
  for (int32_t day = 1; day <= kDaysShown; ++day)
    SetCell(sheet, dayNumbers, DayColumn(day), runtime::Variant(int16_t(day)));
  int32_t mondays = 0;
  int32_t weekStart = 0;
  for (int32_t day = 1; day <= kDaysShown; ++day) {
    SetCell(sheet, row, DayColumn(day), runtime::Variant(WeekdayName(weekdays[day])));
    if (weekdays[day] != kMonday) continue;
    if (mondays % 2 == 1)
      RangeOf(sheet, row, DayColumn(weekStart), row, DayColumn(day) - 1)->Interior().Color(kDarkGray);
    ++mondays;
    weekStart = day;
  }
  if (mondays % 2 == 1)
    RangeOf(sheet, row, DayColumn(weekStart), row, kLastColumn)->Interior().Color(kDarkGray);
}

// A text from the database is shown as it stands: the spreadsheet's apostrophe prefix keeps one that begins
// with "=" from becoming a live formula, and one that begins with an apostrophe from losing it.
runtime::Variant DataText(const std::string& text) {
  const bool literal = !text.empty() && (text.front() == '=' || text.front() == '\'');
  return runtime::Variant(literal ? "'" + text : text);
}

void WriteDataRow(host::IWorksheet& sheet, int32_t row, int16_t i, const Section& section, bool shading) {
  if (shading && i % 2 == 0)
    RangeOf(sheet, row, kFirstColumn, row, kLastColumn)->Interior().Color(kLightGray);
  host::TextTable& table = section.table;
  SetCell(sheet, row, kFirstColumn, DataText(table.TextArray(section.activityId, i)));
  if (section.second) SetCell(sheet, row, kNumberColumn, DataText(table.TextArray(*section.second, i)));
  if (section.third) SetCell(sheet, row, kNameColumn, DataText(table.TextArray(*section.third, i)));

  // An empty sum is a group without hours: the table keeps the 0 it is given here.
  if (runtime::Trim(table.TextArray(section.sumHours, i)).empty()) table.TextArray(section.sumHours, i, "0");
  SetCell(sheet, row, kSumColumn,
          runtime::Variant(runtime::CCur(runtime::Variant(table.TextArray(section.sumHours, i)))));

  const runtime::Currency zero;
  for (int32_t day = 1; day <= kDaysShown; ++day) {
    const runtime::Currency hours =
        runtime::CCur(runtime::Variant(table.TextArray(section.day1 + day - 1, i)));
    SetCell(sheet, row, DayColumn(day), hours != zero ? runtime::Variant(hours) : runtime::Variant(""));
  }
}

void WriteBar(host::IWorksheet& sheet, int32_t row) {
  std::shared_ptr<host::IRange> bar = RangeOf(sheet, row, kFirstColumn, row, kLastColumn);
  bar->Interior().Color(kDarkGray);
  bar->Merge();
}

// A sum row (or the total row): bold and light gray over the whole width, its label merged over A to C.
void WriteSumLabel(host::IWorksheet& sheet, int32_t row, const char* label) {
  std::shared_ptr<host::IRange> whole = RangeOf(sheet, row, kFirstColumn, row, kLastColumn);
  whole->Font().Bold(true);
  whole->Interior().Color(kLightGray);
  RangeOf(sheet, row, kFirstColumn, row, kNameColumn)->Merge();
  SetCell(sheet, row, kFirstColumn, runtime::Variant(label));
}

// "=SUM(D8:D10)" and so on, in columns D to AI of a sum row, over the section's data rows.
void WriteSumFormulas(MainClass& report, host::IWorksheet& sheet, int32_t row, int32_t firstRow,
                      int32_t lastRow) {
  for (int32_t x = kSumColumn; x <= kLastColumn; ++x) {
    const std::string letters = report.hentkolonneNavn(x);
    SetCell(sheet, row, x,
            runtime::Variant("=SUM(" + letters + std::to_string(firstRow) + ":" + letters +
                             std::to_string(lastRow) + ")"));
  }
}

// The total row adds the two sum rows, whether their sections have rows or not.
void WriteTotalFormulas(MainClass& report, host::IWorksheet& sheet, int32_t row, int32_t billableSum,
                        int32_t nonBillableSum) {
  for (int32_t x = kSumColumn; x <= kLastColumn; ++x) {
    const std::string letters = report.hentkolonneNavn(x);
    SetCell(sheet, row, x,
            runtime::Variant("=" + letters + std::to_string(billableSum) + "+" + letters +
                             std::to_string(nonBillableSum)));
  }
}

// The block's top three rows: the heading merged over the whole width, the day numbers and the column
// titles beside the weekdays, with the left-aligned, size-8 body (down to the non-billable sum row) set
// first so that later settings win. Nothing is written when the body runs past the sheet's end.
void WriteBlockHeader(host::IWorksheet& sheet, const BlockRows& rows, const std::string& employeeText,
                      const std::array<int16_t, 32>& weekdays, int16_t grouping) {
  const int32_t top = SheetRow(rows.top);
  const int32_t dayNumbers = SheetRow(rows.DayNumbers());
  const int32_t titles = SheetRow(rows.Titles());
  std::shared_ptr<host::IRange> body =
      RangeOf(sheet, dayNumbers, kFirstColumn, SheetRow(rows.NonBillableSum()), kLastColumn);
  body->HorizontalAlignment(host::xlLeft);
  body->Font().Size(8);
  RangeOf(sheet, titles, kFirstColumn, titles, kLastColumn)->Interior().Color(kLightGray);
  RangeOf(sheet, top, kFirstColumn, top, kLastColumn)->Merge();
  // The names of all employees together can pass what a cell holds: the heading is then cut to fit.
  SetCell(sheet, top, kFirstColumn, runtime::Variant(FittedCellText("Ansatt: ", employeeText, "")));
  SetCell(sheet, dayNumbers, kSumColumn, runtime::Variant("Dato"));
  SetCell(sheet, titles, kFirstColumn, runtime::Variant("Timeart"));
  if (grouping == 1) {
    SetCell(sheet, titles, kNumberColumn, runtime::Variant("Kundenr"));
    SetCell(sheet, titles, kNameColumn, runtime::Variant("Kundenavn"));
  } else if (grouping == 2) {
    SetCell(sheet, titles, kNumberColumn, runtime::Variant("Ordrenr"));
    SetCell(sheet, titles, kNameColumn, runtime::Variant("Ordrenavn"));
  }
  SetCell(sheet, titles, kSumColumn, runtime::Variant("SUM"));
  RangeOf(sheet, titles, kFirstColumn, titles, kLastColumn)->Font().Italic(true);
  WriteDayHeader(sheet, dayNumbers, titles, weekdays);
}

// Borders over the whole block; number formats and right alignment over the figures below the header.
void WriteBlockFormats(host::IWorksheet& sheet, const BlockRows& rows, int32_t last) {
  const int32_t top = SheetRow(rows.top);
  const int32_t firstFigures = SheetRow(rows.FirstBillable());
  RangeOf(sheet, top, kFirstColumn, last, kLastColumn)->Borders().Weight(host::xlThin);
  RangeOf(sheet, firstFigures, kSumColumn, last, kSumColumn)->NumberFormat("#,##0.00_);[Red](#,##0.00)");
  RangeOf(sheet, firstFigures, kFirstDayColumn, last, kLastColumn)->NumberFormat("#,##0.0_);[Red](#,##0.0)");
  RangeOf(sheet, firstFigures, kSumColumn, last, kLastColumn)->HorizontalAlignment(host::xlRight);
}

// A section's data rows from firstRow on, then its sum row right below them; the sum formulas only when the
// section has rows.
void WriteSection(MainClass& report, host::IWorksheet& sheet, const Section& section, int32_t firstRow,
                  int32_t sumRow, const char* label, bool shading) {
  const int32_t count = section.table.Rows();
  for (int32_t i = 1; i <= count; ++i)
    WriteDataRow(sheet, SheetRow(int64_t{firstRow} + i - 1), Row16(i), section, shading);
  WriteSumLabel(sheet, sumRow, label);
  if (count > 0) WriteSumFormulas(report, sheet, sumRow, firstRow, SheetRow(int64_t{sumRow} - 1));
}

// The billable rows: B and C carry the customer or the order, as the grouping has it.
Section BillableSection(host::TextTable& billable, const Columns& c, int16_t grouping) {
  Section section{billable, c.activityId, std::nullopt, std::nullopt, c.sumHours, c.day1};
  if (grouping == 1) {
    section.second = c.customerRef;
    section.third = c.customerName;
  } else if (grouping == 2) {
    section.second = c.orderRef;
    section.third = c.orderName;
  }
  return section;
}

}  // namespace

// Writes the block from its top row startRow + blockOffset down to its total row and moves the offset on
// to where the next block begins. A failure leaves what was written and the offset as it was.
void MainClass::p_WriteEmployeeBlock(host::IWorksheet& sheet, const std::string& employeeText,
                                     host::TextTable& billable, host::TextTable& nonBillable,
                                     const std::array<int16_t, 32>& weekdays, int32_t startRow,
                                     int32_t& blockOffset, bool shading, host::TextTable& billableInfo,
                                     host::TextTable& nonBillableInfo, int16_t grouping) {
  const Columns c = LookUpColumns(billableInfo, nonBillableInfo);
  const BlockRows rows{SheetRow(int64_t{startRow} + blockOffset), billable.Rows(), nonBillable.Rows()};

  WriteBlockHeader(sheet, rows, employeeText, weekdays, grouping);
  const int32_t last = SheetRow(rows.Total());
  WriteBlockFormats(sheet, rows, last);

  const int32_t billableSum = SheetRow(rows.BillableSum());
  WriteSection(*this, sheet, BillableSection(billable, c, grouping), SheetRow(rows.FirstBillable()),
               billableSum, "Sum Fakturerbart", shading);
  WriteBar(sheet, SheetRow(rows.BillableBar()));
  const Section nonBillableSection{nonBillable,  c.nbActivityId, c.nbActivityName,
                                   std::nullopt, c.nbSumHours,   c.nbDay1};
  const int32_t nonBillableSum = SheetRow(rows.NonBillableSum());
  WriteSection(*this, sheet, nonBillableSection, SheetRow(rows.FirstNonBillable()), nonBillableSum,
               "Sum Ikke-Fakturerbart", shading);
  WriteBar(sheet, SheetRow(rows.NonBillableBar()));

  WriteSumLabel(sheet, last, "Sum timer totalt");
  WriteTotalFormulas(*this, sheet, last, billableSum, nonBillableSum);

  blockOffset = SheetRow(int64_t{blockOffset} + rows.Height());
}

}  // namespace velmoric
