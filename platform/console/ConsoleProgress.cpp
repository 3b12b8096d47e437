#include "console/ConsoleProgress.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "process/Terminal.h"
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

// Characters, not bytes: a UTF-8 continuation byte starts no character.
size_t CharacterCount(const std::string& text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first count characters of text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

ProgressStyle StyleForStandardError(bool quiet) {
  if (quiet) return ProgressStyle::Quiet;
  return process::StandardErrorIsTerminal() ? ProgressStyle::Bar : ProgressStyle::Lines;
}

ConsoleProgress::ConsoleProgress(std::ostream& out, ProgressStyle style, int barWidth, int columns)
    : out_(out), style_(style), barWidth_(std::max(barWidth, 1)), columns_(columns) {}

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
  // The last column stays free: writing into it makes some terminals wrap.
  const int room = std::max((columns_ > 0 ? columns_ : process::TerminalColumns()) - 1, 4);
  char figure[16];
  std::snprintf(figure, sizeof figure, "%3d%%", shown);
  // "[" bar "] " and the figure; the bar gives way to at least a dozen characters of status first.
  const int width = std::min(barWidth_, room - 7 - (status_.empty() ? 0 : 13));
  std::string line;
  if (width >= 5) {
    const int filled = shown * width / 100;
    line = '[' + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(width - filled), '-') + "] ";
  }
  line += figure;
  const int left = room - static_cast<int>(line.size()) - 1;
  if (!status_.empty() && left > 0) {
    const size_t fits = static_cast<size_t>(left);
    line += ' ' + (CharacterCount(status_) <= fits ? status_ : FirstCharacters(status_, fits - 1) + "~");
  }
  // Carriage return and erase-to-end-of-line redraw the one status line in place.
  out_ << '\r' << "\x1b[K" << line << std::flush;
  lineOpen_ = true;
}

ProgressTicker::ProgressTicker(ConsoleProgress& progress, std::string activity)
    : progress_(progress), activity_(std::move(activity)) {
  progress_.setInformation(activity_);
  if (progress_.Style() == ProgressStyle::Bar) thread_ = std::thread([this] { Run(); });
}

ProgressTicker::~ProgressTicker() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ProgressTicker::Run() {
  static constexpr char kTurns[] = {'|', '/', '-', '\\'};
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  for (size_t tick = 0; !wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; });
       ++tick) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    progress_.setInformation(activity_ + ' ' + kTurns[tick % 4] + ' ' + std::to_string(seconds.count()) +
                             " s");
  }
}

}  // namespace velmoric::console
