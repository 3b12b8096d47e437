#pragma once

#include <ostream>
#include <string>

#include "host/PlatformUi.h"

// The platform's user-interface services at a console: the message box is a line on standard error (there
// is no one to press OK), the mouse pointer and pending events do not exist, the clock is the real one.
namespace velmoric::console {

class ConsoleUi : public host::HeadlessUi {
 public:
  explicit ConsoleUi(std::ostream& err) : err_(err) {}
  void MessageBox(const std::string& text) override;

 private:
  std::ostream& err_;
};

}  // namespace velmoric::console
