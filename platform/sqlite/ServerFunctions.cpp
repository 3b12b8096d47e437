/*
 * Rewrites calls of SQL Server functions as SQLite expression text, from arguments that are
 * already SQLite text. TranslateFunction dispatches on the upper-case name to helpers that only
 * concatenate strings; the date helpers rest on strftime, the date and datetime modifiers and
 * julianday. A wrong argument count, an unknown date part or an unsupported CONVERT style raises
 * DialectError. IsTranslatedFunction and RefuseUntranslatedFunction only search fixed name lists,
 * so a caller can decide whether to translate a call and, if not, whether to refuse it before
 * SQLite sees it.
 */
#include "sqlite/ServerFunctions.h"

#include <array>
#include <utility>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlite {

using sqlfront::DialectError;
using sqlfront::UpperAscii;
namespace {

// The names IsTranslatedFunction accepts; each is handled by a branch of TranslateFunction.
constexpr std::string_view kTranslated[] = {"CAST",    "CONVERT", "LEN",   "LEFT", "RIGHT",   "CHARINDEX",
                                            "GETDATE", "YEAR",    "MONTH", "DAY",  "DATEADD", "DATEDIFF"};

// SQL Server's functions that SQLite does not have and that are not translated.
constexpr std::string_view kUntranslated[] = {
    "DATENAME",   "FORMAT",        "STUFF",       "PATINDEX",   "ISDATE",      "ISNUMERIC",
    "EOMONTH",    "DATEFROMPARTS", "SYSDATETIME", "GETUTCDATE", "TRY_CONVERT", "TRY_CAST",
    "TRY_PARSE",  "PARSE",         "SPACE",       "REPLICATE",  "STR",         "NEWID",
    "DATALENGTH", "CHOOSE",        "SQUARE",      "DIFFERENCE"};

// No apostrophes are doubled; every caller in this file passes a fixed format string that holds
// none.
std::string Quote(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// For least 2 and most 3 the message reads "CHARINDEX takes 2 or 3 arguments."; for GETDATE,
// "GETDATE takes 0 arguments."
void NeedArguments(std::string_view name, const std::vector<std::string>& args, std::size_t least,
                   std::size_t most) {
  if (args.size() < least || args.size() > most) {
    throw DialectError(
        std::string(name) + " takes " +
        (least == most ? std::to_string(least) : std::to_string(least) + " or " + std::to_string(most)) +
        " arguments.");
  }
}

// The first word of a type as written ("varchar(10)" -> "VARCHAR").
std::string TypeWord(const std::string& type) {
  // Stops at the first parenthesis or blank, so "numeric(10, 2)" gives "NUMERIC" and an empty type
  // gives "".
  std::string word;
  for (char c : type) {
    if (c == '(' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    word += c;
  }
  return UpperAscii(word);
}

// DATE and the datetime types get SQLite's date functions because CAST to such a name applies
// numeric affinity, which would turn '2024-01-15' into 2024. Other types pass through as written,
// e.g. CAST(v AS varchar(10)).
std::string Cast(const std::string& type, const std::string& value) {
  const std::string word = TypeWord(type);
  if (word == "DATE") return "date(" + value + ")";
  if (word == "DATETIME" || word == "DATETIME2" || word == "SMALLDATETIME") return "datetime(" + value + ")";
  return "CAST(" + value + " AS " + type + ")";
}

std::string Convert(const std::string& type, const std::vector<std::string>& args) {
  NeedArguments("CONVERT", args, 1, 2);
  // Without a style, CONVERT is the same as CAST.
  if (args.size() == 1) return Cast(type, args[0]);
  const std::string word = TypeWord(type);
  // Style code to strftime format; style 104 on '2024-01-15' gives '15.01.2024'.
  static const std::array<std::pair<std::string_view, std::string_view>, 6> styles = {
      {{"23", "%Y-%m-%d"},
       {"101", "%m/%d/%Y"},
       {"103", "%d/%m/%Y"},
       {"104", "%d.%m.%Y"},
       {"112", "%Y%m%d"},
       {"120", "%Y-%m-%d %H:%M:%S"}}};
  // Only a text target takes a style, and the style must be written exactly as one of the codes;
  // CONVERT(DATE, d, 23) or a style of '023' reaches the error.
  const bool text = word == "VARCHAR" || word == "NVARCHAR" || word == "CHAR" || word == "NCHAR";
  for (const auto& [style, format] : styles) {
    if (text && args[1] == style) return "strftime(" + Quote(format) + ", " + args[0] + ")";
  }
  throw DialectError(
      "CONVERT(" + type + ", ..., " + args[1] +
      ") is not translated: give a text type and one of the styles 23, 101, 103, 104, 112, 120.");
}

// strftime gives zero-padded text such as '01', which the cast makes the number 1; a value
// strftime cannot read gives NULL.
std::string PartOf(std::string_view format, const std::string& date) {
  return "CAST(strftime(" + Quote(format) + ", " + date + ") AS INTEGER)";
}

enum class Unit { Year, Quarter, Month, Week, Day, Hour, Minute, Second };

// Compares the upper-cased part with each spelling: "mm" is Month, "n" Minute; anything else
// raises DialectError naming the calling function.
Unit UnitOf(std::string_view function, const std::string& part) {
  static const std::array<std::pair<Unit, std::array<std::string_view, 3>>, 8> names = {{
      {Unit::Year, {"YEAR", "YY", "YYYY"}},
      {Unit::Quarter, {"QUARTER", "QQ", "Q"}},
      {Unit::Month, {"MONTH", "MM", "M"}},
      {Unit::Week, {"WEEK", "WK", "WW"}},
      {Unit::Day, {"DAY", "DD", "D"}},
      {Unit::Hour, {"HOUR", "HH", "HH"}},
      {Unit::Minute, {"MINUTE", "MI", "N"}},
      {Unit::Second, {"SECOND", "SS", "S"}},
  }};
  const std::string upper = UpperAscii(part);
  for (const auto& [unit, spellings] : names) {
    for (std::string_view spelling : spellings) {
      if (upper == spelling) return unit;
    }
  }
  throw DialectError(std::string(function) + "(" + part + ", ...) is not translated.");
}

// Months added as SQL Server adds them: a day past the end of the month it lands in becomes that month's last
// day (31 January + 1 month is 29 February 2024), and the time of day stays.
std::string AddMonths(const std::string& months, const std::string& date) {
  // Traced with '2024-01-31 10:00:00' and 1: start is 2024-02-01, lastDay 29, the day 31 is cut to
  // 29, and '28 days' on from the first plus the time gives '2024-02-29 10:00:00'. A plain '+1
  // months' would let SQLite roll over into March.
  const std::string start = date + ", 'start of month', (" + months + ") || ' months'";
  const std::string lastDay = "CAST(strftime('%d', " + start + ", '+1 months', '-1 days') AS INTEGER)";
  return "datetime(date(" + start + ", (min(" + PartOf("%d", date) + ", " + lastDay +
         ") - 1) || ' days') || ' ' || time(" + date + "))";
}

std::string DateAdd(const std::string& part, const std::vector<std::string>& args) {
  NeedArguments("DATEADD", args, 2, 2);
  // The count is made whole, so a count of 2.7 adds 2.
  const std::string n = "CAST(" + args[0] + " AS INTEGER)";
  const std::string& date = args[1];
  // The count stays in parentheses so that "n * 7" and a negative n, written as '-3 days', reach
  // SQLite intact.
  const auto add = [&](const std::string& count, std::string_view unit) {
    return "datetime(" + date + ", (" + count + ") || ' " + std::string(unit) + "')";
  };
  switch (UnitOf("DATEADD", part)) {
    case Unit::Year:
      // Years and quarters go through AddMonths as 12 and 3 months, so 29 February 2024 plus one
      // year becomes 28 February 2025.
      return AddMonths(n + " * 12", date);
    case Unit::Quarter:
      return AddMonths(n + " * 3", date);
    case Unit::Month:
      return AddMonths(n, date);
    case Unit::Week:
      return add(n + " * 7", "days");
    case Unit::Day:
      return add(n, "days");
    case Unit::Hour:
      return add(n, "hours");
    case Unit::Minute:
      return add(n, "minutes");
    case Unit::Second:
      return add(n, "seconds");
  }
  return "";
}

// The number of boundaries of the part passed from a to b, as SQL Server counts them.
std::string DateDiff(const std::string& part, const std::vector<std::string>& args) {
  NeedArguments("DATEDIFF", args, 2, 2);
  const std::string& a = args[0];
  const std::string& b = args[1];
  // Only the year numbers are compared: from '2023-12-31' to '2024-01-01' counts 1.
  const std::string years = "(" + PartOf("%Y", b) + " - " + PartOf("%Y", a) + ")";
  const std::string months = "(" + PartOf("%m", b) + " - " + PartOf("%m", a) + ")";
  // Both ends are cut down to the unit by strftime before their julianday difference is scaled to
  // the unit; round keeps a difference such as 0.9999 hours from casting to 0. From 08:59 to 09:01
  // the hours are 08:00 and 09:00, so 1.
  const auto truncated = [&](std::string_view format, std::string_view perDay) {
    return "CAST(round((julianday(strftime(" + Quote(format) + ", " + b + ")) - julianday(strftime(" +
           Quote(format) + ", " + a + "))) * " + std::string(perDay) + ") AS INTEGER)";
  };
  switch (UnitOf("DATEDIFF", part)) {
    case Unit::Year:
      return years;
    case Unit::Quarter:
      // (m + 2) / 3 is integer division, mapping months 1–3 to 1, 4–6 to 2 and so on; from
      // '2024-03-31' to '2024-04-01' gives 0 * 4 + 2 - 1 = 1.
      return "(" + years + " * 4 + ((" + PartOf("%m", b) + " + 2) / 3) - ((" + PartOf("%m", a) +
             " + 2) / 3))";
    case Unit::Month:
      return "(" + years + " * 12 + " + months + ")";
    case Unit::Day:
      return truncated("%Y-%m-%d", "1");
    case Unit::Hour:
      return truncated("%Y-%m-%d %H:00:00", "24");
    case Unit::Minute:
      return truncated("%Y-%m-%d %H:%M:00", "1440");
    case Unit::Second:
      return truncated("%Y-%m-%d %H:%M:%S", "86400");
    // Weeks are not counted and fall through to the error below.
    case Unit::Week:
      break;
  }
  throw DialectError("DATEDIFF(" + part + ", ...) is not translated.");
}

}  // namespace

// The comparison is exact, so the name must already be in upper case.
bool IsTranslatedFunction(std::string_view upperName) {
  for (std::string_view name : kTranslated) {
    if (name == upperName) return true;
  }
  return false;
}

// Names in neither list pass without a word, so SQLite's own functions reach SQLite unchanged.
void RefuseUntranslatedFunction(std::string_view upperName) {
  for (std::string_view name : kUntranslated) {
    if (name == upperName) {
      throw DialectError(
          "SQL Server's function " + std::string(name) +
          " is not translated for this database; translated are CAST, CONVERT, LEN, LEFT, RIGHT, "
          "CHARINDEX, GETDATE, YEAR, MONTH, DAY, DATEADD, DATEDIFF, DATEPART and ISNULL.");
    }
  }
}

std::string TranslateFunction(std::string_view upperName, const std::string& typeOrPart,
                              const std::vector<std::string>& args) {
  if (upperName == "CAST") return Cast(typeOrPart, args.at(0));
  if (upperName == "CONVERT") return Convert(typeOrPart, args);
  if (upperName == "DATEADD") return DateAdd(typeOrPart, args);
  if (upperName == "DATEDIFF") return DateDiff(typeOrPart, args);
  if (upperName == "GETDATE") {
    NeedArguments(upperName, args, 0, 0);
    // The 'localtime' modifier gives the machine's local clock; 'now' alone would be UTC.
    return "datetime('now', 'localtime')";
  }
  if (upperName == "YEAR" || upperName == "MONTH" || upperName == "DAY") {
    NeedArguments(upperName, args, 1, 1);
    return PartOf(upperName == "YEAR" ? "%Y" : upperName == "MONTH" ? "%m" : "%d", args[0]);
  }
  if (upperName == "LEN") {
    NeedArguments(upperName, args, 1, 1);
    // Only trailing blanks are dropped: LEN('ab  ') is 2, while leading blanks count.
    return "length(rtrim(" + args[0] + "))";
  }
  if (upperName == "LEFT") {
    NeedArguments(upperName, args, 2, 2);
    return "substr(" + args[0] + ", 1, " + args[1] + ")";
  }
  if (upperName == "RIGHT") {
    NeedArguments(upperName, args, 2, 2);
    // A negative substr start counts from the end, so RIGHT('abcdef', 2) is 'ef'; 0 gives '' and a
    // negative n matches neither branch and yields NULL.
    return "CASE WHEN (" + args[1] + ") > 0 THEN substr(" + args[0] + ", -(" + args[1] + ")) WHEN (" +
           args[1] + ") = 0 THEN '' END";
  }
  if (upperName == "CHARINDEX") {
    NeedArguments(upperName, args, 2, 3);
    // Both sides go through lower, which folds ASCII letters only, so the match ignores their
    // case.
    const std::string find = "lower(" + args[0] + ")";
    if (args.size() == 2) return "instr(lower(" + args[1] + "), " + find + ")";
    // A start below 1 counts as 1. Traced: CHARINDEX('b', 'abcb', 3) searches 'cb', finds 2 and
    // returns 2 + 3 - 1 = 4; a miss stays 0 through the CASE rather than becoming start - 1.
    const std::string start = "max(" + args[2] + ", 1)";
    const std::string found = "instr(lower(substr(" + args[1] + ", " + start + ")), " + find + ")";
    return "CASE WHEN " + found + " > 0 THEN " + found + " + " + start + " - 1 ELSE 0 END";
  }
  // Reached by any name that none of the branches above handles.
  throw DialectError("The function " + std::string(upperName) + " is not translated.");
}

}  // namespace velmoric::sqlite
