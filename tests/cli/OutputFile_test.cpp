#include "cli/OutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "cli/Console.h"

namespace velmoric::cli {
namespace {

TEST(OutputFile, ANameInAnExistingFolderIsAcceptedAndEveryOtherNameIsAUsageErrorNamingItsOption) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  struct Case {
    std::string path;
    std::string message;  // "" when accepted
  };
  const Case cases[] = {
      {folder.File("report.xlsx"), ""},
      {folder.File("sub/report.xlsx"), ""},
      {"report.xlsx", ""},  // the current folder
      {"", "-o needs a file name"},
      {folder.File("sub"), "-o: " + folder.File("sub") + " is a folder"},
      {folder.File("none/report.xlsx"), "-o: folder " + folder.File("none") + " does not exist"},
  };
  for (const Case& c : cases) {
    if (c.message.empty()) {
      EXPECT_NO_THROW(RequireOutputLocation(c.path, "-o")) << c.path;
      continue;
    }
    try {
      RequireOutputLocation(c.path, "-o");
      ADD_FAILURE() << c.path << " was accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("report.xlsx"))) << "a check writes nothing";
}

}  // namespace
}  // namespace velmoric::cli
