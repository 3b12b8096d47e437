#pragma once

#include <cstdint>
#include <string>

#include "runtime/Currency.h"
#include "runtime/DateTime.h"
#include "runtime/Variant.h"

// Value functions that never let a conversion error out.
namespace velmoric::DllRep {

// The value as currency, or 0 when it does not convert.
runtime::Currency SafeCCur(const runtime::Variant& value);
std::string GetFieldOrDefault(const std::string& text, const std::string& def, int16_t n,
                              const std::string& separator);
// The value as a date, or the zero date when it does not convert.
runtime::Date SafeCDate(const runtime::Variant& value);
// "dd/mm/yyyy" with the regional date separator, or the empty text.
runtime::Variant FormatDateText(const runtime::Variant& value, const runtime::Variant& fallback);
// Busy wait that lets the platform handle pending events.
void WaitWithEvents(int32_t milliseconds);

}  // namespace velmoric::DllRep
