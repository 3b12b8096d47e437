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
// Field n (from 1) of text split at every occurrence of a one-character separator (any other separator leaves
// the whole text as field 1); def when the field is missing or empty.
std::string GetFieldOrDefault(const std::string& text, const std::string& def, int16_t n,
                              const std::string& separator);
// The value as a date, or the zero date when it does not convert.
runtime::Date SafeCDate(const runtime::Variant& value);
// The value as a date, or else the fallback when it is a date or a text that reads as one, as "dd/mm/yyyy"
// with the regional date separator for "/"; the empty text when neither is a date. Never raises.
runtime::Variant FormatDateText(const runtime::Variant& value, const runtime::Variant& fallback);
// Busy wait on the platform's seconds-since-midnight clock that lets the platform handle pending events
// between readings; returns at once for 0 or less. A wait that runs past midnight ends on time.
void WaitWithEvents(int32_t milliseconds);

}  // namespace velmoric::DllRep
