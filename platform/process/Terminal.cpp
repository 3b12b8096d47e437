/*
 * Asks the kernel about standard error: isatty for a terminal, the TIOCGWINSZ ioctl for its width.
 */
#include "process/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace velmoric::process {

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

int TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace velmoric::process
