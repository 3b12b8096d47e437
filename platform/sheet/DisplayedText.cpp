/*
 * Turns a numeric cell value into the text its number format shows. FormatNumber splits the format
 * into sections and picks one by the value's sign. It hands that section to General, to the
 * regional short date when it has date letters, or to Section. Section copies literals and formats
 * the first run of digit placeholders through Digits, which rounds, pads, groups and sets the
 * decimal mark. A minus is added afterwards only when the first section serves a negative value.
 */
#include "sheet/DisplayedText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/CNumbers.h"
#include "runtime/DateTime.h"

namespace velmoric::workbook {

namespace {

// The format's sections, split at the semicolons outside quotes and brackets.
std::vector<std::string> Sections(const std::string& format) {
  std::vector<std::string> sections(1);
  bool quoted = false;
  bool bracket = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A backslash outside quotes carries the next character with it, so an escaped ';' does not
    // split and an escaped '"' does not start a quote.
    if (c == '\\' && !quoted && i + 1 < format.size()) {
      sections.back() += format.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '[') bracket = true;
    if (!quoted && c == ']') bracket = false;
    // Example: "#,##0.00_);[Red](#,##0.00)" gives "#,##0.00_)" and "[Red](#,##0.00)". There is
    // always at least one section, and it is empty for an empty format.
    if (c == ';' && !quoted && !bracket) {
      sections.emplace_back();
    } else {
      sections.back() += c;
    }
  }
  return sections;
}

bool IsGeneral(const std::string& section) {
  std::string lower;
  for (const char c : section) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.empty() || lower == "general" || lower == "@";
}

bool HasDateLetters(const std::string& section) {
  bool quoted = false;
  bool bracket = false;
  for (const char c : section) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '[') bracket = true;
    if (!quoted && c == ']') bracket = false;
    // Letters inside brackets, such as the d in "[Red]", and letters inside quotes are not date
    // letters.
    if (!quoted && !bracket && std::string("dmyhsDMYHS").find(c) != std::string::npos) return true;
  }
  return false;
}

std::string WithDecimalMark(std::string text, const runtime::RegionalSettings& regional) {
  const auto point = text.find('.');
  if (point != std::string::npos) text.replace(point, 1, regional.decimalSeparator);
  return text;
}

// The spreadsheet's General: whole numbers as they are, others with up to 10 significant digits.
std::string General(double value, const runtime::RegionalSettings& regional) {
  // Whole numbers below 1e11 print with no decimals, so 12 shows as "12". Anything else, such as
  // 2.5 or 1e12, goes through FormatCGeneral with 10 significant digits.
  if (value == std::floor(value) && std::abs(value) < 1e11)
    return WithDecimalMark(runtime::FormatCFixed(value, 0), regional);
  return WithDecimalMark(runtime::FormatCGeneral(value, 10), regional);
}

