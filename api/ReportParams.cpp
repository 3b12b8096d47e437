/*
 * Produces the report's parameter string from a request. A caller-given string is checked and
 * passed through as is. Otherwise the library options are converted to the command line's options,
 * checked, and built into a string.
 */
#include "api/ReportParams.h"

namespace velmoric::api {

cli::ReportOptions CommandLineOptions(const ReportOptions& options) {
  cli::ReportOptions mapped;
  mapped.employees = options.employees;
  mapped.activities = options.activities;
  mapped.customerFrom = options.customerFrom;
  mapped.customerTo = options.customerTo;
  mapped.orderFrom = options.orderFrom;
  mapped.orderTo = options.orderTo;
  mapped.year = options.year;
  mapped.month = options.month;
  // The sense is inverted: allTogether true means not per employee.
  mapped.perEmployee = !options.allTogether;
  mapped.shading = options.shading;
  // Converted by numeric value, so both grouping enums must keep the same values in the same
  // order.
  mapped.grouping = static_cast<cli::Grouping>(static_cast<int>(options.grouping));
  mapped.includeType5 = options.includeType5;
  mapped.includeWithoutOrder = options.includeWithoutOrder;
  mapped.activityTypes = options.activityTypes;
  return mapped;
}

std::string ReportParams(const ReportRequest& request) {
  if (!request.params.empty()) {
    cli::CheckParams(request.params);
    return request.params;
  }
  const cli::ReportOptions options = CommandLineOptions(request.options);
  cli::CheckSettingsTakeEffect(options);
  return cli::BuildParams(options);
}

}  // namespace velmoric::api
