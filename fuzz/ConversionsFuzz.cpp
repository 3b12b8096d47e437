// The runtime's conversions of a text. Whatever a text converts to comes back unchanged through its own text
// form (CStr): currency, 16- and 32-bit integers, Booleans and dates exactly (dates to the second they are
// written with), doubles to the 15 digits they are written with. A text that does not convert raises a
// runtime error and nothing else. The first 8 bytes also read as a double and as a currency's raw count,
// whose written forms read back the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "FuzzCheck.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"

namespace {

using namespace velmoric::runtime;
using velmoric::fuzz::Check;

// Runs a conversion that may refuse its input with a runtime error.
bool Converts(const std::function<void()>& conversion) {
  try {
    conversion();
    return true;
  } catch (const Error&) {
    return false;
  }
}

// The 15 digits of the largest doubles round up past the largest double, and such a text no longer reads as a
// number: those few values are left out of the round trips.
constexpr double kLargestReadBack = 1.79769313486231e308;

bool Near(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b));
}

void TextRoundTrips(const std::string& text) {
  const Variant value(text);
  Currency currency;
  if (Converts([&] { currency = CCur(value); }))
    Check(CCur(Variant(CStr(Variant(currency)))) == currency, "currency through its text", text);
  int16_t integer = 0;
  if (Converts([&] { integer = CInt(value); }))
    Check(CInt(Variant(CStr(Variant(integer)))) == integer, "integer through its text", text);
  int32_t whole = 0;
  if (Converts([&] { whole = CLng(value); }))
    Check(CLng(Variant(CStr(Variant(whole)))) == whole, "long through its text", text);
  bool flag = false;
  if (Converts([&] { flag = CBool(value); }))
    Check(CBool(Variant(CStr(Variant(flag)))) == flag, "Boolean through its text", text);
  double number = 0;
  if (Converts([&] { number = CDbl(value); }) && std::fabs(number) <= kLargestReadBack)
    Check(Near(CDbl(Variant(CStr(Variant(number)))), number), "double through its text", text);
  Date date;
  if (Converts([&] { date = CDate(value); })) {
    const Date back = CDate(Variant(CStr(Variant(date))));
    Check(std::fabs(back.serial - date.serial) < 1.0 / 86400, "date through its text", text);
  }
  Converts([&] { Val(text); });
}

void BinaryRoundTrips(const uint8_t* data, std::size_t size, const std::string& input) {
  if (size < 8) return;
  double number = 0;
  std::memcpy(&number, data, sizeof number);
  if (std::isfinite(number) && std::fabs(number) <= kLargestReadBack) {
    const std::string written = FormatDouble(number, Regional().decimalSeparator);
    const auto read = TryParseNumber(written, Regional());
    Check(read && Near(*read, number), "double written and read: " + written, input);
  }
  int64_t raw = 0;
  std::memcpy(&raw, data, sizeof raw);
  const Currency currency = Currency::FromRaw(raw);
  const std::string written = currency.ToText(Regional().decimalSeparator);
  const auto read = TryParseCurrency(written, Regional());
  Check(read && *read == currency, "currency written and read: " + written, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TextRoundTrips(text);
  BinaryRoundTrips(data, size, text);
  return 0;
}
