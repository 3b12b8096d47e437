#include <string>

#include "data/SBUS.h"
#include "host/SelectionBuilder.h"
#include "report/MainClass.h"
#include "report/ReportSelection.h"
#include "report/SheetCells.h"
#include "report/SheetGeometry.h"
#include "runtime/Conversions.h"
#include "runtime/DateTime.h"
#include "runtime/Strings.h"
#include "util/MyLayouts.h"

namespace velmoric {

// What one report pass works with: the selection as the parameters give it, the employees, the hour tables
// of the block at hand and where the next block goes.
struct MainClass::PassState {
  std::shared_ptr<host::IWorksheet> sheet;
  host::SelectionBuilder selection;

  std::string employees, activities, firstCustomer, lastCustomer, firstOrder, lastOrder, year, month;
  bool perEmployee = false;
  bool shading = false;
  int16_t grouping = 0;
  std::string includeType5Text, includeWithoutOrderText, activityTypes;

  // The year and month as the calendar read them; only these reach the hours statements.
  int16_t yearNumber = 0;
  int16_t monthNumber = 0;
  bool includeType5 = false;
  bool includeWithoutOrder = false;

  host::TextTable employeeTable;
  host::TextTable billable, billableInfo, nonBillable, nonBillableInfo;
  std::array<int16_t, 32> weekdays{};
  // Sheet rows are 32-bit (see SheetRow): the blocks of a large company run past row 32767.
  int32_t startRow = report::kFirstBlockRow;
  int32_t blockOffset = 0;
};

namespace {

using report::CellOf;
using report::FittedCellText;
using report::kActivityCriteria;
using report::kFirstColumn;
using report::kTitleRow;
using report::Next16;
using report::RangeOf;
using report::Row16;
using report::SheetRow;

// The pass counts employees in 16 bits, as it counts rows.
int16_t EmployeeCount(const host::TextTable& employees) {
  return Row16(employees.Rows());
}

// A column's width is set through its cell in the first row.
void SetColumnWidth(host::IWorksheet& sheet, int32_t first, int32_t last, double width) {
  RangeOf(sheet, 1, first, 1, last)->ColumnWidth(width);
}

}  // namespace

const std::string& MainClass::p_Param(int32_t position) const {
  if (position < 0 || position >= static_cast<int32_t>(m_params.size()))
    runtime::Raise(runtime::ErrorNumber::SubscriptOutOfRange);
  return m_params[position];
}

void MainClass::p_SendProgress(const runtime::Variant& value) {
  host::Require(SetMother).setProgress(value);
}

void MainClass::p_ReadParameters(PassState& pass) {
  pass.employees = p_Param(2);
  pass.activities = p_Param(3);
  pass.firstCustomer = p_Param(4);
  pass.lastCustomer = p_Param(5);
  pass.firstOrder = p_Param(6);
  pass.lastOrder = p_Param(7);
  pass.year = p_Param(8);
  pass.month = p_Param(9);
  pass.perEmployee = runtime::CBool(runtime::Variant(p_Param(10)));
  pass.shading = runtime::CBool(runtime::Variant(runtime::Trim(p_Param(11))));
  pass.grouping = runtime::CInt(runtime::Variant(runtime::Trim(p_Param(12))));
  pass.includeType5Text = runtime::Trim(p_Param(13));
  pass.includeWithoutOrderText = runtime::Trim(p_Param(14));
  pass.activityTypes = runtime::Trim(p_Param(15));
}

void MainClass::p_RegisterCriteria(PassState& pass) {
  report::RegisterSelection(pass.selection, {pass.employees, pass.activities, pass.firstCustomer,
                                             pass.lastCustomer, pass.firstOrder, pass.lastOrder, pass.year,
                                             pass.month, pass.activityTypes, pass.grouping});
}

// The employees come in the order the database gives them. A rejected statement ends the pass: a report
// without its employees would pass for a month without hours.
void MainClass::p_ReadEmployees(PassState& pass) {
  report::SelectionOptions o;
  const std::string condition = pass.selection.GetCondition("Employee", o.Flag(false));
  std::string sql;
  SBUS::AddLine(sql, "SELECT tle.EmployeeNumber AS EmployeeNumber, cne.Name AS EmployeeName");
  SBUS::AddLine(sql, "FROM c..tl_Employee AS tle");
  SBUS::AddLine(sql, "LEFT JOIN c..c_Name AS cne ON cne.ID = tle.NameID");
  SBUS::AddLine(sql, "WHERE 1=1" + runtime::Replace(condition, "<~~EmployeeNumber~~>", "tle.EmployeeNumber"));
  pass.employeeTable.TableText(p_RunSqlChecked(sql));
}

void MainClass::p_WriteHeading(PassState& pass) {
  host::IWorksheet& sheet = host::Require(pass.sheet);
  if (pass.grouping == 1) {
    CellOf(sheet, kTitleRow, kFirstColumn)
        ->Value(runtime::Variant("Akkumulerte timer pr. ansatt/timeart/kunde/dag"));
  } else if (pass.grouping == 2) {
    CellOf(sheet, kTitleRow, kFirstColumn)
        ->Value(runtime::Variant("Akkumulerte timer pr. ansatt/timeart/ordre/dag"));
  }
  report::SelectionOptions o;
  const std::string description = pass.selection.GetDescription(
      "Employee|HourActivityType|HourActivity|Customer|Order|Year|Month", o.Flag(true));
  CellOf(sheet, report::kSelectionRow, kFirstColumn)->Value(runtime::Variant("Utvalg: " + description));

  std::shared_ptr<host::IRange> title = RangeOf(sheet, kTitleRow, kFirstColumn, kTitleRow, kFirstColumn);
  title->Font().Bold(true);
  title->Font().Size(14);
  SetColumnWidth(sheet, kFirstColumn, report::kNumberColumn, 7.5);
  SetColumnWidth(sheet, report::kNameColumn, report::kNameColumn, 18.5);
  SetColumnWidth(sheet, report::kSumColumn, report::kSumColumn, 9);
  SetColumnWidth(sheet, report::kFirstDayColumn, report::kLastColumn, 5);
}

// Day numbers past the month's end run on into the next month, so every one of the 31 columns has a weekday.
void MainClass::p_FillWeekdays(PassState& pass) {
  pass.yearNumber = runtime::CInt(runtime::Variant(pass.year));
  pass.monthNumber = runtime::CInt(runtime::Variant(pass.month));
  for (int16_t day = 1; day <= report::kDaysShown; day = Next16(day))
    pass.weekdays[day] = runtime::Weekday(runtime::DateSerial(pass.yearNumber, pass.monthNumber, day));
}

// The block writer replaces this text with the block heading; it stays only when the block fails. With all
// employees together the names can pass what a cell holds: the text is then cut to fit.
void MainClass::p_AnnounceBlock(PassState& pass, const std::string& employeeText) {
  host::IWorksheet& sheet = host::Require(pass.sheet);
  const int32_t row = SheetRow(int64_t{pass.startRow} + pass.blockOffset);
  std::shared_ptr<host::IRange> first = RangeOf(sheet, row, 1, row, 1);
  first->Font().Bold(true);
  first->Font().Size(10);
  CellOf(sheet, row, 1)->Value(runtime::Variant(FittedCellText("Henter data for ", employeeText, "...")));
}

void MainClass::p_FetchHours(PassState& pass, bool perEmployee, int16_t employeeRow) {
  host::SelectionBuilder& selection = pass.selection;
  const std::string year = std::to_string(pass.yearNumber);
  const std::string month = std::to_string(pass.monthNumber);
  report::SelectionOptions o;
  std::string activity = selection.GetCondition(kActivityCriteria, o.Flag(false));
  std::string employee = selection.GetCondition("Employee", o.Flag(false));
  const std::string customerOrder = selection.GetCondition("Customer|Order", o.Flag(false));
  pass.billable.TableText(p_GetBillableData(activity, year, month, employee, customerOrder, perEmployee,
                                            employeeRow, pass.employeeTable, pass.billableInfo, pass.grouping,
                                            pass.includeType5, pass.includeWithoutOrder));
  if (!perEmployee) p_SendProgress(runtime::Variant(int16_t{38}));

  activity = selection.GetCondition(kActivityCriteria, o.Flag(false));
  employee = selection.GetCondition("Employee", o.Flag(false));
  pass.nonBillable.TableText(p_GetNonBillableData(activity, year, month, employee, perEmployee, employeeRow,
                                                  pass.employeeTable, pass.nonBillableInfo,
                                                  pass.includeType5));
  if (!perEmployee) p_SendProgress(runtime::Variant(int16_t{58}));
}

void MainClass::p_RunPerEmployee(PassState& pass) {
  const int16_t count = EmployeeCount(pass.employeeTable);
  for (int16_t i = 1; i <= count; i = Next16(i)) {
    const std::string employeeText = pass.employeeTable.TextArray(2, i);
    p_AnnounceBlock(pass, employeeText);
    p_FetchHours(pass, true, i);
    p_WriteEmployeeBlock(host::Require(pass.sheet), employeeText, pass.billable, pass.nonBillable,
                         pass.weekdays, pass.startRow, pass.blockOffset, pass.shading, pass.billableInfo,
                         pass.nonBillableInfo, pass.grouping);
    const double total = EmployeeCount(pass.employeeTable);
    p_SendProgress(runtime::Variant(2 + i / total * 96));
  }
}

// One block for all selected employees; its hours statements do not read the employee table.
void MainClass::p_RunAllEmployees(PassState& pass) {
  std::string names;
  const int16_t count = EmployeeCount(pass.employeeTable);
  for (int16_t i = 1; i <= count; i = Next16(i)) {
    if (i > 1) names += ", ";
    names += pass.employeeTable.TextArray(2, i);
    const double total = EmployeeCount(pass.employeeTable);
    p_SendProgress(runtime::Variant(2 + i / total * 16));
  }
  p_AnnounceBlock(pass, names);
  p_FetchHours(pass, false, 0);
  p_WriteEmployeeBlock(host::Require(pass.sheet), names, pass.billable, pass.nonBillable, pass.weekdays,
                       pass.startRow, pass.blockOffset, pass.shading, pass.billableInfo, pass.nonBillableInfo,
                       pass.grouping);
  p_SendProgress(runtime::Variant(int16_t{98}));
}

bool MainClass::p_GetData() {
  return p_Step("p_GetData - ", [&] {
    PassState pass;
    m_layout.TableText(MyLayouts::GetLayout("Tessmorin", "latCtrls", 1, 0, us));
    pass.sheet = m_sheet;
    p_ReadParameters(pass);
    p_RegisterCriteria(pass);
    p_ReadEmployees(pass);
    p_SendProgress(runtime::Variant(int16_t{2}));
    pass.startRow = report::kFirstBlockRow;
    p_WriteHeading(pass);
    p_FillWeekdays(pass);
    pass.blockOffset = 0;
    pass.includeType5 = SBUS::IsTrueFlag(pass.includeType5Text);
    pass.includeWithoutOrder = SBUS::IsTrueFlag(pass.includeWithoutOrderText);
    if (pass.perEmployee) {
      p_RunPerEmployee(pass);
    } else {
      p_RunAllEmployees(pass);
    }
    p_FormatCells();
    p_SendProgress(runtime::Variant(int16_t{100}));
    return true;
  });
}

// Binds the report sheet as a worksheet and does nothing else; the pass does not look at its result.
runtime::Variant MainClass::p_FormatCells() {
  const bool bound = p_Step("p_FormatCells - ", [&] {
    const std::shared_ptr<host::IWorksheet> sheet = m_sheet;
    return true;
  });
  return bound ? runtime::Variant(true) : runtime::Variant();
}

}  // namespace velmoric
