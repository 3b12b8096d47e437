#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

// What every command of the command line is given and what it may end in.
namespace velmoric::cli {

// 0 the command did its work; 1 the report or query failed (the reason is on standard error); 2 the command
// was used wrongly (bad options or values, a database file that is missing or not a time-registration
// database) and nothing was written.
enum ExitCode : int { kSuccess = 0, kFailed = 1, kUsage = 2 };

// The streams a command writes to. errIsTerminal chooses the progress bar over plain progress lines.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  bool quiet = false;
};

// A usage error found after the options were parsed; the command line prints it and exits with kUsage.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmoric::cli
