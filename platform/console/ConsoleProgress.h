#pragma once

#include <ostream>
#include <string>

#include "host/HostServices.h"

// The report's progress as a person at a console sees it: a status line with a bar when standard error is a
// terminal, plain lines when it is a file or a pipe (logs stay readable), nothing at all when asked to be
// quiet. The sink never raises: a progress report must not end a run.
namespace velmoric::console {

enum class ProgressStyle { Bar, Lines, Quiet };

// The style that suits standard error of this process: Bar on a terminal, Lines otherwise, Quiet on request.
ProgressStyle StyleForStandardError(bool quiet);
bool StandardErrorIsTerminal();

class ConsoleProgress : public host::IProgressSink {
 public:
  ConsoleProgress(std::ostream& out, ProgressStyle style, int barWidth = 30);
  ~ConsoleProgress() override;

  void setInformation(const std::string& text) override;
  // A percentage, whole or fractional; values outside 0 to 100 are shown at the nearest end.
  void setProgress(const runtime::Variant& value) override;
  // Ends the bar's line so that what follows starts on a line of its own. Called again, does nothing.
  void Finish();

 private:
  void DrawBar();

  std::ostream& out_;
  ProgressStyle style_;
  int barWidth_;
  std::string status_;
  int percent_ = -1;  // the whole percentage last shown; -1 before the first
  bool lineOpen_ = false;
};

}  // namespace velmoric::console
