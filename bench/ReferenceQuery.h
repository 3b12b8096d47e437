#pragma once

#include <cstdint>
#include <string>

namespace velmoric::bench {

// What the reference pass found: the month's billable and non-billable hours of all employees, and how many
// (employee, group, activity, day) sums it computed.
struct ReferenceTotals {
  double billableHours = 0;
  double nonBillableHours = 0;
  int64_t sums = 0;
};

// The same numbers the per-customer report shows, for every employee at once, computed by two plain SQLite
// statements that each read the month once: the yardstick the report's time is measured against.
ReferenceTotals RunReferenceQuery(const std::string& path, int year, int month);

}  // namespace velmoric::bench
