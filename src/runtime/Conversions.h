#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Currency.h"
#include "runtime/DateTime.h"
#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace velmoric::runtime {

// The platform's conversions. Texts are read under the current regional settings (Regional()): blanks around
// the number, a leading sign, group separators in the whole part, the decimal separator, an exponent with E
// or D, or an "&H"/"&O" integer. A value that is not a number is error 13 (type mismatch); a number out of
// the target's range is error 6 (overflow); Null is error 94. Rounding to whole numbers is half to even.
std::string CStr(const Variant& value);
bool CBool(const Variant& value);  // texts: "True"/"False" in any case, or a number (non-zero is true)
int16_t CInt(const Variant& value);
int32_t CLng(const Variant& value);
double CDbl(const Variant& value);
Currency CCur(const Variant& value);
Date CDate(const Variant& value);  // texts: a date in the regional order, or yyyy-mm-dd; numbers: the serial

// The lenient number reader: spaces, tabs and line feeds are ignored wherever they stand; an optional sign,
// digits, one "." and an exponent introduced by E or D are read up to the first other character; a text that
// starts with "&H" or "&O" is a hexadecimal or octal integer of 16 bits, or 32 when its value needs more;
// a text without a leading number reads as 0. A comma is never a decimal separator. Error 6 when the number
// does not fit a double (or the hexadecimal value 32 bits).
double Val(std::string_view text);

// Round half to even into 16 or 32 bits; error 6 out of range.
int16_t RoundToInteger(double value);
int32_t RoundToLong(double value);

// A number as the platform writes it: at most 15 significant digits, the given decimal separator.
std::string FormatDouble(double value, const std::string& decimalSeparator);

// A date as text with the regional date order and separator, two-digit day and month, four-digit year;
// a time of day is added as " HH:MM:SS" when there is one.
std::string FormatDate(Date date, const RegionalSettings& settings);

// Reading that does not raise: nothing when the text is not a number or not a date.
std::optional<double> TryParseNumber(std::string_view text, const RegionalSettings& settings);
std::optional<Currency> TryParseCurrency(std::string_view text, const RegionalSettings& settings);
std::optional<Date> TryParseDate(std::string_view text, const RegionalSettings& settings);

}  // namespace velmoric::runtime
