#include "console/ConsoleProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "runtime/Conversions.h"

namespace velmoric::console {
namespace {

// The whole percentage a progress value stands for, or nothing when the value is not a number.
std::optional<int> WholePercent(const runtime::Variant& value) {
  try {
    const double percent = runtime::CDbl(value);
    if (std::isnan(percent)) return std::nullopt;
    return static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
  } catch (const runtime::Error&) {
    return std::nullopt;
  }
}

}  // namespace

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

ProgressStyle StyleForStandardError(bool quiet) {
  if (quiet) return ProgressStyle::Quiet;
  return StandardErrorIsTerminal() ? ProgressStyle::Bar : ProgressStyle::Lines;
}

ConsoleProgress::ConsoleProgress(std::ostream& out, ProgressStyle style, int barWidth)
    : out_(out), style_(style), barWidth_(std::max(barWidth, 1)) {}

ConsoleProgress::~ConsoleProgress() {
  Finish();
}

void ConsoleProgress::setInformation(const std::string& text) {
  status_ = text;
  switch (style_) {
    case ProgressStyle::Quiet:
      return;
    case ProgressStyle::Lines:
      out_ << text << '\n' << std::flush;
      return;
    case ProgressStyle::Bar:
      DrawBar();
      return;
  }
}

void ConsoleProgress::setProgress(const runtime::Variant& value) {
  const std::optional<int> percent = WholePercent(value);
  if (!percent || *percent == percent_) return;  // redraw only what a person can see change
  percent_ = *percent;
  switch (style_) {
    case ProgressStyle::Quiet:
      return;
    case ProgressStyle::Lines:
      out_ << percent_ << "%\n" << std::flush;
      return;
    case ProgressStyle::Bar:
      DrawBar();
      return;
  }
}

void ConsoleProgress::Finish() {
  if (!lineOpen_) return;
  out_ << '\n' << std::flush;
  lineOpen_ = false;
}

void ConsoleProgress::DrawBar() {
  const int shown = std::max(percent_, 0);
  const int filled = shown * barWidth_ / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(barWidth_ - filled), '-');
  char figure[16];
  std::snprintf(figure, sizeof figure, "%3d%%", shown);
  // Carriage return and erase-to-end-of-line redraw the one status line in place.
  out_ << '\r' << "\x1b[K" << '[' << bar << "] " << figure;
  if (!status_.empty()) out_ << ' ' << status_;
  out_ << std::flush;
  lineOpen_ = true;
}

}  // namespace velmoric::console
