#include "cli/Suggestion.h"

#include <gtest/gtest.h>

namespace velmoric::cli {
namespace {

TEST(Suggestion, NamesTheOptionOrCommandASlipOfTheKeyboardAway) {
  const std::vector<std::string> options = {"--year",           "--month",      "--employees", "--activities",
                                            "--activity-types", "--order-from", "--order-to",  "-o"};
  const std::vector<std::string> commands = {"demo-db", "report", "client-name", "project-report", "sql"};
  struct Case {
    const char* given;
    const std::vector<std::string>* known;
    const char* meant;  // "" for no suggestion
  } cases[] = {
      {"--moth", &options, "--month"},          // a letter left out
      {"--yaer", &options, "--year"},           // two letters swapped
      {"--mnoth", &options, "--month"},         // swapped
      {"--employes", &options, "--employees"},  // left out, in a long name
      {"--activty-typs", &options, "--activity-types"},
      {"--emp", &options, "--employees"},  // the start of one name only
      {"--order", &options, ""},           // the start of two
      {"--colour", &options, ""},          // nothing like it
      {"--order-tx", &options, "--order-to"},
      {"-x", &options, ""},  // too short to guess from
      {"reprot", &commands, "report"},
      {"sqk", &commands, "sql"},
      {"client", &commands, "client-name"},
      {"frobnicate", &commands, ""},
  };
  for (const Case& c : cases) {
    const auto meant = ClosestName(c.given, *c.known);
    EXPECT_EQ(meant.value_or(""), c.meant) << c.given;
  }
}

}  // namespace
}  // namespace velmoric::cli
