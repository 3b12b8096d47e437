/*
 * Lenient conversion helpers: each wraps a runtime conversion and turns a raised runtime error
 * into a default value. Dates for display are cut to whole days and written day first with the
 * current regional separator. WaitWithEvents polls the platform clock and hands control to the
 * platform's event handling between readings.
 */
#include "util/DllRep.h"

#include <optional>
#include <string>

#include "host/PlatformUi.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Utf16.h"

namespace velmoric::DllRep {
namespace {

using runtime::Variant;

constexpr double kSecondsPerDay = 86400.0;

// "dd/mm/yyyy", where "/" stands for the regional date separator, whatever the regional date order; the time
// of day is left out.
std::string FormatDayMonthYear(runtime::Date date) {
  // Copies the thread's settings so that only the date order changes; the separator stays
  // regional.
  runtime::RegionalSettings dayFirst = runtime::Regional();
  dayFirst.dateOrder = runtime::DateOrder::DayMonthYear;
  // DayNumber drops the time of day before formatting.
  return runtime::FormatDate(runtime::Date{static_cast<double>(runtime::DayNumber(date))}, dayFirst);
}

// A date held as such or a text that reads as one; numbers do not count as dates here.
std::optional<runtime::Date> AsDate(const Variant& value) {
  if (value.type() == Variant::Type::Date) return value.AsDate();
  if (value.IsString()) return runtime::TryParseDate(value.AsString(), runtime::Regional());
  return std::nullopt;
}

}  // namespace

runtime::Currency SafeCCur(const Variant& value) {
  try {
    // Only runtime errors are caught; any other exception passes through. A failed conversion
    // gives Currency(), which is raw 0.
    return runtime::CCur(value);
  } catch (const runtime::Error&) {
    return runtime::Currency();
  }
}

std::string GetFieldOrDefault(const std::string& text, const std::string& def, int16_t n,
                              const std::string& separator) {
  // Fields count from 1, so an n of 0 or less names no field.
  if (n <= 0) return def;
  const std::u16string wide = runtime::ToUtf16(text);
  const std::u16string wideSeparator = runtime::ToUtf16(separator);
  // The separator is measured in UTF-16 code units, so "Ø" counts as one character. An empty or
  // longer separator leaves the text whole: n = 1 gives the text, and n of 2 or more gives def.
  const bool splits = wideSeparator.size() == 1;
  std::size_t start = 0;
  for (int32_t field = 1; field < n; ++field) {
    const auto hit = splits ? wide.find(wideSeparator[0], start) : std::u16string::npos;
    if (hit == std::u16string::npos) return def;
    start = hit + 1;
  }
  const auto end = splits ? wide.find(wideSeparator[0], start) : std::u16string::npos;
  // With no later separator, the field runs to the end of the text. For "a;b;;c" split at ";", n =
  // 3 gives def (the field is empty), n = 4 gives "c" and n = 5 gives def.
  const std::u16string field = wide.substr(start, end == std::u16string::npos ? end : end - start);
  return field.empty() ? def : runtime::ToUtf8(field);
}

runtime::Date SafeCDate(const Variant& value) {
  try {
    return runtime::CDate(value);
  } catch (const runtime::Error&) {
    // Serial 0, which is 30 December 1899.
    return runtime::Date();
  }
}

Variant FormatDateText(const Variant& value, const Variant& fallback) {
  try {
    std::optional<runtime::Date> date;
    try {
      date = runtime::CDate(value);
    } catch (const runtime::Error&) {
      // The fallback is tried only when the value itself fails to convert. AsDate does not read
      // numbers in the fallback as dates.
      date = AsDate(fallback);
    }
    return Variant(date ? FormatDayMonthYear(*date) : std::string());
  } catch (const runtime::Error&) {
    return Variant(std::string());
  }
}

void WaitWithEvents(int32_t milliseconds) {
  if (milliseconds <= 0) return;
  host::IPlatformUi& ui = host::PlatformUi();
  const double seconds = milliseconds / 1000.0;
  const double start = ui.Timer();
  while (true) {
    double elapsed = ui.Timer() - start;
    // The clock counts seconds since midnight: past midnight it starts again from 0.
    if (elapsed < 0) elapsed += kSecondsPerDay;
    if (elapsed >= seconds) return;
    ui.DoEvents();
  }
}

}  // namespace velmoric::DllRep
