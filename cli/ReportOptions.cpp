/*
 * Checks the report settings a person gives and turns them into the report's "|"-separated
 * parameter string, or checks a parameter string given ready-made. ParamsOf is the entry point. A
 * given string only needs enough fields. Options first pass CheckSettingsTakeEffect, then
 * BuildParams, which checks each selection and single value, joins the 15 fields and makes sure
 * field 15 starts within the report's 16-bit position limit. ParamsField and GroupingField read
 * fields back out of either kind of string.
 */
#include "cli/ReportOptions.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Console.h"

namespace velmoric::cli {
namespace {

// Trims on std::isspace, so tabs and newlines go as well as spaces; the cast keeps bytes above 127
// from reaching isspace as negative values.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool IsWholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // After an optional sign, 1 to 18 digits: at most 999999999999999999, which still fits a signed
  // 64-bit integer; blanks inside ("1 2") fail the digit loop.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A range may leave one end open ("5..", "..9"), not both.
bool IsItem(std::string_view item) {
  // An empty item counts as valid, so "1;;2" or a trailing ";" passes. Examples: "5..9", "-3..-1"
  // and "5.." pass; ".." and "5..." fail, the latter because its to-end is ".".
  item = TrimBlanks(item);
  if (item.empty()) return true;
  const size_t dots = item.find("..");
  if (dots == std::string_view::npos) return IsWholeNumber(item);
  const std::string_view from = TrimBlanks(item.substr(0, dots));
  const std::string_view to = TrimBlanks(item.substr(dots + 2));
  if (from.empty() && to.empty()) return false;
  return (from.empty() || IsWholeNumber(from)) && (to.empty() || IsWholeNumber(to));
}

// Splits on every ";" or ",", keeping empty pieces: "" gives one empty item and "1,2;" gives "1",
// "2", "".
std::vector<std::string_view> SplitItems(std::string_view text) {
  std::vector<std::string_view> items;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';' || text[i] == ',') {
      items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

// Switches go to the report as "-1" for on and "0" for off.
const char* Switch(bool on) {
  return on ? "-1" : "0";
}

// The report finds the fields of its parameter string at 16-bit positions: a "|" beyond position 32767 is an
// overflow, found only once the database is open. The option that made the text long is named instead. The
// checked texts are plain ASCII, one position per byte.
void CheckParamsFit(const std::string& params, const ReportOptions& o) {
  constexpr size_t kLastPosition = 32767;
  // The last "|" is the separator before field 15, so rfind+1 is where the activity types begin.
  // Only the six free texts before it are candidates for the message, because field 15 itself may
  // run past the limit.
  if (params.rfind('|') + 1 <= kLastPosition) return;
  const std::pair<const char*, const std::string*> texts[] = {
      {"--employees", &o.employees},    {"--activities", &o.activities}, {"--customer-from", &o.customerFrom},
      {"--customer-to", &o.customerTo}, {"--order-from", &o.orderFrom},  {"--order-to", &o.orderTo},
  };
  // The longest of the six is blamed, because it is the one most likely to have pushed the string
  // past the limit.
  const auto longest = std::max_element(std::begin(texts), std::end(texts), [](const auto& a, const auto& b) {
    return a.second->size() < b.second->size();
  });
  throw UsageError(std::string(longest->first) + " is too long (" + std::to_string(longest->second->size()) +
                   " characters): the report reads its settings before the activity types as one text of "
                   "at most " +
                   std::to_string(kLastPosition) + " characters");
}

}  // namespace

void CheckSelection(const std::string& optionName, const std::string& text) {
  for (std::string_view item : SplitItems(text)) {
    if (!IsItem(item)) {
      throw UsageError(optionName + ": \"" + std::string(TrimBlanks(item)) +
                       "\" is not a number or a range of numbers (for example 101..105;110)");
    }
  }
}

void CheckSingleValue(const std::string& optionName, const std::string& text) {
  if (!TrimBlanks(text).empty() && !IsWholeNumber(text)) {
    throw UsageError(optionName + ": \"" + std::string(TrimBlanks(text)) + "\" is not a number");
  }
}

// Grouping None fails both blocks, so it refuses every customer and order setting. The first
// offending option found raises.
void CheckSettingsTakeEffect(const ReportOptions& o) {
  const auto refuse = [](const std::string& option, const std::string& needs) {
    throw UsageError(option + " has no effect " + needs);
  };
  if (o.grouping != Grouping::Customer) {
    const std::string needs = "without --group customer (the default)";
    if (!TrimBlanks(o.customerFrom).empty()) refuse("--customer-from", needs);
    if (!TrimBlanks(o.customerTo).empty()) refuse("--customer-to", needs);
  }
  if (o.grouping != Grouping::Order) {
    const std::string needs = "without --group order";
    if (!TrimBlanks(o.orderFrom).empty()) refuse("--order-from", needs);
    if (!TrimBlanks(o.orderTo).empty()) refuse("--order-to", needs);
    if (o.includeWithoutOrder) refuse("--include-without-order", needs);
  }
}

// The selections are checked before joining, so a stray "|" or text in any of them is refused and
// the field positions stay intact.
std::string BuildParams(const ReportOptions& o) {
  CheckSelection("--employees", o.employees);
  CheckSelection("--activities", o.activities);
  CheckSingleValue("--customer-from", o.customerFrom);
  CheckSingleValue("--customer-to", o.customerTo);
  CheckSingleValue("--order-from", o.orderFrom);
  CheckSingleValue("--order-to", o.orderTo);
  CheckSelection("--activity-types", o.activityTypes);
  // Field 1 is always empty. With default options the result is "|||||||0|0|-1|0|1|0|0|": 15
  // fields joined by 14 separators.
  const std::vector<std::string> fields = {
      "",
      o.employees,
      o.activities,
      o.customerFrom,
      o.customerTo,
      o.orderFrom,
      o.orderTo,
      std::to_string(o.year),
      std::to_string(o.month),
      Switch(o.perEmployee),
      Switch(o.shading),
      std::to_string(static_cast<int>(o.grouping)),
      Switch(o.includeType5),
      Switch(o.includeWithoutOrder),
      o.activityTypes,
  };
  std::string params;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) params += '|';
    params += fields[i];
  }
  CheckParamsFit(params, o);
  return params;
}

