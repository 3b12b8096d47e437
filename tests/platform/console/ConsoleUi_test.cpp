/*
 * Checks that a ConsoleUi installed as the platform UI writes a message box as one line on the
 * stream it was given. The pointer reset and DoEvents write nothing, and Timer stays within the
 * seconds of one day.
 */
#include "console/ConsoleUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace velmoric::console {
namespace {

TEST(ConsoleUi, MessageBoxIsALineOnTheErrorStreamAndTheOtherServicesStayQuiet) {
  std::ostringstream err;
  auto ui = std::make_shared<ConsoleUi>(err);
  host::SetPlatformUi(ui);
  host::PlatformUi().ResetMousePointer();
  host::PlatformUi().DoEvents();
  host::PlatformUi().MessageBox("Følgende feil oppstod: disk full");
  // The UI is cleared again so that later tests do not reach this test's stream through it.
  host::SetPlatformUi(nullptr);

  EXPECT_EQ(err.str(), "Følgende feil oppstod: disk full\n");
  const double now = ui->Timer();
  EXPECT_GE(now, 0.0);
  EXPECT_LT(now, 86400.0);
}

}  // namespace
}  // namespace velmoric::console
