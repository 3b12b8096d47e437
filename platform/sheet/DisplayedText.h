#pragma once

#include <string>

#include "runtime/Regional.h"
#include "runtime/Variant.h"

// The text a cell shows for a number under its number format, as the spreadsheet draws it under the user's
// regional settings: for printing the sheet without the spreadsheet.
//
// The formats understood are "General" (or none) and those built of sections separated by ";" (positive,
// negative, zero) with digit placeholders 0 and #, a thousands comma, a decimal point, a percent sign,
// colours in brackets ("[Red]"), "_x" (a space as wide as x), quoted or backslashed literals and other
// literal characters: the report's "#,##0.00_);[Red](#,##0.00)" and the like. A format with date or time
// letters shows the value's date in the regional short form.
namespace velmoric::workbook {

struct DisplayedNumber {
  std::string text;
  bool red = false;
};

DisplayedNumber FormatNumber(double value, const std::string& format,
                             const runtime::RegionalSettings& regional);

// A date serial as the regional short date ("31.03.2024" under Norwegian settings).
std::string ShortDate(double serial, const runtime::RegionalSettings& regional);

// The number a numeric cell value stands for: a date as its serial day number, a currency as its amount.
double CellNumber(const runtime::Variant& value);

}  // namespace velmoric::workbook
