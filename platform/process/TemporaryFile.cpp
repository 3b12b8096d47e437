#include "process/TemporaryFile.h"

#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Error.h"

namespace velmoric::process {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& description) {
  runtime::Raise(kFileError, description);
}

// The temporary files a signal handler removes: fixed slots, claimed and released with lock-free atomics,
// so that the handler reads them without allocating or locking.
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a path
  char path[4096] = {};
};
constexpr int kSlots = 16;
Slot slots[kSlots];

int Register(const fs::path& path) {
  const std::string& text = path.native();
  if (text.size() >= sizeof Slot::path) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
      slots[i].state.store(2);
      return i;
    }
  }
  return -1;  // more files at once than slots: this one is only removed by a later run
}

void Release(int slot) {
  if (slot >= 0) slots[slot].state.store(0);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// A process that runs, or that exists under another user (kill then fails with EPERM).
bool ProcessRuns(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes ".NAME.PID.N.tmp" files of the target whose process is gone: left behind by a run that was
// killed before it could clean up.
void RemoveStaleFiles(const fs::path& folder, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::string suffix = ".tmp";
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() + suffix.size() || entry.rfind(prefix, 0) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string::npos || !AllDigits(middle.substr(0, dot)) || !AllDigits(middle.substr(dot + 1))) {
      continue;
    }
    const long pid = std::stol(middle.substr(0, dot));
    if (pid <= 0 || ProcessRuns(pid)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

// Writes the file's data through to the disk, so that a crash after the rename cannot leave an empty file.
bool FlushToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}

// The process's file mode creation mask, read where the kernel shows it: umask() can only tell it by setting
// another, and meanwhile a file another thread makes (the library runs in other programs) would get that
// one. Older kernels without the line leave only that way.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The new file takes the place of the old one with its mode, owner and group. Changing the owner is only
// allowed to some processes; the group, then, is tried alone. A new target gets what a new file gets.
bool TakeModeOf(const fs::path& target, const fs::path& file) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) return ::chmod(file.c_str(), 0666 & ~ProcessUmask()) == 0;
  if (::chown(file.c_str(), old.st_uid, old.st_gid) != 0 &&
      ::chown(file.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither is allowed: the file keeps this process's owner and group.
  }
  return ::chmod(file.c_str(), old.st_mode & 07777) == 0;
}

std::string TemporaryName(const std::string& name, long pid, uint64_t number) {
  return "." + name + "." + std::to_string(pid) + "." + std::to_string(number) + ".tmp";
}

}  // namespace

fs::path FollowSymlinks(const fs::path& path) {
  fs::path current = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
    const fs::path link = fs::read_symlink(current, error);
    if (error) return current;
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
  return current;
}

fs::path TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path("/tmp");
}

int OpenUnnamedFile() {
  const std::string folder = TemporaryFolder().string();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/.velmoric-unnamed.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

std::string LongestTemporaryName(const fs::path& target) {
  return TemporaryName(FollowSymlinks(target).filename().string(), 999999999, 999999999);
}

TemporaryFile::TemporaryFile(const fs::path& target) : target_(FollowSymlinks(target)) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target_, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    Fail("\"" + target.string() + "\" is not a regular file");
  }
  const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
  const std::string name = target_.filename().string();
  RemoveStaleFiles(folder, name);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = folder / TemporaryName(name, ::getpid(), random() % 1000000000);
    // Registered before it exists, so that a signal never finds the file made but not yet registered. The
    // name holds this process's id: no other process makes a file of this name.
    slot_ = Register(candidate);
    // O_EXCL: never open a file that someone else made in the meantime.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      path_ = candidate;
      return;
    }
    const int reason = errno;
    Release(slot_);
    slot_ = -1;
    errno = reason;
    if (errno != EEXIST) {
      Fail("Cannot create a file in the folder \"" + folder.string() + "\": " + std::strerror(errno));
    }
  }
  Fail("Cannot find a free temporary name in the folder \"" + folder.string() + "\"");
}

TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  std::error_code ignored;
  fs::remove(path_, ignored);
  Release(slot_);
}

void TemporaryFile::Prepare() {
  if (!FlushToDisk(path_)) {
    Fail("Cannot write the file \"" + target_.string() + "\" to the disk: " + std::strerror(errno));
  }
  if (!TakeModeOf(target_, path_)) {
    Fail("Cannot set the permissions of \"" + target_.string() + "\": " + std::strerror(errno));
  }
}

void TemporaryFile::Commit() {
  Prepare();
  std::error_code error;
  fs::rename(path_, target_, error);
  if (error) Fail("Cannot save as \"" + target_.string() + "\": " + error.message());
  committed_ = true;
  Release(slot_);
}

bool TemporaryFile::CommitUnlessPresent() {
  Prepare();
  try {
    if (!RenameUnlessPresent(path_, target_)) return false;
  } catch (const std::system_error& error) {
    Fail("Cannot save as \"" + target_.string() + "\": " + error.code().message());
  }
  committed_ = true;
  Release(slot_);
  return true;
}

bool RenameUnlessPresent(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    throw std::system_error(errno, std::generic_category(), "rename");
  }
  return LinkUnlessPresent(from, to);
}

bool LinkUnlessPresent(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw std::system_error(errno, std::generic_category(), "link");
  }
  // Both names now lead to the file, which is in place; the old name goes (one left behind would be removed
  // by a later run, as a killed run's).
  ::unlink(from.c_str());
  return true;
}

void TemporaryFile::RemoveAllForSignal() noexcept {
  for (Slot& slot : slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
}

}  // namespace velmoric::process
