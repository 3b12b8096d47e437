#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "host/HostServices.h"

// The report's progress as a person at a console sees it: a status line with a bar when standard error is a
// terminal, plain lines when it is a file or a pipe (logs stay readable), nothing at all when asked to be
// quiet. The sink never raises: a progress report must not end a run.
namespace velmoric::console {

enum class ProgressStyle { Bar, Lines, Quiet };

// The style that suits standard error of this process: Bar on a terminal, Lines otherwise, Quiet on request.
ProgressStyle StyleForStandardError(bool quiet);

class ConsoleProgress : public host::IProgressSink {
 public:
  // The bar's line is cut to fit columns characters (0: the terminal's width, asked at each redraw), so
  // that it never wraps onto a second line, which a redraw in place could not erase: the bar narrows first,
  // then the status text is shortened.
  ConsoleProgress(std::ostream& out, ProgressStyle style, int barWidth = 30, int columns = 0);
  ~ConsoleProgress() override;

  void setInformation(const std::string& text) override;
  // A percentage, whole or fractional; values outside 0 to 100 are shown at the nearest end.
  void setProgress(const runtime::Variant& value) override;
  // Ends the bar's line so that what follows starts on a line of its own. Called again, does nothing.
  void Finish();

  ProgressStyle Style() const { return style_; }

 private:
  void DrawBar();

  std::ostream& out_;
  ProgressStyle style_;
  int barWidth_;
  int columns_;
  std::string status_;
  int percent_ = -1;  // the whole percentage last shown; -1 before the first
  bool lineOpen_ = false;
};

// Shows an activity with no percentages of its own (saving the workbook) for as long as it lives: a line in
// the Lines style; in the Bar style the status moves (a turning mark and the seconds gone by) several times
// a second, so that a long save does not look like a hang. Nothing in the Quiet style. The progress object
// must not be used by anyone else meanwhile.
class ProgressTicker {
 public:
  ProgressTicker(ConsoleProgress& progress, std::string activity);
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  void Run();

  ConsoleProgress& progress_;
  std::string activity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace velmoric::console
