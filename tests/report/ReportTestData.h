#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fakes/FakeDatabase.h"
#include "host/TextTable.h"

// Hour results as the two hours statements give them back, for the report's tests.
namespace velmoric::testdata {

inline std::vector<std::string> DayFields() {
  std::vector<std::string> names;
  for (int d = 1; d <= 31; ++d) names.push_back("Day" + std::to_string(d));
  return names;
}

// Column names of the billable result per customer (grouping 1) or per order (grouping 2).
inline std::vector<std::string> BillableFields(int grouping) {
  std::vector<std::string> names = grouping == 2 ? std::vector<std::string>{"OrderRef", "OrderName"}
                                                 : std::vector<std::string>{"CustomerRef", "CustomerName"};
  names.push_back("ActivityID");
  names.push_back("SumHours");
  for (auto& day : DayFields()) names.push_back(day);
  return names;
}

// The non-billable result carries an unnamed constant column before the days.
inline std::vector<std::string> NonBillableFields() {
  std::vector<std::string> names{"ActivityID", "ActivityName", "SumHours", ""};
  for (auto& day : DayFields()) names.push_back(day);
  return names;
}

// The field-info table of a result: a header row, then one row per column with the name in columns 1, 2, 4.
inline host::TextTable FieldInfo(const std::vector<std::string>& names) {
  host::TextTable table;
  table.FillRow({"db field", "name", "datatype", "label"}, 1);
  for (std::size_t i = 0; i < names.size(); ++i)
    table.FillRow({names[i], names[i], "", names[i]}, static_cast<int32_t>(i) + 2);
  return table;
}

// The leading cells of a row followed by 31 day cells, "0" unless given.
inline std::vector<std::string> HourRow(std::vector<std::string> leading,
                                        const std::map<int, std::string>& days) {
  for (int d = 1; d <= 31; ++d) {
    auto found = days.find(d);
    leading.push_back(found == days.end() ? "0" : found->second);
  }
  return leading;
}

inline host::TextTable Table(const std::vector<std::vector<std::string>>& rows) {
  host::TextTable table;
  for (std::size_t r = 0; r < rows.size(); ++r) table.FillRow(rows[r], static_cast<int32_t>(r) + 1);
  return table;
}

// The weekday of each day number of a month whose 1st falls on firstWeekday (1 Sunday ... 7 Saturday), days
// past the end running on.
inline std::array<int16_t, 32> Weekdays(int firstWeekday) {
  std::array<int16_t, 32> weekdays{};
  for (int d = 1; d <= 31; ++d) weekdays[d] = static_cast<int16_t>((firstWeekday - 1 + d - 1) % 7 + 1);
  return weekdays;
}

inline fakes::FakeResult Result(const std::vector<std::string>& fields,
                                const std::vector<std::vector<std::string>>& rows) {
  return fakes::FakeResult{fields, {}, rows};
}

}  // namespace velmoric::testdata
