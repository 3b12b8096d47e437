/*
 * Builds the exported hours statement from the report's parameter string: the fields are split
 * into a vector, read into selection fields, switches and numbers with the report's conversions,
 * registered as criteria, and turned into the activity, employee and customer or order conditions
 * that HoursQueries combines.
 */
#include "report/HourRows.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "data/HoursQueries.h"
#include "data/SBUS.h"
#include "host/SelectionBuilder.h"
#include "report/ReportSelection.h"
#include "runtime/Conversions.h"
#include "runtime/Strings.h"
#include "util/Text.h"

namespace velmoric::report {

HourRowsQuery HourRowsQueryOf(const std::string& params) {
  // Every field the report reads, "" past the end of the string.
  const int16_t count = Text::CountFields(params, "|");
  // At least 16 slots, so every index up to 15 read below exists even when the string has fewer
  // fields.
  std::vector<std::string> p(std::max<size_t>(static_cast<size_t>(count) + 2, 16));
  SplitParams(params, count, p);
  // Read as the report pass reads its parameters (p_ReadParameters, p_FillWeekdays).
  SelectionFields fields{p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], runtime::Trim(p[15]), 0};
  fields.grouping = runtime::CInt(runtime::Variant(runtime::Trim(p[12])));
  HourRowsQuery query;
  query.grouping = fields.grouping;
  query.perEmployee = runtime::CBool(runtime::Variant(p[10]));
  query.year = runtime::CInt(runtime::Variant(p[8]));
  query.month = runtime::CInt(runtime::Variant(p[9]));
  const bool includeType5 = SBUS::IsTrueFlag(runtime::Trim(p[13]));
  const bool includeWithoutOrder = SBUS::IsTrueFlag(runtime::Trim(p[14]));

  host::SelectionBuilder selection;
  RegisterSelection(selection, fields);
  bool option = false;
  // The employee number stays empty: employees enter only through the Employee condition.
  HoursQueries::HoursSelection s{selection.GetCondition(kActivityCriteria, option),
                                 std::to_string(query.year),
                                 std::to_string(query.month),
                                 selection.GetCondition("Employee", option),
                                 query.perEmployee,
                                 "",
                                 includeType5};
  const std::string customerOrder = selection.GetCondition("Customer|Order", option);
  query.sql = HoursQueries::HourRowsStatement(s, customerOrder, query.grouping, includeWithoutOrder);
  // Only per order with the hours lacking an order left out is their count asked for; otherwise
  // withoutOrderSql stays empty.
  if (query.grouping == HoursQueries::kPerOrder && !includeWithoutOrder)
    query.withoutOrderSql = HoursQueries::WithoutOrderStatement(s, customerOrder);
  return query;
}

}  // namespace velmoric::report
