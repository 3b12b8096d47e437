/*
 * Creates an empty file with a fresh name in the target's folder, lets the caller write it through
 * Path(), and on Commit flushes it to the disk and renames it over the target. If Commit never
 * succeeds, the destructor deletes the file.
 */
#include "workbook/TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/Error.h"
#include "workbook/MemoryWorkbook.h"

namespace velmoric::workbook {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& description) {
  runtime::Raise(kApplicationError, description);
}

// Writes the file's data through to the disk, so that a crash after the rename cannot leave an empty file.
bool FlushToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

}  // namespace

TemporaryFile::TemporaryFile(const fs::path& target) : target_(target) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  // A bare name such as "out.xlsx" has an empty parent, so "." is used. This keeps the file in the
  // target's folder, where a rename can replace the target.
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For example, "out.xlsx" gives ".out.xlsx.123456789.tmp", with a number below one billion.
    const fs::path candidate =
        folder / ("." + target.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
    // "x": create exclusively, never open a file that someone else made in the meantime.
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(file);
      path_ = candidate;
      return;
    }
    // Only a name that is already taken is worth another try, up to 100 tries; any other error is
    // a folder problem and is raised at once.
    if (errno != EEXIST) {
      Fail("Cannot create a file in the folder \"" + folder.string() + "\": " + std::strerror(errno));
    }
  }
  Fail("Cannot find a free temporary name in the folder \"" + folder.string() + "\"");
}

TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  std::error_code ignored;
  // The error is swallowed because a destructor must not throw.
  fs::remove(path_, ignored);
}

void TemporaryFile::Commit() {
  if (!FlushToDisk(path_)) {
    Fail("Cannot write the file \"" + target_.string() + "\" to the disk: " + std::strerror(errno));
  }
  std::error_code error;
  fs::rename(path_, target_, error);
  if (error) Fail("Cannot save as \"" + target_.string() + "\": " + error.message());
  // This is set only after the rename succeeds, so a failed Commit leaves the file to the
  // destructor to remove.
  committed_ = true;
}

}  // namespace velmoric::workbook
