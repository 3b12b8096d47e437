/*
 * Splits the report's parameter string into trimmed fields and turns the selection fields into
 * criteria for the selection builder. SplitParams walks the text once, keeping the position after
 * the last "|".
 */
#include "report/ReportSelection.h"

#include <cstddef>
#include <string_view>

#include "report/SheetCells.h"
#include "runtime/Strings.h"
#include "runtime/Utf16.h"

namespace velmoric::report {
void SplitParams(const std::string& params, int16_t count, std::vector<std::string>& fields) {
  size_t from = 0;
  for (int16_t i = 1; i <= count; i = Next16(i)) {
    const size_t bar = params.find('|', from);
    const size_t end = bar == std::string::npos ? params.size() : bar;
    const std::string field =
        runtime::ToUtf8(runtime::ToUtf16(std::string_view(params).substr(from, end - from)));
    fields[static_cast<size_t>(i)] = runtime::Trim(field);
    // For "a| b |c" with count 3: field 1 is "a" and from becomes 2, field 2 is " b " trimmed to
    // "b" and from becomes 6, and field 3 runs to the end as "c".
    from = end + 1;
  }
}

void RegisterSelection(host::SelectionBuilder& selection, const SelectionFields& f) {
  SelectionOptions o;
  selection.AddCriterion("Employee", "Ansatt", "<~~EmployeeNumber~~>", f.employees, o.Flag(false), o.text);
  selection.AddCriterion("HourActivityType", "Timearttype", "at.Statistic", f.activityTypes, o.Flag(false),
                         o.text);
  selection.AddCriterion("HourActivity", "Timeart", "<~~ActivityRef~~>", f.activities, o.Flag(false), o.text);
  // Only the grouping picks a range: 1 registers customers, 2 orders, and any other value neither.
  if (f.grouping == 1)
    selection.AddRangeCriterion("Customer", "Kunde", "tm.CustomerRef", f.firstCustomer, f.lastCustomer,
                                o.Flag(false), o.text);
  if (f.grouping == 2)
    selection.AddRangeCriterion("Order", "Ordre", "tm.OrderRef", f.firstOrder, f.lastOrder, o.Flag(false),
                                o.text);
  // The year stands at both ends of its range, so one year is selected; the month is handled the
  // same way.
  selection.AddRangeCriterion("Year", "År", "DATEPART(YEAR, tm.Date)", f.year, f.year, o.Flag(false), o.text);
  selection.AddRangeCriterion("Month", "Måned", "DATEPART(MONTH, tm.Date)", f.month, f.month, o.Flag(false),
                              o.text);
}

}  // namespace velmoric::report
