/*
 * Tests the building and checking of the report's "|"-separated parameter string. BuildParams
 * validates each selection text, refuses settings too long for the report to read, and writes
 * every setting into its fixed field. CheckParams checks a string given by the host.
 * CheckSettingsTakeEffect refuses range options that the chosen grouping never reads. Each refusal
 * is a UsageError naming the option.
 */
#include "cli/ReportOptions.h"

#include <gtest/gtest.h>

#include "cli/Console.h"

namespace velmoric::cli {
namespace {

TEST(ReportOptions, DefaultsGiveFifteenFieldsPerEmployeeGroupedByCustomer) {
  ReportOptions options;
  options.year = 2024;
  options.month = 3;
  // The string starts with "|" and each setting follows its own "|". Here there are six empty
  // selections, then year and month. After them come -1 (per employee), 0 (shading), 1 (grouping
  // by customer), two 0 flags, and empty activity types.
  EXPECT_EQ(BuildParams(options), "|||||||2024|3|-1|0|1|0|0|");
}

TEST(ReportOptions, EverySettingLandsInItsPosition) {
  ReportOptions o;
  o.employees = "101..105;110";
  o.activities = "10,11";
  o.customerFrom = "10001";
  o.customerTo = "10005";
  o.orderFrom = "5001";
  o.orderTo = "5010";
  o.year = 2023;
  o.month = 12;
  o.perEmployee = false;
  o.shading = true;
  o.grouping = Grouping::Order;
  o.includeType5 = true;
  o.includeWithoutOrder = true;
  o.activityTypes = "1";
  // In this string, true is written as -1 and false as 0, and grouping by order is 2.
  EXPECT_EQ(BuildParams(o), "|101..105;110|10,11|10001|10005|5001|5010|2023|12|0|-1|2|-1|-1|1");

  o.grouping = Grouping::None;
  // No grouping is 0.
  EXPECT_EQ(BuildParams(o), "|101..105;110|10,11|10001|10005|5001|5010|2023|12|0|-1|0|-1|-1|1");
}

TEST(ReportOptions, SelectionTextsAreNumbersAndRangesOnly) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Spaces around numbers, empty items between ";" and open-ended ranges are all accepted.
  // Anything other than digits, signs, "..", ";" and "," is refused.
  const Case cases[] = {
      {"", true},
      {"101", true},
      {" 101 ; 102 ", true},
      {"101..105;110,120", true},
      {"5..", true},
      {"..9", true},
      {"-3..3", true},
      {"101;;102", true},
      {"..", false},
      {"abc", false},
      {"101|102", false},  // would shift every later field of the parameter string
      {"101' OR 1=1 --", false},
      {"1; DROP TABLE TransMain", false},
      {"1.5", false},
      {"10..x", false},
  };
  for (const Case& c : cases) {
    ReportOptions o;
    o.year = 2024;
    o.month = 1;
    o.employees = c.text;
    if (c.accepted) {
      EXPECT_NO_THROW(BuildParams(o)) << c.text;
    } else {
      EXPECT_THROW(BuildParams(o), UsageError) << c.text;
    }
  }
}

TEST(ReportOptions, FromAndToEndsAreSingleNumbersAndTheErrorNamesTheOption) {
  ReportOptions o;
  // A range is refused in an end option, but surrounding spaces are accepted.
  o.customerFrom = "10001..10005";
  try {
    BuildParams(o);
    FAIL() << "a range is not one end of a range";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("--customer-from"), std::string::npos) << e.what();
  }
  o.customerFrom = " 10001 ";
  EXPECT_NO_THROW(BuildParams(o));
}

