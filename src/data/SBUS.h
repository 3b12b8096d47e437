#pragma once

#include <string>

#include "runtime/Variant.h"

// Small text and value functions with which the report assembles its SQL statements line by line and reads
// its switch parameters.
namespace velmoric::SBUS {

// Appends line to buffer with the escapes expanded (backslash-n: CR LF, backslash-t: TAB), then CR LF.
void AddLine(std::string& buffer, const std::string& line);
void ExpandEscapes(std::string& buffer, const std::string& line);
// True when nothing but spaces (code 32) is left.
bool IsBlank(const std::string& text);
// A switch is on only when its text has the numeric value -1 (lenient reading, rounded half to even).
bool IsTrueFlag(const std::string& text);
// The smaller / larger of two variants under the variant comparison rules; the second on a tie or with Null.
runtime::Variant MinValue(const runtime::Variant& a, const runtime::Variant& b);
runtime::Variant MaxValue(const runtime::Variant& a, const runtime::Variant& b);

}  // namespace velmoric::SBUS
