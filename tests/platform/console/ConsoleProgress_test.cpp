/*
 * Tests ConsoleProgress, which shows a run's status texts and percentages on a stream in one of
 * three styles. Lines writes each status and each new whole percentage on its own line, Bar
 * redraws one line holding a bar, the percentage and the status, and Quiet writes nothing. Values
 * come as Variants of any type; out-of-range values are clamped, and values that are not numbers
 * are skipped without raising. The tests also cover choosing a style for standard error, fitting
 * the bar line to a terminal width, and a ticker that shows an activity while it lives.
 */
#include "console/ConsoleProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "runtime/Variant.h"

namespace velmoric::console {
namespace {

using runtime::Variant;

// The values a report run sends: whole numbers as 16-bit integers, computed ones as doubles.
void SendRun(ConsoleProgress& progress) {
  progress.setInformation("Legger til eget rapportark.");
  progress.setProgress(Variant(int16_t{5}));
  progress.setInformation("Henter data...");
  progress.setProgress(Variant(int16_t{1}));
  progress.setProgress(Variant(int16_t{2}));
  progress.setProgress(Variant(34.0));
  progress.setProgress(Variant(66.5));
  progress.setProgress(Variant(66.9));  // same whole percentage: nothing new to show
  progress.setProgress(Variant(int16_t{100}));
  progress.setProgress(Variant(int16_t{100}));
}

TEST(ConsoleProgress, LinesStyleWritesStatusAndEachNewPercentageOnItsOwnLine) {
  std::ostringstream out;
  {
    ConsoleProgress progress(out, ProgressStyle::Lines);
    SendRun(progress);
  }
  // 66.5 shows as 66, so percentages are truncated to whole numbers. The repeated 66 and the
  // repeated 100 are each written once.
  EXPECT_EQ(out.str(), "Legger til eget rapportark.\n5%\nHenter data...\n1%\n2%\n34%\n66%\n100%\n");
}

TEST(ConsoleProgress, QuietStyleWritesNothing) {
  std::ostringstream out;
  {
    ConsoleProgress progress(out, ProgressStyle::Quiet);
    SendRun(progress);
    // Finish is accepted in Quiet style too and writes nothing.
    progress.Finish();
  }
  EXPECT_EQ(out.str(), "");
}

TEST(ConsoleProgress, BarStyleRedrawsOneLineAndEndsItOnFinish) {
  std::ostringstream out;
  // The third argument is the bar's width in characters, so 50 percent fills 5 of 10.
  ConsoleProgress progress(out, ProgressStyle::Bar, 10);
  progress.setInformation("Henter data...");
  progress.setProgress(Variant(50.0));
  const std::string half = out.str();
  // Each redraw starts with a carriage return and the erase-to-end-of-line escape, so the same
  // line is overwritten. The percentage is padded to three places.
  EXPECT_NE(half.find("\r\x1b[K[#####-----]  50% Henter data..."), std::string::npos) << half;
  EXPECT_EQ(half.find('\n'), std::string::npos) << "the bar stays on one line while the run goes on";

  progress.setProgress(Variant(int16_t{100}));
  progress.Finish();
  // A second Finish adds no further line end.
  progress.Finish();
  const std::string done = out.str();
  EXPECT_NE(done.find("[##########] 100% Henter data...\n"), std::string::npos) << done;
  EXPECT_EQ(done.back(), '\n');
  EXPECT_EQ(done.find('\n'), done.size() - 1) << "one line end, once";
}

TEST(ConsoleProgress, ValuesOutsideTheScaleOrNotNumbersNeverRaise) {
  struct Case {
    Variant value;
    std::string shown;
  };
  const Case cases[] = {
      {Variant(150.0), "100%\n"}, {Variant(-3.0), "0%\n"}, {Variant("42"), "42%\n"},
      {Variant("abc"), ""},       {Variant(), "0%\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    ConsoleProgress progress(out, ProgressStyle::Lines);
    EXPECT_NO_THROW(progress.setProgress(c.value));
    EXPECT_EQ(out.str(), c.shown) << runtime::Describe(c.value);
  }
}

TEST(ConsoleProgress, QuietIsChosenOnRequestWhateverStandardErrorIs) {
  EXPECT_EQ(StyleForStandardError(true), ProgressStyle::Quiet);
  // Only the request gives Quiet; without it the style is a visible one whatever the stream is.
  EXPECT_NE(StyleForStandardError(false), ProgressStyle::Quiet);
}

TEST(ConsoleProgress, TheBarLineFitsTheTerminalNarrowingTheBarFirstThenTheStatus) {
  struct Case {
    int columns;
    std::string line;
  };
  const Case cases[] = {
      {80, "[#####-----]  50% Henter data for ansatt Åse Ødegård"},
      {40, "[#####-----]  50% Henter data for ansa~"},
      {32, "[#####-----]  50% Henter data ~"},
      {26, "[##---]  50% Henter data~"},
      {20, " 50% Henter data f~"},
      {8, " 50% H~"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    ConsoleProgress progress(out, ProgressStyle::Bar, 10, c.columns);
    progress.setInformation("Henter data for ansatt Åse Ødegård");
    progress.setProgress(Variant(50.0));
    const std::string text = out.str();
    // The text after the last erase escape is the line as it was finally drawn.
    const std::string last = text.substr(text.rfind("\x1b[K") + 3);
    EXPECT_EQ(last, c.line) << c.columns;
  }
}

TEST(ConsoleProgress, ATickerShowsItsActivityAndMovesTheBarWhileItLives) {
  std::ostringstream lines;
  {
    ConsoleProgress progress(lines, ProgressStyle::Lines);
    // In Lines style a ticker writes its activity once, as a status line.
    const ProgressTicker ticker(progress, "Saving report.xlsx");
  }
  EXPECT_EQ(lines.str(), "Saving report.xlsx\n");

  std::ostringstream bar;
  ConsoleProgress progress(bar, ProgressStyle::Bar, 10, 80);
  {
    const ProgressTicker ticker(progress, "Saving report.xlsx");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the status moves four times a second
  }
  // In Bar style the ticker's status is the activity followed by a moving mark; the test looks for
  // the | form.
  EXPECT_NE(bar.str().find("Saving report.xlsx | "), std::string::npos) << bar.str();
}

}  // namespace
}  // namespace velmoric::console