void CheckParams(const std::string& params) {
  // Fields are the separators plus one, except that "" counts as zero. "a|b" counts 2, so a valid
  // string needs at least 13 "|".
  size_t fields = params.empty() ? 0 : 1;
  for (char c : params) fields += c == '|' ? 1 : 0;
  if (fields < 14) {
    throw UsageError(
        "--params: the report needs at least 14 fields separated by \"|\" (position 15 may be "
        "left out); got " +
        std::to_string(fields));
  }
}

std::string ParamsField(const std::string& params, int number) {
  size_t start = 0;
  // Skips number-1 separators; start becomes npos when the string has fewer fields. For number 1,
  // start stays 0.
  for (int field = 1; field < number && start != std::string::npos; ++field) {
    start = params.find('|', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  const std::string field = params.substr(start, params.find('|', start) - start);
  // Only spaces are trimmed here, not tabs. Example: ParamsField("|x| 2 |", 3) gives "2", and
  // asking for field 9 of the same string gives "".
  const size_t first = field.find_first_not_of(' ');
  return first == std::string::npos ? "" : field.substr(first, field.find_last_not_of(' ') - first + 1);
}

std::string GroupingField(const std::string& params) {
  return ParamsField(params, 12);
}

std::string ParamsOf(const std::optional<std::string>& params, const std::optional<ReportOptions>& options) {
  if (params) {
    CheckParams(*params);
    return *params;
  }
  // A given parameter string wins, and the options are then ignored. With neither given, the
  // defaults are used, so year and month go out as 0.
  const ReportOptions chosen = options.value_or(ReportOptions{});
  CheckSettingsTakeEffect(chosen);
  return BuildParams(chosen);
}

}  // namespace velmoric::cli
