#include "cli/ReportCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "cli/DemoData.h"
#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An error stream that runs an action once, as soon as a given text has been written to it: another
// program acting at a known point of the run.
class ActOnText : public std::stringbuf {
 public:
  ActOnText(std::string text, std::function<void()> action)
      : text_(std::move(text)), action_(std::move(action)) {}

 protected:
  int sync() override {
    if (action_ && str().find(text_) != std::string::npos) std::exchange(action_, nullptr)();
    return 0;
  }

 private:
  std::string text_;
  std::function<void()> action_;
};

class ReportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    request.database.path = folder.File("demo.db");
    DemoOptions options;
    options.employees = 2;
    options.months = 1;
    CreateDemoDatabase(request.database.path, options, false);
    request.options = ReportOptions{};
    request.options->year = 2024;
    request.options->month = 1;
    request.output = folder.File("report.xlsx");
  }

  fakes::TempFolder folder;
  ReportRequest request;
};

TEST_F(ReportCommandTest, AFailedRunKeepsAWorkbookThatAppearsWhileItsTrailIsSaved) {
  request.clientNumber = 0;  // the report fails on it
  // Another run writes the good workbook just as this one begins to save its trail at the free target.
  ActOnText err("Saving report.xlsx", [&] { std::ofstream(request.output) << "the good workbook"; });
  std::ostream errStream(&err);
  std::ostringstream out;
  EXPECT_EQ(RunReport(request, Console{out, errStream}), kFailed);
  EXPECT_TRUE(Contents(request.output) == "the good workbook") << "the good workbook was replaced";
  EXPECT_TRUE(fs::exists(folder.File("report.failed.xlsx")));
  EXPECT_NE(err.str().find(request.output + " was left as it was; the workbook with the error trail is " +
                           folder.File("report.failed.xlsx")),
            std::string::npos)
      << err.str();
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

}  // namespace
}  // namespace velmoric::cli
