#pragma once

#include <cstdint>
#include <string>

// The builders of the two hours statements of the employee block: non-billable hours per hour activity, and
// billable hours per customer or per order and hour activity. They only assemble text; running them is the
// report's business.
namespace velmoric::HoursQueries {

constexpr int16_t kPerCustomer = 1;
constexpr int16_t kPerOrder = 2;

// The selection every line of a statement shares.
struct HoursSelection {
  std::string activityCondition;  // may hold <~~ActivityRef~~>
  std::string year;
  std::string month;
  std::string employeeCondition;  // may hold <~~EmployeeNumber~~>
  bool perEmployee = false;
  std::string employeeNumber;  // as SQL; per-employee mode only
  bool includeType5 = false;
};

std::string NonBillableStatement(const HoursSelection& s);
// grouping: kPerCustomer, kPerOrder or anything else for neither.
std::string BillableStatement(const HoursSelection& s, const std::string& customerOrderCondition,
                              int16_t grouping, bool includeWithoutOrder);

// The hours of the two statements above one row per employee, day, hour activity and (billable hours only)
// customer or order, for an export: the same tables, joins, conditions and sums, grouped by the employee and
// DATEPART(DAY, ...) instead of summed into day columns. The columns: EmployeeNumber, EmployeeName,
// DayOfMonth, ActivityID, ActivityName, GroupNumber and GroupName (the customer or order; NULL for the
// non-billable hours and when grouping is neither), Billable (1 or 0) and Hours; ordered by employee, day,
// billable first, activity and customer or order. s.employeeCondition selects the employees (marker
// <~~EmployeeNumber~~>); with s.perEmployee only those the employee table lists count, as the report makes
// one block for each of them and none for the others.
std::string HourRowsStatement(const HoursSelection& s, const std::string& customerOrderCondition,
                              int16_t grouping, bool includeWithoutOrder);

// The billable hours that the per-order statement leaves out because they have no order (OrderRef NULL or 0)
// while every other condition of the billable hours keeps them, as one row: Transactions (how many) and
// Hours (their sum, 0 when none). The employees are those of an export statement (see above).
std::string WithoutOrderStatement(const HoursSelection& s, const std::string& customerOrderCondition);

}  // namespace velmoric::HoursQueries
