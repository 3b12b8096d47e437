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

}  // namespace velmoric::HoursQueries
