/*
 * Tests two ways of moving a file onto a name only while no file has that name, and TemporaryFile,
 * which is written through Path() and then committed to its target. The first test runs
 * RenameUnlessPresent and LinkUnlessPresent through the same steps. The TemporaryFile tests drop
 * each object at the end of an inner block, so the folder listing taken afterwards shows what its
 * destruction left behind.
 */
#include "process/TemporaryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fakes/TempFolder.h"

namespace velmoric::process {
namespace {

namespace fs = std::filesystem;

// Reads every byte in binary mode, so the comparisons see the exact text each stream wrote.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names are sorted so that comparing with an expected listing does not depend on the order
// directory_iterator yields them.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The renameat2 step and the link-and-remove step that stands in for it where the file system refuses the
// flag answer alike.
TEST(RenameUnlessPresent, GivesTheNameOnlyWhileNoFileHasIt) {
  // Both functions are wrapped in a std::function of one signature, so a single loop holds them to
  // the same answers.
  const std::pair<const char*, std::function<bool(const fs::path&, const fs::path&)>> ways[] = {
      {"renameat2", RenameUnlessPresent},
      {"link", LinkUnlessPresent},
  };
  for (const auto& [name, move] : ways) {
    SCOPED_TRACE(name);
    // Each way gets a fresh folder, so files left by the first cannot change what the second sees.
    fakes::TempFolder folder;
    const fs::path from = folder.Path() / "new";
    const fs::path to = folder.Path() / "target";
    std::ofstream(from) << "new";
    std::ofstream(to) << "good";
    // The target already exists, so the move must answer false and leave both files with their own
    // contents.
    EXPECT_FALSE(move(from, to));
    EXPECT_EQ(Contents(to), "good");
    EXPECT_EQ(Contents(from), "new");

    // Once the target is gone the move must succeed, and the source name must be gone too, leaving
    // only "target" in the folder.
    fs::remove(to);
    EXPECT_TRUE(move(from, to));
    EXPECT_EQ(Contents(to), "new");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"target"});

    // A missing source is thrown as std::system_error, not answered with false, so false only
    // means that the name was taken.
    EXPECT_THROW(move(folder.Path() / "missing", folder.Path() / "other"), std::system_error);
  }
}

// The target appears after the TemporaryFile was made, so the check for a present file must happen
// at commit time.
TEST(TemporaryFile, ACommitThatMustNotReplaceKeepsAFileThatAppearedMeanwhile) {
  fakes::TempFolder folder;
  const fs::path target = folder.Path() / "rapport.xlsx";
  {
    TemporaryFile file(target);
    std::ofstream(file.Path()) << "trail";
    std::ofstream(target) << "good";  // made by another program while the file was written
    // The commit answers false because rapport.xlsx now exists, and the destructor at the block's
    // end must still remove the temporary file.
    EXPECT_FALSE(file.CommitUnlessPresent());
  }
  EXPECT_EQ(Contents(target), "good");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"rapport.xlsx"}) << "the temporary file is gone";

  fs::remove(target);
  {
    TemporaryFile file(target);
    std::ofstream(file.Path()) << "trail";
    EXPECT_TRUE(file.CommitUnlessPresent());
  }
  EXPECT_EQ(Contents(target), "trail");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"rapport.xlsx"});
}

// A new target gets what a new file gets under the process's mask, and the mask is the same afterwards.
TEST(TemporaryFile, ANewTargetGetsTheModeOfANewFile) {
  fakes::TempFolder folder;
  // umask returns the previous mask, which is saved and set again at the end, so later tests keep
  // the process's mask.
  const mode_t before = ::umask(022);
  // Each pair is a mask and the mode a new file gets under it, 0666 with the mask's bits cleared,
  // for example 0666 & ~027 = 0640.
  for (const auto& [mask, mode] : {std::pair<mode_t, fs::perms>{022, fs::perms(0644)},
                                   {027, fs::perms(0640)},
                                   {077, fs::perms(0600)},
                                   {0, fs::perms(0666)}}) {
    ::umask(mask);
    const fs::path target = folder.Path() / ("mask" + std::to_string(mask) + ".xlsx");
    {
      TemporaryFile file(target);
      // Nothing is written before the commit, because only the mode of the committed file is
      // checked.
      file.Commit();
    }
    EXPECT_EQ(fs::status(target).permissions(), mode) << "umask " << mask;
    // umask sets and returns the old mask in one call, so getting back the same mask shows that
    // the commit left the mask unchanged.
    EXPECT_EQ(::umask(mask), mask);
  }
  ::umask(before);
}

}  // namespace
}  // namespace velmoric::process
