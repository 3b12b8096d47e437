/*
 * Converts the text side of a comparison between a number and a text to the number's type, and
 * fails the same way SQL Server does when the text does not convert. There are two entry points.
 * Comparand serves as the SQLite scalar function, and ComparedText does the same for values
 * compared in C++. Both pick ToInt or ToFloat by the other side's type, and every other type
 * leaves the text as it is. Both helpers trim only the space character, so a tab or newline around
 * the digits makes the conversion fail.
 */
#include "sqlite/TextComparand.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/CNumbers.h"

namespace velmoric::sqlite {

using resultset::SqlValue;
namespace {

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot be npos here, because a non-space was found; "  12 " becomes "12".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

int64_t ToInt(std::string_view text) {
  const std::string_view number = TrimSpaces(text);
  std::size_t at = 0;
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) ++at;
  // Everything after an optional sign must be digits: "12a" stops at index 2 of 3 and fails. An
  // empty text gives 0 == 0 and passes on to the next check.
  if (SkipDigits(number, at) != number.size()) {
    throw ConversionError("Conversion failed when converting the varchar value " + Quoted(text) +
                          " to data type int.");
  }
  // This covers "" (0 == 0) and "+" or "-" alone (1 == 1).
  if (at == number.size()) return 0;  // empty, blank or a sign alone
  // from_chars takes a "-" but not a "+".
  const std::string_view digits = number[0] == '+' ? number.substr(1) : number;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports an error past int64, and the explicit bounds cut the result to int32, so
  // "2147483648" fails here while "-2147483648" passes.
  if (error != std::errc() || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    throw ConversionError("The conversion of the varchar value " + Quoted(text) +
                          " overflowed an int column.");
  }
  return value;
}

double ToFloat(std::string_view text) {
  const std::string_view number = TrimSpaces(text);
  if (number.empty()) return 0.0;
  // A sign, digits with one point and an exponent, as SQL Server reads a float; never the process's
  // decimal point.
  const std::optional<double> value = runtime::ParseCNumber(number);
  // A number too large for a double, such as "1e400", is not finite and fails like any unreadable
  // text.
  if (value && std::isfinite(*value)) return *value;
  throw ConversionError("Error converting data type varchar to float.");
}

void Comparand(sqlite3_context* context, int /*count*/, sqlite3_value** arguments) {
  // A non-text value, such as a number compared with a number, is returned unchanged.
  if (sqlite3_value_type(arguments[1]) != SQLITE_TEXT) {
    sqlite3_result_value(context, arguments[1]);
    return;
  }
  // The length is read after sqlite3_value_text, so it is the byte count of that UTF-8 text. The
  // text pointer can be null, which is why it falls back to "".
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
  const std::string_view text(bytes ? bytes : "",
                              static_cast<std::size_t>(sqlite3_value_bytes(arguments[1])));
  try {
    // The first argument's storage type decides the conversion; NULL, text and blob leave the text
    // unchanged.
    switch (sqlite3_value_type(arguments[0])) {
      case SQLITE_INTEGER:
        sqlite3_result_int64(context, ToInt(text));
        return;
      case SQLITE_FLOAT:
        sqlite3_result_double(context, ToFloat(text));
        return;
      default:
        sqlite3_result_value(context, arguments[1]);
        return;
    }
  } catch (const ConversionError& e) {
    // A length of -1 makes SQLite read the message up to its terminating NUL, so the statement
    // fails with SQL Server's wording.
    sqlite3_result_error(context, e.what(), -1);
  }
}

}  // namespace

SqlValue ComparedText(const SqlValue& other, std::string_view text) {
  if (std::holds_alternative<int64_t>(other)) return ToInt(text);
  if (std::holds_alternative<double>(other)) return ToFloat(text);
  return std::string(text);
}

// The function takes exactly 2 arguments. SQLITE_DETERMINISTIC lets SQLite treat calls with equal
// arguments as equal.
int RegisterComparandFunction(sqlite3* db) {
  return sqlite3_create_function_v2(db, std::string(sqlfront::kComparandFunction).c_str(), 2,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, Comparand,
                                    nullptr, nullptr, nullptr);
}

}  // namespace velmoric::sqlite
