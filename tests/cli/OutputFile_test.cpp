#include "cli/OutputFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "cli/Console.h"
#include "fakes/TempFolder.h"

namespace velmoric::cli {
namespace {

TEST(OutputFile, ANameInAnExistingFolderIsAcceptedAndEveryOtherNameIsAUsageErrorNamingItsOption) {
  fakes::TempFolder folder;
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

TEST(OutputFile, AFileRenamedIntoPlaceMustBeARegularFileOrNoneInAFolderItsTemporaryNameFits) {
  namespace fs = std::filesystem;
  fakes::TempFolder folder;
  fs::create_directory(folder.File("sub"));
  std::ofstream(folder.File("sub/old.xlsx")) << "old";
  fs::create_symlink(folder.File("sub/old.xlsx"), folder.File("link.xlsx"));
  fs::create_symlink(folder.File("none/x.xlsx"), folder.File("dangling.xlsx"));
  fs::create_symlink(folder.File("loop.xlsx"), folder.File("loop.xlsx"));
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  const std::string longName = folder.File(std::string(240, 'a') + ".xlsx");
  struct Case {
    std::string path;
    std::string message;  // "" when accepted
  };
  const Case cases[] = {
      {folder.File("new.xlsx"), ""},
      {folder.File("sub/old.xlsx"), ""},
      {folder.File("link.xlsx"), ""},
      {folder.File("fifo"), "-o: " + folder.File("fifo") + " is not a regular file"},
      {"/dev/null", "-o: /dev/null is not a regular file"},
      {folder.File("loop.xlsx"), "-o: " + folder.File("loop.xlsx") + " is not a regular file"},
      {folder.File("dangling.xlsx"), "-o: folder " + folder.File("none") +
                                         " does not exist (the link leads to " + folder.File("none/x.xlsx") +
                                         ")"},
      {longName, "-o: the name " + std::string(240, 'a') +
                     ".xlsx is too long: the temporary file it is written under would have more than 255 "
                     "characters"},
  };
  for (const Case& c : cases) {
    try {
      RequireOutputFile(c.path, "-o");
      EXPECT_EQ(c.message, "") << c.path << " was accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace velmoric::cli
