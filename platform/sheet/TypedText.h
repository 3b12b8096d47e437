#pragma once

#include <optional>
#include <string_view>

#include "runtime/Regional.h"

// The spreadsheet reads a text written into a cell's value as if it had been typed: a number in the user's
// regional form becomes a number, so that the report's activity, customer and order numbers are numbers and
// not "numbers stored as text". Only plain numbers convert here: exponents, parentheses, dates, times,
// percentages, fractions, digit strings longer than a number keeps exactly and leading zeros stay text on
// purpose, since those are where the spreadsheet's own conversions change what the text said (an account
// number "0123" or a code "1E5").
namespace velmoric::workbook {

// The number a plain regional number text stands for: an optional sign, digits (no leading zero before
// another digit) with or without correctly placed group separators, an optional decimal separator with
// digits behind it, at most 15 significant digits. Nothing for any other text. A space as group separator
// also stands for a no-break space, which is how spreadsheets write it.
std::optional<double> PlainNumber(std::string_view text, const runtime::RegionalSettings& settings);

}  // namespace velmoric::workbook