// The report finds its fields at 16-bit positions: with the defaults' 25 other characters, an --employees
// text of 32742 characters puts the last "|" at position 32767, the last the report reads.
TEST(ReportOptions, SettingsThatTheReportCannotReadWholeAreRefusedNamingTheLongestOption) {
  ReportOptions o;
  o.year = 2024;
  o.month = 3;
  // The defaults take 25 characters and end in "|". With 32742 more characters the string is 32767
  // long, its last "|" sits at index 32766, and rfind + 1 gives 32767.
  o.employees = "101" + std::string(32742 - 3, ' ');
  EXPECT_EQ(BuildParams(o).rfind('|') + 1, 32767u);
  // One more character makes the string 32768 long, and it is refused with a length of 32743.
  o.employees += ' ';
  try {
    BuildParams(o);
    FAIL() << "one character more was taken";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()),
              "--employees is too long (32743 characters): the report reads its settings before the activity "
              "types as one text of at most 32767 characters");
  }
  // --employees is 20003 characters and --activities 21002. Together they pass the limit, so the
  // longer of the two is named. The 40001 characters of activity types lie after the last "|" and
  // do not count.
  o.employees = std::string(20000, ' ') + "101";
  o.activities = "10" + std::string(21000, ' ');
  o.activityTypes = "2" + std::string(40000, ' ');  // behind the last "|"
  try {
    BuildParams(o);
    FAIL() << "the two texts together were taken";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("--activities is too long (21002 characters)", 0), 0u) << e.what();
  }
}

TEST(ReportOptions, HostParameterStringMustReachPosition14) {
  // This string has 13 separators, so 14 fields; at least 14 fields are needed, and dropping one
  // "|" leaves 13, which is refused.
  const std::string fourteen = "|||||||2024|3|-1|0|1|0|0";
  EXPECT_NO_THROW(CheckParams(fourteen));
  EXPECT_NO_THROW(CheckParams(fourteen + "|"));
  EXPECT_NO_THROW(CheckParams(fourteen + "|1|extra"));
  EXPECT_THROW(CheckParams("||||||2024|3|-1|0|1|0|0"), UsageError);
  EXPECT_THROW(CheckParams(""), UsageError);
  try {
    // The message gives the number of fields found: "a|b" has 2.
    CheckParams("a|b");
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("got 2"), std::string::npos) << e.what();
  }
}

TEST(ReportOptions, ASettingTheGroupingNeverReadsIsRefusedAndOneItReadsIsAccepted) {
  struct Case {
    Grouping grouping;
    void (*set)(ReportOptions&);
    std::string message;  // "" when accepted
  };
  // Customer ends are read only when grouping by customer. Order ends and --include-without-order
  // are read only when grouping by order. A blank value counts as not given.
  const Case cases[] = {
      {Grouping::Customer, [](ReportOptions& o) { o.customerFrom = "10001"; }, ""},
      {Grouping::Customer, [](ReportOptions& o) { o.customerTo = "10005"; }, ""},
      {Grouping::Order, [](ReportOptions& o) { o.orderFrom = "5001"; }, ""},
      {Grouping::Order, [](ReportOptions& o) { o.orderTo = "5010"; }, ""},
      {Grouping::Order, [](ReportOptions& o) { o.includeWithoutOrder = true; }, ""},
      {Grouping::None, [](ReportOptions& o) { o.customerFrom = " "; }, ""},  // blank: no value given
      {Grouping::None, [](ReportOptions& o) { o.customerFrom = "10001"; },
       "--customer-from has no effect without --group customer (the default)"},
      {Grouping::Order, [](ReportOptions& o) { o.customerTo = "10005"; },
       "--customer-to has no effect without --group customer (the default)"},
      {Grouping::Customer, [](ReportOptions& o) { o.orderFrom = "5001"; },
       "--order-from has no effect without --group order"},
      {Grouping::None, [](ReportOptions& o) { o.orderTo = "5010"; },
       "--order-to has no effect without --group order"},
      {Grouping::Customer, [](ReportOptions& o) { o.includeWithoutOrder = true; },
       "--include-without-order has no effect without --group order"},
  };
  for (const Case& c : cases) {
    ReportOptions o;
    o.grouping = c.grouping;
    c.set(o);
    try {
      CheckSettingsTakeEffect(o);
      EXPECT_EQ(c.message, "") << "accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace velmoric::cli
