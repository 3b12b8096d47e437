/*
 * Shows each message-box text as one flushed line on the given stream.
 */
#include "console/ConsoleUi.h"

namespace velmoric::console {

void ConsoleUi::MessageBox(const std::string& text) {
  err_ << text << '\n' << std::flush;
}

}  // namespace velmoric::console
