#pragma once

#include <filesystem>
#include <string>

// A new, empty file next to a target file, to be written in full and then put in the target's place in one
// step, so that the target is either its old self or the complete new file, never something in between.
namespace velmoric::workbook {

class TemporaryFile {
 public:
  // Creates a file of a fresh name in the target's folder (with the usual permissions for new files).
  // Error 1004 when the folder does not exist or cannot be written.
  explicit TemporaryFile(const std::filesystem::path& target);
  // Removes the file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Flushes the written file to the disk and renames it over the target. Error 1004 when that fails; the
  // target is then left as it was and the temporary file is removed.
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  bool committed_ = false;
};

}  // namespace velmoric::workbook
