/*
 * Checks how ReportParams turns a report request into the host's parameter string of fields
 * separated by "|": each option fills its own field, a params string in the request stands in
 * place of the options unchanged, and settings the command line refuses raise cli::UsageError
 * naming the option.
 */
#include "api/ReportParams.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/Console.h"

namespace velmoric::api {
namespace {

TEST(ReportParamsTest, EveryOptionFillsTheFieldOfItsCommandLineOption) {
  ReportRequest request;
  ReportOptions& o = request.options;
  o.employees = "101..105;110";
  o.activities = "7";
  o.orderFrom = "20";
  o.orderTo = "30";
  o.year = 2024;
  o.month = 3;
  o.allTogether = true;
  o.shading = true;
  o.grouping = Grouping::Order;
  o.includeType5 = true;
  o.includeWithoutOrder = true;
  o.activityTypes = "2";
  // The string opens with an empty field; true is written -1 and false 0, except allTogether,
  // whose field 9 reads 0 when set and -1 when not; grouping Order writes 2.
  EXPECT_EQ(ReportParams(request), "|101..105;110|7|||20|30|2024|3|0|-1|2|-1|-1|2");
  ReportRequest byCustomer;
  byCustomer.options.customerFrom = "1001";
  byCustomer.options.customerTo = "1012";
  byCustomer.options.year = 2024;
  byCustomer.options.month = 1;
  // Unset texts stay empty and the default grouping writes 1.
  EXPECT_EQ(ReportParams(byCustomer), "|||1001|1012|||2024|1|-1|0|1|0|0|");
  ReportRequest none;
  none.options.grouping = Grouping::None;
  // Grouping None writes 0, and an unset year and month write 0.
  EXPECT_EQ(ReportParams(none), "|||||||0|0|-1|0|0|0|0|");
}

TEST(ReportParamsTest, TheHostsParameterStringIsTakenAsItStandsInPlaceOfTheOptions) {
  ReportRequest request;
  request.options.customerFrom = "not read";
  request.params = "|101||||||2024|3|-1|0|1|0|0|";
  EXPECT_EQ(ReportParams(request), request.params);
}

TEST(ReportParamsTest, SettingsTheCommandLineRefusesAreRefusedNamingItsOption) {
  struct Case {
    const char* what;
    ReportRequest request;
    const char* message;
  };
  ReportRequest shortParams;
  // Five fields, short of the 14 the report needs.
  shortParams.params = "|101|||";
  ReportRequest customerWithOrders;
  customerWithOrders.options.grouping = Grouping::Order;
  customerWithOrders.options.customerFrom = "5";
  ReportRequest withoutOrderByCustomer;
  withoutOrderByCustomer.options.includeWithoutOrder = true;
  ReportRequest badList;
  // A "|" inside a selection would split it into two fields of the string.
  badList.options.employees = "101|102";
  const Case cases[] = {
      {"too few fields", shortParams, "--params: the report needs at least 14 fields"},
      {"a customer range with order grouping", customerWithOrders, "--customer-from has no effect"},
      {"hours without an order by customer", withoutOrderByCustomer, "--include-without-order has no effect"},
      {"a field separator in a selection", badList, "--employees: \"101|102\" is not a number"},
  };
  for (const Case& c : cases) {
    try {
      ReportParams(c.request);
      // Reached only when nothing was thrown; an exception of another type escapes the loop and
      // fails the test on its own.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const cli::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace velmoric::api