std::string Grouped(const std::string& digits, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits left, except the
    // first: "1234567" becomes "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// The number as one run of digit placeholders shows it: decimals after the point, grouping when a comma
// stands among the placeholders before it, at least as many integer digits as zeros there.
std::string Digits(double magnitude, const std::string& placeholders,
                   const runtime::RegionalSettings& regional) {
  const auto point = placeholders.find('.');
  const std::string integer = placeholders.substr(0, point);
  int decimals = 0;
  if (point != std::string::npos) {
    for (const char c : placeholders.substr(point + 1)) decimals += (c == '0' || c == '#') ? 1 : 0;
  }
  std::size_t least = 0;
  for (const char c : integer) least += c == '0' ? 1 : 0;
  // Halves round away from zero, on the number's 15 significant digits (1.005 shows as 1.01).
  const std::string significant = runtime::FormatCGeneral(magnitude * std::pow(10.0, decimals), 15);
  // Example: 1.005 * 100 is 100.49999999999999 in binary. At 15 significant digits it reads
  // "100.5", which std::round takes to 101, and dividing gives 1.01.
  const double rounded =
      std::round(runtime::ParseCNumber(significant).value_or(magnitude)) / std::pow(10.0, decimals);
  std::string text = runtime::FormatCFixed(rounded, decimals);
  const auto dot = text.find('.');
  std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // With no required integer zero, a zero whole part disappears: 0.5 under "#.00" shows ".50".
  if (whole == "0" && least == 0) whole.clear();
  while (whole.size() < least) whole.insert(whole.begin(), '0');
  // Example: 1234.5 under "#,##0.00" has 2 decimals and 1 required zero. The text "1234.50" splits
  // into whole and fraction, and the whole part is grouped to "1,234".
  if (integer.find(',') != std::string::npos) whole = Grouped(whole, regional.groupSeparator);
  return decimals > 0 ? whole + regional.decimalSeparator + fraction : whole;
}

DisplayedNumber Section(double magnitude, const std::string& section,
                        const runtime::RegionalSettings& regional) {
  DisplayedNumber shown;
  // The value is scaled once, however many '%' the section holds; each '%' is then copied as a
  // literal.
  if (section.find('%') != std::string::npos) magnitude *= 100;
  bool digitsDone = false;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '[') {
      const auto end = section.find(']', i);
      if (end == std::string::npos) break;
      // Only the exact, case-sensitive "[Red]" sets red. Other bracketed codes are dropped, and an
      // unclosed bracket ends the section.
      if (section.compare(i, end - i + 1, "[Red]") == 0) shown.red = true;
      i = end;
    } else if (c == '"') {
      const auto end = section.find('"', i + 1);
      shown.text += section.substr(i + 1, (end == std::string::npos ? section.size() : end) - i - 1);
      i = end == std::string::npos ? section.size() : end;
    } else if (c == '\\' || c == '_' || c == '*') {
      if (c == '\\' && i + 1 < section.size()) shown.text += section[i + 1];
      if (c == '_') shown.text += ' ';
      ++i;
    } else if (c == '0' || c == '#' || c == '?' || ((c == ',' || c == '.') && !digitsDone)) {
      std::size_t end = i;
      while (end < section.size() && std::string("0#?,.").find(section[end]) != std::string::npos) ++end;
      // Only the first run of placeholders shows the number. Later runs are consumed and show
      // nothing, and a ',' or '.' after the first run is a literal.
      if (!digitsDone) shown.text += Digits(magnitude, section.substr(i, end - i), regional);
      digitsDone = true;
      i = end - 1;
    } else {
      shown.text += c;
    }
  }
  return shown;
}

}  // namespace

std::string ShortDate(double serial, const runtime::RegionalSettings& regional) {
  const runtime::CivilDate date = runtime::ToCivil(runtime::Date{serial});
  char day[16], month[16], year[16];
  std::snprintf(day, sizeof day, "%02d", date.day);
  std::snprintf(month, sizeof month, "%02d", date.month);
  std::snprintf(year, sizeof year, "%04d", date.year);
  const std::string& s = regional.dateSeparator;
  switch (regional.dateOrder) {
    case runtime::DateOrder::MonthDayYear:
      return month + s + day + s + year;
    case runtime::DateOrder::YearMonthDay:
      return year + s + month + s + day;
    default:
      return day + s + month + s + year;
  }
}

DisplayedNumber FormatNumber(double value, const std::string& format,
                             const runtime::RegionalSettings& regional) {
  const std::vector<std::string> sections = Sections(format);
  std::size_t which = 0;
  // A zero with two sections uses the first one. A negative with only one section also uses the
  // first one and gets its minus below.
  if (value < 0 && sections.size() > 1) which = 1;
  if (value == 0 && sections.size() > 2) which = 2;
  const std::string& section = sections[which];
  if (IsGeneral(section)) return {General(value, regional), false};
  if (HasDateLetters(section)) return {ShortDate(value, regional), false};
  DisplayedNumber shown = Section(std::abs(value), section, regional);
  // The minus is added only when the first section serves a negative value and a digit 1 to 9
  // shows, so -0.001 under "0.00" shows "0.00". A negative section gets no minus; its own
  // literals, such as parentheses, mark the sign.
  if (value < 0 && which == 0 && shown.text.find_first_of("123456789") != std::string::npos)
    shown.text.insert(0, "-");
  return shown;
}

double CellNumber(const runtime::Variant& value) {
  // A currency gives its amount and a date its serial; every other type goes through AsDouble.
  switch (value.type()) {
    case runtime::Variant::Type::Integer:
      return value.AsInteger();
    case runtime::Variant::Type::Long:
      return value.AsLong();
    case runtime::Variant::Type::Currency:
      return value.AsCurrency().ToDouble();
    case runtime::Variant::Type::Date:
      return value.AsDate().serial;
    default:
      return value.AsDouble();
  }
}

}  // namespace velmoric::workbook
