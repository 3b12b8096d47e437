/*
 * Tests the checks on output paths and the comparison of output places. RequireOutputLocation
 * accepts a name whose folder exists. RequireOutputFile also needs any existing target to be a
 * regular file, followed through links, and its temporary name to fit. OutputPlace::SameAs decides
 * whether two outputs, including standard output, land in one file. Every refusal is a UsageError
 * whose message begins with the option name passed in. Each test builds its files in its own
 * TempFolder.
 */
#include "cli/OutputFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
  // A bare name counts as being in the current folder; an empty name gets its own message, without
  // a path.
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
  // The path was accepted, yet no file exists: the check only inspects.
  EXPECT_FALSE(std::filesystem::exists(folder.File("report.xlsx"))) << "a check writes nothing";
}

TEST(OutputFile, AFileRenamedIntoPlaceMustBeARegularFileOrNoneInAFolderItsTemporaryNameFits) {
  namespace fs = std::filesystem;
  fakes::TempFolder folder;
  fs::create_directory(folder.File("sub"));
  std::ofstream(folder.File("sub/old.xlsx")) << "old";
  // link.xlsx leads to a regular file and is accepted. dangling.xlsx leads into a missing folder.
  // loop.xlsx points at itself, so it never resolves to a file.
  fs::create_symlink(folder.File("sub/old.xlsx"), folder.File("link.xlsx"));
  fs::create_symlink(folder.File("none/x.xlsx"), folder.File("dangling.xlsx"));
  fs::create_symlink(folder.File("loop.xlsx"), folder.File("loop.xlsx"));
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  // 240 letters plus ".xlsx" is 245 characters, which is within 255. The expected message shows
  // that the temporary name adds more than 10 characters, which pushes it past that limit.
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

// Two outputs in one file would write into each other, whatever names lead to it.
TEST(OutputFile, OutputsAreTheSamePlaceWhenTheyAreOneFileAndTwoNewNamesWhenTheyResolveAlike) {
  namespace fs = std::filesystem;
  fakes::TempFolder folder;
  fs::create_directory(folder.File("sub"));
  std::ofstream(folder.File("book.xlsx")) << "book";
  std::ofstream(folder.File("other.sql")) << "other";
  // hard.sql is the same file by a hard link and soft.sql by a symbolic link; both must compare as
  // the same place.
  fs::create_hard_link(folder.File("book.xlsx"), folder.File("hard.sql"));
  fs::create_symlink(folder.File("book.xlsx"), folder.File("soft.sql"));
  const auto same = [](const std::string& a, const std::string& b) {
    return OutputPlace::OfFile(a).SameAs(OutputPlace::OfFile(b));
  };
  EXPECT_TRUE(same(folder.File("book.xlsx"), folder.File("hard.sql")));
  EXPECT_TRUE(same(folder.File("book.xlsx"), folder.File("soft.sql")));
  EXPECT_TRUE(same(folder.File("book.xlsx"), folder.File("sub/../book.xlsx")));
  EXPECT_FALSE(same(folder.File("book.xlsx"), folder.File("other.sql")));
  // Files that do not exist yet are compared by resolved path, so "sub/.." collapses and the names
  // match.
  EXPECT_TRUE(same(folder.File("new.sql"), folder.File("sub/../new.sql"))) << "not there yet: the paths";
  EXPECT_FALSE(same(folder.File("new.sql"), folder.File("sub/new.sql")));
  EXPECT_FALSE(same(folder.File("new.sql"), folder.File("book.xlsx")));
  // A device never counts as the same place, not even as itself.
  EXPECT_FALSE(same("/dev/null", "/dev/null")) << "a device keeps no file to spoil";

  // Standard output, whatever it is, by the file it writes to.
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(folder.File("book.xlsx").c_str(), O_WRONLY);
  ASSERT_GE(file, 0);
  // Buffered output is flushed before descriptor 1 is redirected, so none of it lands in
  // book.xlsx.
  std::fflush(stdout);
  ::dup2(file, STDOUT_FILENO);
  const bool bookIsStandardOutput =
      OutputPlace::OfStandardOutput().SameAs(OutputPlace::OfFile(folder.File("hard.sql")));
  const bool otherIsStandardOutput =
      OutputPlace::OfStandardOutput().SameAs(OutputPlace::OfFile(folder.File("other.sql")));
  // "/dev/stdout" resolves to whatever file descriptor 1 writes to.
  const bool devStdout = OutputPlace::OfFile("/dev/stdout").SameAs(OutputPlace::OfStandardOutput());
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(file);
  // The results are checked only after standard output is restored, so any failure message reaches
  // the real output and not book.xlsx.
  EXPECT_TRUE(bookIsStandardOutput);
  EXPECT_FALSE(otherIsStandardOutput);
  EXPECT_TRUE(devStdout);
}

}  // namespace
}  // namespace velmoric::cli
