/*
 * Tests the calendar functions in DateTime. DateSerial rolls months and days outside their range
 * into neighbouring months and years. ToCivil and Weekday read a serial back, counting Sunday as
 * 1. DayNumber, TimeOfDay and FromDayAndTime split and rebuild serials on both sides of day zero,
 * and years outside the calendar raise an Error.
 */
#include "runtime/DateTime.h"

#include <gtest/gtest.h>

#include "runtime/Error.h"

namespace velmoric::runtime {
namespace {

// Overflowing parts roll on: 29 and 31 February 2023 become 1 and 3 March, month 13 is next
// January, month 0 and day 0 step back. Year 24 reads as 2024, and 1900 has no 29 February.
TEST(DateTimeTest, DateSerialRunsOnAndWeekdayCountsSundayAsOne) {
  const struct {
    int32_t year, month, day;
    CivilDate expected;
    int16_t weekday;
  } cases[] = {
      {1899, 12, 30, {1899, 12, 30}, 7}, {2023, 2, 1, {2023, 2, 1}, 4},   {2023, 2, 28, {2023, 2, 28}, 3},
      {2023, 2, 29, {2023, 3, 1}, 4},    {2023, 2, 31, {2023, 3, 3}, 6},  {2024, 3, 1, {2024, 3, 1}, 6},
      {2024, 3, 31, {2024, 3, 31}, 1},   {2024, 13, 1, {2025, 1, 1}, 4},  {2024, 2, 29, {2024, 2, 29}, 5},
      {2024, 0, 1, {2023, 12, 1}, 6},    {2024, 1, 0, {2023, 12, 31}, 1}, {24, 1, 1, {2024, 1, 1}, 2},
      {1900, 2, 29, {1900, 3, 1}, 5},
  };
  for (const auto& c : cases) {
    const Date date = DateSerial(c.year, c.month, c.day);
    EXPECT_EQ(ToCivil(date), c.expected) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(Weekday(date), c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
  // Pins the serial of 1 January 2024 used by other tests.
  EXPECT_EQ(DateSerial(2024, 1, 1).serial, 45292);
}

// For negative serials the day is the whole part and the time is the fraction taken as time since
// midnight: -2.75 is day -2 at 0.75 (18:00).
TEST(DateTimeTest, DayAndTimeOfDayOnBothSidesOfTheEpoch) {
  const struct {
    double serial;
    int64_t day;
    double timeOfDay;
    CivilDate civil;
    int16_t weekday;
  } cases[] = {
      {45292.75, 45292, 0.75, {2024, 1, 1}, 2}, {0.5, 0, 0.5, {1899, 12, 30}, 7},
      {-0.5, 0, 0.5, {1899, 12, 30}, 7},        {-1.0, -1, 0.0, {1899, 12, 29}, 6},
      {-1.25, -1, 0.25, {1899, 12, 29}, 6},     {-2.75, -2, 0.75, {1899, 12, 28}, 5},
  };
  for (const auto& c : cases) {
    const Date date{c.serial};
    EXPECT_EQ(DayNumber(date), c.day) << c.serial;
    EXPECT_DOUBLE_EQ(TimeOfDay(date), c.timeOfDay) << c.serial;
    EXPECT_EQ(ToCivil(date), c.civil) << c.serial;
    EXPECT_EQ(Weekday(date), c.weekday) << c.serial;
    // -0.5 and 0.5 are the same moment; the day and time give it back as 0.5.
    const double back = c.serial == -0.5 ? 0.5 : c.serial;
    EXPECT_DOUBLE_EQ(FromDayAndTime(c.day, c.timeOfDay).serial, back) << c.serial;
  }
}

TEST(DateTimeTest, DateSerialOutsideTheCalendarIsAnError) {
  // A year of 10000 or a negative one lies outside the calendar, as does a month of 32767 rolled
  // into years.
  EXPECT_THROW(DateSerial(10000, 1, 1), Error);
  EXPECT_THROW(DateSerial(-5, 1, 1), Error);
  EXPECT_THROW(DateSerial(32767, 32767, 1), Error);
}

}  // namespace
}  // namespace velmoric::runtime
