#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/SelectionBuilder.h"

// The report's settings as its parameter string gives them, and the selection criteria they make. The report
// pass and the export of the hours read the same fields and register the same criteria, so that both select
// the same hours.
namespace velmoric::report {

// Fills fields[1] to fields[count] with the first count fields of a parameter string as the report reads
// them: split at "|", each read as text through UTF-16 (a byte that is no UTF-8 becomes U+FFFD) with the
// blanks around it dropped. fields must have room for them. Overflow (error 6) once the count passes what 16
// bits hold, after the fields up to there are filled.
void SplitParams(const std::string& params, int16_t count, std::vector<std::string>& fields);

// The selection component's calling convention sets its options afresh before every call: o.Flag(v) gives
// the flag argument set to v, and o.text the text argument emptied.
struct SelectionOptions {
  bool flag = false;
  std::string text;
  bool& Flag(bool value) {
    flag = value;
    text.clear();
    return flag;
  }
};

// The selection values of the parameter string (fields 2 to 9, 12 and 15).
struct SelectionFields {
  std::string employees, activities, firstCustomer, lastCustomer, firstOrder, lastOrder, year, month;
  std::string activityTypes;
  int16_t grouping = 0;  // 1 per customer, 2 per order, anything else neither
};

// Registers the criteria the report selects with: the employee (marker <~~EmployeeNumber~~>), the hour
// activity type, the hour activity (marker <~~ActivityRef~~>), the customer or order range as the grouping
// reads it, the year and the month.
void RegisterSelection(host::SelectionBuilder& selection, const SelectionFields& fields);

// The criteria names of the hours statements' activity condition.
inline constexpr const char* kActivityCriteria = "HourActivityType|HourActivity|Year|Month";

}  // namespace velmoric::report
