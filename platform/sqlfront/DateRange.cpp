/*
 * Folds the intervals that a date's year, month and day are compared with into one half-open range
 * of ISO date texts. FoldDateConstraints clips the year to 0..9999. A single year goes on to
 * WithinYear, which narrows by month, and by day only while the month is a single value. Each
 * upper end is the first date past the range, built by StartOfNextMonth or NextDay.
 */
#include "sqlfront/DateRange.h"

#include <algorithm>
#include <cstdio>

namespace velmoric::sqlfront {
namespace {

constexpr int64_t kLastYear = 9999;  // the last year an ISO date text can hold

bool IsLeap(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int64_t DaysIn(int64_t year, int64_t month) {
  static constexpr int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// The first day after the given month; nothing past the last year.
std::optional<std::string> StartOfNextMonth(int64_t year, int64_t month) {
  if (month < 12) return IsoDate(year, month + 1, 1);
  if (year >= kLastYear) return std::nullopt;
  return IsoDate(year + 1, 1, 1);
}

std::optional<std::string> NextDay(int64_t year, int64_t month, int64_t day) {
  if (day < DaysIn(year, month)) return IsoDate(year, month, day + 1);
  return StartOfNextMonth(year, month);
}

PartInterval Clipped(PartInterval part, int64_t low, int64_t high) {
  part.Intersect(low, high);
  return part;
}

bool Empty(const PartInterval& part) {
  return part.low > part.high;
}

// Nothing matches, whatever the month and day terms say.
DateRange EmptyRange() {
  // Equal ends make the range empty. Both flags are true, so the caller drops every term of the
  // group, since the range alone already matches nothing.
  return {"0000-00-00", "0000-00-00", true, true};
}

DateRange WithinYear(int64_t year, const DateConstraints& c) {
  if (!c.month.constrained) {
    return {IsoDate(year, 1, 1), StartOfNextMonth(year, 12), false, false};
  }
  const PartInterval month = Clipped(c.month, 1, 12);
  if (Empty(month)) return EmptyRange();
  if (!month.Single() || !c.day.constrained) {
    return {IsoDate(year, month.low, 1), StartOfNextMonth(year, month.high), true, false};
  }
  // Days are clipped to the month's real length. For 2023, DAY BETWEEN 28 AND 31 in February
  // becomes 28..28 and yields '2023-02-28' to '2023-03-01'. DAY = 30 becomes 30..28, which is
  // empty.
  const PartInterval day = Clipped(c.day, 1, DaysIn(year, month.low));
  if (Empty(day)) return EmptyRange();
  return {IsoDate(year, month.low, day.low), NextDay(year, month.low, day.high), true, true};
}

}  // namespace

void PartInterval::Intersect(int64_t from, int64_t to) {
  constrained = true;
  low = std::max(low, from);
  high = std::min(high, to);
}

std::string IsoDate(int64_t year, int64_t month, int64_t day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

std::optional<DateRange> FoldDateConstraints(const DateConstraints& c) {
  if (!c.year.constrained) return std::nullopt;
  const PartInterval year = Clipped(c.year, 0, kLastYear);
  if (Empty(year)) return EmptyRange();
  if (year.Single()) return WithinYear(year.low, c);
  // With several years the range runs from 1 January of the first to 1 January after the last,
  // with no upper end when the last is 9999. The month and day terms stay with the caller.
  return DateRange{IsoDate(year.low, 1, 1), StartOfNextMonth(year.high, 12), false, false};
}

}  // namespace velmoric::sqlfront
