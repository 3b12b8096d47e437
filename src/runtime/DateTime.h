#pragma once

#include <compare>
#include <cstdint>

namespace velmoric::runtime {

// A date-time value: days counted from 30 December 1899, 00:00, as a double; the fraction is the time of day.
struct Date {
  double serial = 0;
  constexpr auto operator<=>(const Date&) const = default;
};

struct CivilDate {
  int32_t year = 1899;
  int32_t month = 12;
  int32_t day = 30;
  constexpr auto operator<=>(const CivilDate&) const = default;
};

// The date of year, month and day, where a month or day past its end runs on into the next month or year
// (and a day of 0 or below runs back). Years 0 to 29 mean 2000 to 2029 and 30 to 99 mean 1930 to 1999, as the
// platform reads two-digit years. Error 5 when the result lies outside the years 100 to 9999.
Date DateSerial(int32_t year, int32_t month, int32_t day);

// The day of a date value and its time of day (a fraction of a day). Before 30 December 1899 the serial is
// negative and the time of day still counts on from midnight, as the platform reads its dates: -1.25 is
// 29 December 1899, 06:00, not 28 December, 18:00.
int64_t DayNumber(Date date);
double TimeOfDay(Date date);
Date FromDayAndTime(int64_t day, double timeOfDay);

// The calendar date of a date value (the time of day ignored).
CivilDate ToCivil(Date date);

// Weekday of a date: 1 Sunday, 2 Monday, ..., 7 Saturday.
int16_t Weekday(Date date);

// Days from 30 December 1899 to a proleptic Gregorian date, without run-on or range checks.
int64_t SerialFromCivil(int64_t year, int64_t month, int64_t day);

}  // namespace velmoric::runtime
