/*
 * Converts between the platform's date serials (days from 30 December 1899, with the fraction as
 * time of day) and proleptic Gregorian calendar dates. Two private helpers map calendar dates to
 * and from days since 1970-01-01, counting each year from March. kEpoch shifts those counts onto
 * the platform's day 0. DateSerial settles run-on months and two-digit years before converting.
 * DayNumber, TimeOfDay and FromDayAndTime split and join serials, so a negative serial keeps its
 * time counted forward from midnight.
 */
#include "runtime/DateTime.h"

#include <cmath>

#include "runtime/Error.h"

namespace velmoric::runtime {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counting the year from March puts the leap day last, so January and February are counted in
  // the previous year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int32_t>(yoe + era * 400 + (m <= 2)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

// Set once at static initialisation to the day count of 30 December 1899, so subtracting it turns
// days since 1970 into a platform serial.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

int64_t SerialFromCivil(int64_t year, int64_t month, int64_t day) {
  return DaysFromCivil(year, month, day) - kEpoch;
}

Date DateSerial(int32_t year, int32_t month, int32_t day) {
  int64_t y = year;
  if (y >= 0 && y <= 29)
    y += 2000;
  else if (y >= 30 && y <= 99)
    y += 1900;
  // Run a month outside 1..12 on into the neighbouring years.
  const int64_t months = y * 12 + (static_cast<int64_t>(month) - 1);
  // Floor division puts a negative month count in the earlier year: months -1 gives year -1, month
  // 12. For (2024, 14), months is 24301, which gives February 2025.
  const int64_t normYear = months >= 0 ? months / 12 : (months - 11) / 12;
  const int64_t normMonth = months - normYear * 12 + 1;
  const int64_t serial = SerialFromCivil(normYear, normMonth, 1) + (static_cast<int64_t>(day) - 1);
  if (serial < SerialFromCivil(100, 1, 1) || serial > SerialFromCivil(9999, 12, 31)) {
    Raise(ErrorNumber::InvalidCall);
  }
  return Date{static_cast<double>(serial)};
}

int64_t DayNumber(Date date) {
  // Uses trunc rather than floor, so -1.25 gives day -1, and TimeOfDay then gives 0.25.
  return static_cast<int64_t>(std::trunc(date.serial));
}

double TimeOfDay(Date date) {
  return std::abs(date.serial - std::trunc(date.serial));
}

Date FromDayAndTime(int64_t day, double timeOfDay) {
  const auto whole = static_cast<double>(day);
  return Date{day < 0 ? whole - timeOfDay : whole + timeOfDay};
}

CivilDate ToCivil(Date date) {
  return CivilFromDays(DayNumber(date) + kEpoch);
}

int16_t Weekday(Date date) {
  const int64_t days = DayNumber(date);
  // Day 0, 30 December 1899, was a Saturday (7).
  const int64_t index = ((days + 6) % 7 + 7) % 7;
  return static_cast<int16_t>(index + 1);
}

}  // namespace velmoric::runtime
