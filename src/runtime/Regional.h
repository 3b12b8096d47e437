#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoric::runtime {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The user's regional settings: how numbers and dates are read and written as text. One object is shared by
// the component and the host adapters, so that numbers the database object writes as text read back
// unchanged.
struct RegionalSettings {
  std::string name;              // "nb-NO"
  std::string decimalSeparator;  // ","
  std::string groupSeparator;    // " "
  std::string dateSeparator;     // "."
  DateOrder dateOrder = DateOrder::DayMonthYear;
};

RegionalSettings Norwegian();

// The settings in force for this process (Norwegian unless a host chose others).
const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// Known settings by name ("nb-NO", "en-US", "en-GB", "de-DE"); nothing for an unknown name.
std::optional<RegionalSettings> RegionalByName(std::string_view name);
std::vector<std::string> RegionalNames();

}  // namespace velmoric::runtime
