#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/HostServices.h"

// The billable hours a per-order report leaves out because they have no order. The component's option says
// so (without --include-without-order, the billable hours keep to those with an order), but a reader of the
// report, or of the export, cannot see what is missing: the report and `hours` tell it on standard error,
// and the library's result carries the same figure.
namespace velmoric::cli {

struct HoursWithoutOrder {
  int64_t transactions = 0;  // left out, each with or without invoice lines
  double hours = 0;          // their billable hours
};

// Counts, for the report's parameter string, the transactions that every other condition of the billable
// hours keeps but that have no order (OrderRef NULL or 0), with their hours, in one statement of its own
// that the caller runs where no statement log sees it (before a log is attached, on the database itself, as
// the page header's company name is asked). Nothing when the settings leave no hours out for want of an
// order (another grouping, or the hours without an order included), when none are left out, and when the
// count cannot be made: the run then says what is wrong itself.
std::optional<HoursWithoutOrder> CountHoursWithoutOrder(host::IDatabase& database, const std::string& params);

// The warning, without the program's name: "752,5 billable hours without an order (12 transactions) are not
// in this report; --include-without-order adds them", the hours in the calling thread's regional number
// format; what names what is left out ("this report", "these rows").
std::string HoursWithoutOrderWarning(const HoursWithoutOrder& left, const std::string& what);

}  // namespace velmoric::cli
