#include "runtime/Regional.h"

namespace velmoric::runtime {
namespace {

const std::vector<RegionalSettings>& Known() {
  static const std::vector<RegionalSettings> known = {
      {"nb-NO", ",", " ", ".", DateOrder::DayMonthYear},
      {"en-US", ".", ",", "/", DateOrder::MonthDayYear},
      {"en-GB", ".", ",", "/", DateOrder::DayMonthYear},
      {"de-DE", ",", ".", ".", DateOrder::DayMonthYear},
  };
  return known;
}

RegionalSettings& Current() {
  static RegionalSettings current = Norwegian();
  return current;
}

}  // namespace

RegionalSettings Norwegian() {
  return Known().front();
}

const RegionalSettings& Regional() {
  return Current();
}

void SetRegional(const RegionalSettings& settings) {
  Current() = settings;
}

std::optional<RegionalSettings> RegionalByName(std::string_view name) {
  for (const auto& settings : Known()) {
    if (settings.name == name) return settings;
  }
  return std::nullopt;
}

std::vector<std::string> RegionalNames() {
  std::vector<std::string> names;
  for (const auto& settings : Known()) names.push_back(settings.name);
  return names;
}

}  // namespace velmoric::runtime
