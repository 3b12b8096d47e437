#pragma once

#include <cstdint>
#include <string>

// The statement that exports the report's hours one row per employee, day, hour activity and customer or
// order, made from the report's own parameter string with the report's reading of it, so that the rows add
// up to the report's cells for the same settings.
namespace velmoric::report {

struct HourRowsQuery {
  std::string sql;       // in SQL Server's dialect, as the report's statements are
  int16_t grouping = 0;  // 1 per customer, 2 per order, anything else neither
  int16_t year = 0;      // the month the rows' DayOfMonth belongs to
  int16_t month = 0;
  bool perEmployee = true;
  // Per order without the hours without an order: the count of the billable hours left out for having no
  // order (HoursQueries::WithoutOrderStatement); "" where the settings leave none out for that.
  std::string withoutOrderSql;
};

// Raises runtime::Error where the report would fail on the same string (a switch or a number that does not
// convert, a year or month that is not one).
HourRowsQuery HourRowsQueryOf(const std::string& params);

}  // namespace velmoric::report
