#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Comparisons of a date column's year, month and day with whole numbers, as one range of ISO date texts.
// Dates are stored as 'YYYY-MM-DD' texts (a time of day may follow), so a range of texts is what an index on
// the column serves, where the parts' own comparisons make the database compute every row's parts.
namespace velmoric::sqlfront {

// The whole numbers one part of the date is compared with: low to high, both included.
struct PartInterval {
  bool constrained = false;
  int64_t low = INT32_MIN;
  int64_t high = INT32_MAX;

  void Intersect(int64_t from, int64_t to);
  bool Single() const { return constrained && low == high; }
};

struct DateConstraints {
  PartInterval year;
  PartInterval month;
  PartInterval day;
};

// The dates from `from` up to, not including, `to` (no upper bound without it). Equal ends are the empty
// range: nothing matches, as no date has a 30 February or a month 13. The year is always part of the range;
// month and day only where the flags say so, the caller keeps the comparisons of the others.
struct DateRange {
  std::string from;
  std::optional<std::string> to;
  bool coversMonth = false;
  bool coversDay = false;
};

// Nothing without a year comparison: months or days alone are no range of dates.
std::optional<DateRange> FoldDateConstraints(const DateConstraints& constraints);

// 'YYYY-MM-DD' with a four-digit year.
std::string IsoDate(int64_t year, int64_t month, int64_t day);

}  // namespace velmoric::sqlfront
