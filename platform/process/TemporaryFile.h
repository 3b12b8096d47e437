#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A new, empty file next to a target file, to be written in full and then put in the target's place in one
// step, so that the target is either its old self or the complete new file, never something in between.
namespace velmoric::process {

// The runtime error a file operation here fails with: 1004, as the spreadsheet application's save fails.
inline constexpr int32_t kFileError = 1004;

class TemporaryFile {
 public:
  // Creates a file named ".NAME.PID.N.tmp" (PID this process, N a random number) in the folder of the file
  // the target names once its symbolic links are followed, so that Commit replaces that file and keeps the
  // links. The file is private (mode 600) while it is written. Temporary files of the same target that a
  // process left behind when it was killed are removed first, those of a process still running never.
  // Error 1004 when the folder does not exist or cannot be written, or the target is not a regular file.
  explicit TemporaryFile(const std::filesystem::path& target);
  // Removes the file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The file Commit replaces: the target with its symbolic links followed.
  const std::filesystem::path& Target() const { return target_; }

  // Flushes the written file to the disk, gives it the mode of the file it replaces (and its owner and
  // group, where the process may set them; a new file gets the usual permissions for new files) and renames
  // it over the target. Error 1004 when that fails; the target is then left as it was and the temporary
  // file is removed.
  void Commit();

  // Commit that never replaces a file: the temporary file takes the target's name only while no file stands
  // there, in one step. False when a file stands at the target by then; the temporary file is then removed
  // with this object. Error 1004 when anything else fails.
  bool CommitUnlessPresent();

  // Removes every temporary file of this process that is neither committed nor removed yet. Makes only
  // async-signal-safe calls: for a signal handler that then ends the process.
  static void RemoveAllForSignal() noexcept;

 private:
  // Flushes the file to the disk and gives it the target's mode: what both commits do before the rename.
  void Prepare();

  std::filesystem::path target_;
  std::filesystem::path path_;
  int slot_ = -1;  // the place of path_ among the files RemoveAllForSignal removes
  bool committed_ = false;
};

// The path with its symbolic links followed to the file they end at, which need not exist; the path itself
// when it is no link. A loop of links is left where it stands (it is then no regular file).
std::filesystem::path FollowSymlinks(const std::filesystem::path& path);

// Gives from the name to when no file stands at to, in one step: renameat2 with RENAME_NOREPLACE, or, on a
// file system that refuses that flag, a hard link under the new name (which fails on an existing name) and
// the removal of the old one. False, with nothing changed, when a file stands at to; std::system_error when
// anything else fails.
bool RenameUnlessPresent(const std::filesystem::path& from, const std::filesystem::path& to);
// The link and removal alone, as RenameUnlessPresent does them where the flag is refused.
bool LinkUnlessPresent(const std::filesystem::path& from, const std::filesystem::path& to);

// The folder for a temporary file that belongs beside no target (a workbook for standard output): TMPDIR,
// else /tmp.
std::filesystem::path TemporaryFolder();

// A file without a name in the temporary folder, open for reading and writing: O_TMPFILE where the file
// system has it, else a named file that is removed at once. -1, with errno set, when neither can be made.
int OpenUnnamedFile();

// The longest name a temporary file for target can have, to check against the folder's limit beforehand.
std::string LongestTemporaryName(const std::filesystem::path& target);

}  // namespace velmoric::process
