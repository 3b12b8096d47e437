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

// The settings in force on the calling thread: those of a RegionalScope that lasts on it, else the
// process's (Norwegian unless a host chose others).
const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// Other settings for the calling thread while the scope lasts, in place of the process's: a caller that
// runs the component with settings of its own (the embeddable library) changes nothing that other threads,
// or this thread after the scope, see. Scopes nest.
class RegionalScope {
 public:
  explicit RegionalScope(RegionalSettings settings);
  ~RegionalScope();
  RegionalScope(const RegionalScope&) = delete;
  RegionalScope& operator=(const RegionalScope&) = delete;

 private:
  RegionalSettings settings_;
  const RegionalSettings* previous_;
};

// Known settings by name ("nb-NO", "en-US", "en-GB", "de-DE"); nothing for an unknown name.
std::optional<RegionalSettings> RegionalByName(std::string_view name);
std::vector<std::string> RegionalNames();

}  // namespace velmoric::runtime
