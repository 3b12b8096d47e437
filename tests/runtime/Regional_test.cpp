/*
 * Tests that RegionalScope changes what Regional() returns only on its own thread and only while
 * the scope lives, that nested scopes unwind to the outer one, and that a SetRegional call made
 * during a scope is what Regional() returns after the scope ends.
 */
#include "runtime/Regional.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmoric::runtime {
namespace {

TEST(RegionalScopeTest, SettingsHoldOnTheCallingThreadOnlyAndOnlyWhileTheScopeLasts) {
  SetRegional(Norwegian());
  {
    const RegionalScope american(*RegionalByName("en-US"));
    EXPECT_EQ(Regional().name, "en-US");
    std::string seenElsewhere;
    // A new thread sees only the process setting, not the scope.
    std::thread([&] { seenElsewhere = Regional().name; }).join();
    EXPECT_EQ(seenElsewhere, "nb-NO");
    {
      const RegionalScope german(*RegionalByName("de-DE"));
      EXPECT_EQ(Regional().decimalSeparator, ",");
    }
    EXPECT_EQ(Regional().name, "en-US");
  }
  EXPECT_EQ(Regional().name, "nb-NO");
}

TEST(RegionalScopeTest, TheProcessSettingChangedMeanwhileIsWhatRemainsAfterTheScope) {
  SetRegional(Norwegian());
  {
    const RegionalScope british(*RegionalByName("en-GB"));
    SetRegional(*RegionalByName("de-DE"));
    // While the scope lives it still overrides the setting just made.
    EXPECT_EQ(Regional().name, "en-GB");
  }
  EXPECT_EQ(Regional().name, "de-DE");
  // Restores the process setting for the tests that follow.
  SetRegional(Norwegian());
}

}  // namespace
}  // namespace velmoric::runtime
