/*
 * Converts between Variant values and numbers, currency amounts, dates and text, under the current
 * regional settings. Text is read once into an exact Decimal by ParseDecimal, then turned into a
 * double through ParseCNumber or into a Currency by exact digit work, so currency amounts never
 * pass through binary rounding. Non-text values reach numbers through NumberOf, which the integer,
 * double, currency and date conversions share. The C-named conversions raise platform errors,
 * while the Try readers return nothing; OnOverflow carries that choice down into the "&H"/"&O"
 * reader. Val is a separate reader that always uses "." and ignores the regional settings.
 */
#include "runtime/Conversions.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "runtime/CNumbers.h"
#include "runtime/Error.h"
#include "runtime/FormatG15.h"
#include "runtime/Strings.h"

namespace velmoric::runtime {
namespace {

using Type = Variant::Type;

// A number read from text, exactly: (negative ? -1 : 1) * digits * 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;  // without leading zeros; empty means zero
  // Each digit read after the decimal separator lowers this by one, so "12.5" is digits "125" with
  // exponent -1.
  int64_t exponent = 0;
};

// Reports in width how many bytes the blank takes, because the no-break space is two bytes of
// UTF-8.
bool IsBlankChar(std::string_view text, std::size_t i, std::size_t& width) {
  const char c = text[i];
  if (c == ' ' || c == '\t') {
    width = 1;
    return true;
  }
  if (text.substr(i, 2) == "\xC2\xA0") {  // no-break space
    width = 2;
    return true;
  }
  return false;
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  std::size_t width = 0;
  while (i < text.size() && IsBlankChar(text, i, width)) i += width;
  return i;
}

bool StartsWithAt(std::string_view text, std::size_t i, std::string_view what) {
  // The empty check matters: an empty separator would match at every position and advance by zero,
  // so the parse loop would never end.
  return !what.empty() && text.substr(i, what.size()) == what;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// What a reader does with a "&H"/"&O" integer that does not fit 32 bits: the conversions raise error 6,
// the Try readers take the text as no number.
enum class OnOverflow { Raise, Reject };

// "&H..." or "&O..." at position i: the integer as the platform reads it (16 bits when the value fits in 16
// unsigned bits, else 32). Sets i behind the digits. Nothing when there is no such prefix; when the value
// does not fit 32 bits, error 6 or nothing (i unchanged) as onOverflow says.
std::optional<int32_t> ReadRadixInteger(std::string_view text, std::size_t& i, bool skipBlanks,
                                        OnOverflow onOverflow) {
  if (i >= text.size() || text[i] != '&') return std::nullopt;
  std::size_t k = i + 1;
  // The lenient reader skips blanks wherever they stand, between "&" and its letter too ("& H1F").
  while (skipBlanks && k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n')) ++k;
  if (k >= text.size()) return std::nullopt;
  // Setting bit 0x20 lowercases an ASCII letter, so "&H" and "&h" are read alike.
  const char kind = static_cast<char>(text[k] | 0x20);
  if (kind != 'h' && kind != 'o') return std::nullopt;
  const int radix = kind == 'h' ? 16 : 8;
  ++k;
  uint64_t value = 0;
  bool any = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (skipBlanks && (c == ' ' || c == '\t' || c == '\n')) continue;
    int digit = -1;
    if (IsDigit(c))
      digit = c - '0';
    else if (radix == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      digit = (c | 0x20) - 'a' + 10;
    // A digit outside the radix ends the number, e.g. "&O78" stops before the "8" and reads octal
    // 7.
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
    // Checked after every digit, so the value never exceeds 0xFFFFFFFF * 16 + 15 and the 64-bit
    // accumulator cannot wrap.
    if (value > 0xFFFFFFFFull) {
      if (onOverflow == OnOverflow::Reject) return std::nullopt;
      Raise(ErrorNumber::Overflow);
    }
    any = true;
  }
  i = k;
  // "&H" with no digits reads as 0, with i already past the letter.
  if (!any) return 0;
  // "&HFFFF" is 65535, which fits 16 unsigned bits and becomes the int16 value -1; "&H10000" needs
  // 32 bits and stays 65536; "&HFFFFFFFF" becomes the int32 value -1.
  if (value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

Decimal DecimalFromInteger(int64_t value) {
  Decimal d;
  d.negative = value < 0;
  // Negating in unsigned arithmetic keeps the smallest int64 from overflowing.
  const uint64_t magnitude = d.negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  if (magnitude != 0) d.digits = std::to_string(magnitude);
  return d;
}

void AppendDigit(Decimal& d, char c, bool fraction) {
  // Leading zeros are dropped but still move the exponent in the fraction: "0.05" gives digits "5"
  // and exponent -2.
  if (!(d.digits.empty() && c == '0')) d.digits += c;
  if (fraction) --d.exponent;
}

// A whole text as a number under the regional settings; nothing when it is not one.
std::optional<Decimal> ParseDecimal(std::string_view text, const RegionalSettings& settings,
                                    OnOverflow onOverflow) {
  std::size_t i = SkipBlanks(text, 0);
  Decimal d;
  // With Reject, an overflowing "&H" value gives nothing here and i stays on "&", so the decimal
  // branch finds no digit and the whole text is rejected.
  if (auto radix = ReadRadixInteger(text, i, false, onOverflow)) {
    d = DecimalFromInteger(*radix);
  } else {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    bool anyDigit = false;
    bool fraction = false;
    std::size_t width = 0;
    while (i < text.size()) {
      if (IsDigit(text[i])) {
        AppendDigit(d, text[i++], fraction);
        anyDigit = true;
      } else if (!fraction && StartsWithAt(text, i, settings.decimalSeparator)) {
        fraction = true;
        i += settings.decimalSeparator.size();
      } else if (!fraction && anyDigit && StartsWithAt(text, i, settings.groupSeparator)) {
        i += settings.groupSeparator.size();
      } else if (!fraction && anyDigit && settings.groupSeparator == " " && IsBlankChar(text, i, width) &&
                 i + width < text.size() && IsDigit(text[i + width])) {
        i += width;  // a space group separator may also be written as a no-break space
      } else {
        break;
      }
    }
    if (!anyDigit) return std::nullopt;
    // Both E and D introduce an exponent, e.g. "1.5D3" is 1500.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
      std::size_t k = i + 1;
      bool negativeExponent = false;
      if (k < text.size() && (text[k] == '+' || text[k] == '-')) negativeExponent = text[k++] == '-';
      int64_t exponent = 0;
      const std::size_t firstDigit = k;
      while (k < text.size() && IsDigit(text[k])) {
        // Exponent digits past 100000 are read but no longer accumulated, so a huge exponent
        // cannot overflow and is still far beyond any double or currency range.
        if (exponent < 100000) exponent = exponent * 10 + (text[k] - '0');
        ++k;
      }
      // A marker without digits, as in "1e" or "1e+", makes the whole text no number.
      if (k == firstDigit) return std::nullopt;
      d.exponent += negativeExponent ? -exponent : exponent;
      i = k;
    }
  }
  // Blanks after the number are allowed; anything else left over rejects the text.
  i = SkipBlanks(text, i);
  if (i != text.size()) return std::nullopt;
  return d;
}

double DecimalToDouble(const Decimal& d) {
  // An empty digit string is zero, so "-0" gives +0.0.
  if (d.digits.empty()) return 0.0;
  // Builds C-form text from the exact parts, e.g. digits "125", exponent -1 gives "125e-1".
  const std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  return ParseCNumber(text).value_or(0.0);  // the text is always one
}

// Exact conversion with half-to-even rounding at the fourth decimal; nothing when out of range.
std::optional<Currency> DecimalToCurrency(const Decimal& d) {
  if (d.digits.empty()) return Currency();
  // Raw counts ten-thousandths, so the decimal point moves four places right.
  const int64_t shift = d.exponent + 4;  // raw = digits * 10^shift
  std::string whole = d.digits;
  std::string dropped;
  if (shift >= 0) {
    if (shift > 19) return std::nullopt;
    whole.append(static_cast<std::size_t>(shift), '0');
  } else {
    const auto cut = static_cast<std::size_t>(-shift);
    // When every digit is dropped: "0.00005" has shift -1, whole "5" moves entirely to dropped,
    // raw stays 0 and the exact half rounds to even 0.
    if (cut >= whole.size()) {
      dropped = std::string(cut - whole.size(), '0') + whole;
      whole.clear();
    } else {
      dropped = whole.substr(whole.size() - cut);
      whole.resize(whole.size() - cut);
    }
  }
  // At most 19 digits plus one for rounding stay below 2^64, so 64 unsigned bits hold raw exactly.
  if (whole.size() > 19) return std::nullopt;
  uint64_t raw = 0;
  for (char c : whole) raw = raw * 10 + static_cast<unsigned>(c - '0');
  if (!dropped.empty()) {
    const bool aboveHalf =
        dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
    const bool exactlyHalf = dropped[0] == '5' && !aboveHalf;
    if (aboveHalf || (exactlyHalf && raw % 2 == 1)) ++raw;
  }
  constexpr uint64_t kMagnitudeOfMinimum = uint64_t{1} << 63;
  // The negative side reaches one further, to -2^63.
  const uint64_t limit = d.negative ? kMagnitudeOfMinimum : kMagnitudeOfMinimum - 1;
  if (raw > limit) return std::nullopt;
  // -2^63 has no positive twin: negate in unsigned arithmetic, where it wraps to itself.
  const int64_t value = d.negative ? static_cast<int64_t>(~raw + 1) : static_cast<int64_t>(raw);
  return Currency::FromRaw(value);
}

[[noreturn]] void RaiseNull() {
  Raise(ErrorNumber::InvalidUseOfNull);
}

std::optional<double> ParseNumber(std::string_view text, const RegionalSettings& settings,
                                  OnOverflow onOverflow) {
  auto decimal = ParseDecimal(text, settings, onOverflow);
  if (!decimal) return std::nullopt;
  const double value = DecimalToDouble(*decimal);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double NumberOf(const Variant& value) {
  // True counts as -1 and a date as its serial number.
  switch (value.type()) {
    case Type::Empty:
      return 0;
    case Type::Null:
      RaiseNull();
    case Type::Boolean:
      return value.AsBool() ? -1 : 0;
    case Type::Integer:
      return value.AsInteger();
    case Type::Long:
      return value.AsLong();
    case Type::Double:
      return value.AsDouble();
    case Type::Currency:
      return value.AsCurrency().ToDouble();
    case Type::Date:
      return value.AsDate().serial;
    case Type::String: {
      // Text is read under Regional(); an "&H" value too large for 32 bits raises error 6 before
      // the type-mismatch check.
      auto number = ParseNumber(value.AsString(), Regional(), OnOverflow::Raise);
      if (!number) Raise(ErrorNumber::TypeMismatch);
      return *number;
    }
    case Type::Object:
      Raise(ErrorNumber::TypeMismatch);
  }
  // Reached only for a type value the switch does not list.
  Raise(ErrorNumber::TypeMismatch);
}

int64_t RoundedWhole(const Variant& value) {
  // Currency is rounded exactly on its raw value: raw 25000 (2.5) keeps the even 2, raw -35000
  // (-3.5) becomes -4, because C++ division truncates toward zero and the odd whole is moved away
  // from zero.
  if (value.type() == Type::Currency) {
    const int64_t raw = value.AsCurrency().Raw();
    int64_t whole = raw / Currency::kScale;
    const int64_t rest = raw % Currency::kScale;
    const int64_t twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > Currency::kScale || (twice == Currency::kScale && whole % 2 != 0)) whole += raw < 0 ? -1 : 1;
    return whole;
  }
  // nearbyint uses the current rounding mode, which by default rounds ties to even.
  const double rounded = std::nearbyint(NumberOf(value));
  // The bound lies below 2^63 so the cast is defined; NaN fails both comparisons and raises
  // overflow.
  if (!(rounded > -9.2e18 && rounded < 9.2e18)) Raise(ErrorNumber::Overflow);
  return static_cast<int64_t>(rounded);
}

std::string TwoDigits(int32_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  return static_cast<int32_t>(SerialFromCivil(year, month + 1, 1) - SerialFromCivil(year, month, 1));
}

// Splits a text into runs of digits separated by single separator characters; nothing on anything else.
std::optional<std::vector<int32_t>> DigitGroups(std::string_view text, std::string_view separators) {
  // Each group holds at most six digits; a seventh digit, an empty group or a leading or trailing
  // separator gives nothing, e.g. "2024-03-07" with "/-." gives {2024, 3, 7}.
  std::vector<int32_t> groups;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    int64_t value = 0;
    while (i < text.size() && IsDigit(text[i]) && i - start < 6) value = value * 10 + (text[i++] - '0');
    if (i == start || (i < text.size() && IsDigit(text[i]))) return std::nullopt;
    groups.push_back(static_cast<int32_t>(value));
    if (i == text.size()) return groups;
    // Each character of separators counts on its own, so a two-character date separator acts as
    // two single separators.
    if (separators.find(text[i]) == std::string_view::npos) return std::nullopt;
    ++i;
  }
}

}  // namespace

std::optional<double> TryParseNumber(std::string_view text, const RegionalSettings& settings) {
  return ParseNumber(text, settings, OnOverflow::Reject);
}

std::optional<Currency> TryParseCurrency(std::string_view text, const RegionalSettings& settings) {
  auto decimal = ParseDecimal(text, settings, OnOverflow::Reject);
  if (!decimal) return std::nullopt;
  return DecimalToCurrency(*decimal);
}

std::optional<Date> TryParseDate(std::string_view text, const RegionalSettings& settings) {
  const std::string trimmed = Trim(std::string(text));
  std::string_view datePart = trimmed;
  std::string_view timePart;
  // Only the first blank splits the text; everything after it must be a time.
  if (const auto blank = datePart.find(' '); blank != std::string_view::npos) {
    timePart = datePart.substr(blank + 1);
    datePart = datePart.substr(0, blank);
  }
  const std::string separators = settings.dateSeparator + "/-.";
  auto parts = DigitGroups(datePart, separators);
  if (!parts || parts->size() != 3) return std::nullopt;
  int32_t year = 0, month = 0, day = 0;
  // Four digits then a non-digit, as in "2024-03-07", puts the year first whatever the regional
  // order; a number such as "45000" fails earlier because it is one group, not three.
  const bool isoLike = datePart.size() >= 5 && IsDigit(datePart[3]) && IsDigit(datePart[2]) &&
                       IsDigit(datePart[1]) && IsDigit(datePart[0]) && !IsDigit(datePart[4]);
  if (isoLike || settings.dateOrder == DateOrder::YearMonthDay) {
    year = (*parts)[0], month = (*parts)[1], day = (*parts)[2];
  } else if (settings.dateOrder == DateOrder::MonthDayYear) {
    month = (*parts)[0], day = (*parts)[1], year = (*parts)[2];
  } else {
    day = (*parts)[0], month = (*parts)[1], year = (*parts)[2];
  }
  // Two-digit years: 29 becomes 2029, 30 becomes 1930; "0099" also counts as 99 and becomes 1999.
  if (year < 100) year += year < 30 ? 2000 : 1900;
  // A six-digit year group can reach 999999, hence the upper check.
  if (year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  double timeOfDay = 0;
  if (!timePart.empty()) {
    auto time = DigitGroups(timePart, ":");
    // Hours and minutes are required; seconds are optional, e.g. "12:00" is half a day.
    if (!time || time->size() < 2 || time->size() > 3) return std::nullopt;
    const int32_t h = (*time)[0], m = (*time)[1], s = time->size() == 3 ? (*time)[2] : 0;
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    timeOfDay = (h * 3600 + m * 60 + s) / 86400.0;
  }
  return FromDayAndTime(SerialFromCivil(year, month, day), timeOfDay);
}

std::string FormatDouble(double value, const std::string& decimalSeparator) {
  // Returning early keeps -0 from printing with a sign.
  if (value == 0) return "0";  // also for -0
  std::string text = FormatG15(value);
  if (const auto point = text.find('.'); point != std::string::npos) text.replace(point, 1, decimalSeparator);
  return text;
}

std::string FormatDate(Date date, const RegionalSettings& settings) {
  const CivilDate c = ToCivil(date);
  const std::string& sep = settings.dateSeparator;
  std::string text;
  switch (settings.dateOrder) {
    case DateOrder::DayMonthYear:
      text = TwoDigits(c.day) + sep + TwoDigits(c.month) + sep;
      break;
    case DateOrder::MonthDayYear:
      text = TwoDigits(c.month) + sep + TwoDigits(c.day) + sep;
      break;
    case DateOrder::YearMonthDay:
      break;
  }
  std::string year = std::to_string(c.year);
  // Years below 1000 are padded, e.g. 100 becomes "0100".
  year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
  text = settings.dateOrder == DateOrder::YearMonthDay
             ? year + sep + TwoDigits(c.month) + sep + TwoDigits(c.day)
             : text + year;
  const double fraction = TimeOfDay(date);
  // A date at midnight prints without a time.
  if (fraction > 0) {
    // A fraction that rounds to a full 86400 seconds prints as 00:00:00, and the date part above
    // is left as it is.
    const auto seconds = static_cast<int32_t>(std::nearbyint(fraction * 86400)) % 86400;
    text +=
        " " + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
  }
  return text;
}

std::string CStr(const Variant& value) {
  const RegionalSettings& settings = Regional();
  switch (value.type()) {
    case Type::Empty:
      return "";
    case Type::Null:
      RaiseNull();
    case Type::Boolean:
      return value.AsBool() ? "True" : "False";
    case Type::Integer:
      return std::to_string(value.AsInteger());
    case Type::Long:
      return std::to_string(value.AsLong());
    case Type::Double:
      return FormatDouble(value.AsDouble(), settings.decimalSeparator);
    case Type::Currency:
      return value.AsCurrency().ToText(settings.decimalSeparator);
    case Type::Date:
      return FormatDate(value.AsDate(), settings);
    case Type::String:
      return value.AsString();
    case Type::Object:
      Raise(ErrorNumber::TypeMismatch);
  }
  Raise(ErrorNumber::TypeMismatch);
}

bool CBool(const Variant& value) {
  if (value.type() == Type::String) {
    // Texts that are neither word go through NumberOf, so "0" is false and a non-number raises
    // type mismatch.
    const std::string word = LCase(Trim(value.AsString()));
    if (word == "true") return true;
    if (word == "false") return false;
  }
  return NumberOf(value) != 0;
}

int16_t CInt(const Variant& value) {
  // Rounding comes before the range check: 32767.5 rounds to the even 32768 and overflows, while
  // 32766.5 becomes 32766.
  const int64_t whole = RoundedWhole(value);
  if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max()) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<int16_t>(whole);
}

int32_t CLng(const Variant& value) {
  const int64_t whole = RoundedWhole(value);
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<int32_t>(whole);
}

double CDbl(const Variant& value) {
  return NumberOf(value);
}

Currency CCur(const Variant& value) {
  switch (value.type()) {
    case Type::Currency:
      return value.AsCurrency();
    case Type::Integer:
      return Currency::FromWhole(value.AsInteger());
    case Type::Long:
      return Currency::FromWhole(value.AsLong());
    case Type::String: {
      // Text is converted exactly without a double, and an out-of-range amount raises error 6
      // rather than 13.
      auto decimal = ParseDecimal(value.AsString(), Regional(), OnOverflow::Raise);
      if (!decimal) Raise(ErrorNumber::TypeMismatch);
      auto currency = DecimalToCurrency(*decimal);
      if (!currency) Raise(ErrorNumber::Overflow);
      return *currency;
    }
    default:
      // Double, Boolean, Date and Empty go through a double here; Null raises error 94 inside
      // NumberOf.
      return Currency::FromDouble(NumberOf(value));
  }
}

Date CDate(const Variant& value) {
  switch (value.type()) {
    case Type::Date:
      return value.AsDate();
    case Type::String: {
      auto date = TryParseDate(value.AsString(), Regional());
      if (!date) Raise(ErrorNumber::TypeMismatch);
      return *date;
    }
    default: {
      const double serial = NumberOf(value);
      // From 1 January 100 (-657434 and any time of that day) to 31 December 9999.
      if (!(serial > -657435.0 && serial < 2958466.0)) Raise(ErrorNumber::Overflow);
      return Date{serial};
    }
  }
}

double Val(std::string_view text) {
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  skip();
  // In this reader blanks inside "&H" are skipped, and an overflowing value raises error 6.
  if (auto radix = ReadRadixInteger(text, i, true, OnOverflow::Raise)) return *radix;
  std::string number;
  // The sign is taken only before the first digit; blanks and tabs are skipped between every
  // character, so "1 2 3" reads as 123.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool point = false;
  bool anyDigit = false;
  for (skip(); i < text.size(); ++i, skip()) {
    if (IsDigit(text[i])) {
      number += text[i];
      anyDigit = true;
    } else if (text[i] == '.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  // No digit at all, as in "abc" or ".", reads as 0.
  if (!anyDigit) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::string exponent = "e";
    ++i;
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    for (skip(); i < text.size() && IsDigit(text[i]); ++i, skip()) exponent += text[i];
    // A marker without exponent digits is dropped, so "12e" and "12e+" read as 12.
    if (exponent.size() > 1 && IsDigit(exponent.back())) number += exponent;
  }
  const double value = ParseCNumber(number).value_or(0.0);  // a sign, digits, at most one point, an exponent
  // An exponent too large gives an infinity from ParseCNumber and raises error 6; one too small
  // gives zero without an error.
  if (!std::isfinite(value)) Raise(ErrorNumber::Overflow);
  return value;
}

int16_t RoundToInteger(double value) {
  // Going through CInt gives the same half-to-even rounding and overflow error 6 as the Variant
  // conversion.
  return CInt(Variant(value));
}

int32_t RoundToLong(double value) {
  return CLng(Variant(value));
}

}  // namespace velmoric::runtime
