#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as text in the one form that files, statements and drivers use: "." as the decimal point, no
// grouping. The C library's readers and printf take the decimal point from the process's locale, which a
// host program may set ("7.5" reads as 7 under de_DE); these never look at it, on any thread.
namespace velmoric::runtime {

// The whole text as a number: an optional sign, digits with at most one "." (at least one digit), and an
// optional exponent of E or e, an optional sign and digits. Nothing for any other text: no blanks, no
// hexadecimal, no "inf" or "nan". Rounded to the nearest double; past the largest double it gives an
// infinity and below the smallest a zero of the number's sign, as strtod does.
std::optional<double> ParseCNumber(std::string_view text);

// What printf's "%.{precision}G" writes in the C locale, and "%.{decimals}f".
std::string FormatCGeneral(double value, int precision);
std::string FormatCFixed(double value, int decimals);

}  // namespace velmoric::runtime
