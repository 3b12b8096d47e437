#pragma once

#include "host/PlatformUi.h"
#include "runtime/Regional.h"

namespace velmoric::com {

// The platform's user-interface services on Windows: the arrow pointer, a message box titled with the
// component's name, the calling thread's pending messages, the clock.
class WindowsUi : public host::HeadlessUi {
 public:
  void ResetMousePointer() override;
  void MessageBox(const std::string& text) override;
  void DoEvents() override;
};

// The user's regional settings as Windows keeps them (decimal and group separators, date separator and
// order).
runtime::RegionalSettings UserRegionalSettings();

// Installs both for the component.
void InstallWindowsPlatform();

}  // namespace velmoric::com
