/*
 * Holds the process-wide regional settings plus a per-thread override pointer. Regional() prefers
 * the innermost RegionalScope on the calling thread, then the shared settings, which start as the
 * first known entry.
 */
#include "runtime/Regional.h"

#include <utility>

namespace velmoric::runtime {
namespace {

const std::vector<RegionalSettings>& Known() {
  // Built on first use. Norwegian() takes the front entry, so nb-NO must stay first.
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

// The settings of the innermost RegionalScope on this thread; none outside a scope.
thread_local const RegionalSettings* scoped = nullptr;

}  // namespace

RegionalSettings Norwegian() {
  return Known().front();
}

const RegionalSettings& Regional() {
  return scoped != nullptr ? *scoped : Current();
}

void SetRegional(const RegionalSettings& settings) {
  Current() = settings;
}

// Remembers the outer scope and points this thread at its own copy. The reference Regional()
// returns is therefore valid only while this scope lasts, and scopes must end in reverse order of
// creation, as stack objects do.
RegionalScope::RegionalScope(RegionalSettings settings) : settings_(std::move(settings)), previous_(scoped) {
  scoped = &settings_;
}

RegionalScope::~RegionalScope() {
  scoped = previous_;
}

std::optional<RegionalSettings> RegionalByName(std::string_view name) {
  for (const auto& settings : Known()) {
    // Exact, case-sensitive match on the name.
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
