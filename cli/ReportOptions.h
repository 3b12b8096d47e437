#pragma once

#include <optional>
#include <string>

// The report's settings as a person gives them on the command line, and the "|"-separated parameter string
// the report object takes in their place.
namespace velmoric::cli {

enum class Grouping { None = 0, Customer = 1, Order = 2 };

struct ReportOptions {
  // Selection value texts: items separated by ";" or ",", each a number or a range "from..to"; "" selects
  // all.
  std::string employees;     // position 2
  std::string activities;    // position 3
  std::string customerFrom;  // position 4, read with customer grouping only; one number each end
  std::string customerTo;    // position 5
  std::string orderFrom;     // position 6, read with order grouping only
  std::string orderTo;       // position 7
  int year = 0;              // position 8
  int month = 0;             // position 9
  bool perEmployee = true;   // position 10: one block per employee, or one for all together
  bool shading = false;      // position 11: every second data row gray
  Grouping grouping = Grouping::Customer;  // position 12
  bool includeType5 = false;               // position 13
  bool includeWithoutOrder = false;        // position 14, read with order grouping only
  std::string activityTypes;               // position 15
};

// The parameter string of the options: 15 fields, switches as "-1" (on) and "0" (off). Raises UsageError
// when a selection text is not a list of numbers and ranges, so that no option can shift the fields.
std::string BuildParams(const ReportOptions& options);

// Raises UsageError for a setting the chosen grouping never reads, so that no option is taken silently and
// then ignored: the customer range needs customer grouping, the order range and the hours without an order
// need order grouping.
void CheckSettingsTakeEffect(const ReportOptions& options);

// A selection value text as the command line accepts it: "" or items separated by ";" or ",", each a whole
// number or a range "from..to" of whole numbers (one end may be left open), blanks around them allowed.
// Raises UsageError naming the option otherwise.
void CheckSelection(const std::string& optionName, const std::string& text);
// One end of a from/to pair: "" or a whole number.
void CheckSingleValue(const std::string& optionName, const std::string& text);

// A parameter string given in the host's own form must reach position 14 (position 15 may be left out);
// raises UsageError otherwise. Its values are the report's to judge.
void CheckParams(const std::string& params);

// The parameter string a command runs with: the host's own string when given (checked with CheckParams),
// otherwise the one BuildParams makes of the options (checked with CheckSettingsTakeEffect).
std::string ParamsOf(const std::optional<std::string>& params, const std::optional<ReportOptions>& options);

// Field number (1-based) of a parameter string, blanks around it dropped; "" when the string is shorter.
std::string ParamsField(const std::string& params, int number);

// Field 12 of a parameter string, the grouping ("1" per customer, "2" per order), as the report reads it:
// blanks around it dropped, "" when the string is shorter.
std::string GroupingField(const std::string& params);

}  // namespace velmoric::cli
