/*
 * Checks an output name before a command writes anything, raising UsageError with a message that
 * starts with the option's name. RequireOutputFile first runs RequireOutputLocation, then follows
 * symbolic links and checks the target: it must be a regular file, its folder must be writable,
 * its temporary name must fit the folder's name limit, and the sticky bit and permission bits must
 * allow replacing it. OutputPlace records where an output lands, by device and inode when the file
 * exists or by its resolved absolute path when it does not, so that SameAs can tell whether two
 * outputs collide.
 */
#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/Console.h"
#include "process/TemporaryFile.h"

namespace velmoric::cli {

namespace fs = std::filesystem;

namespace {

// UsageError unless folder is a folder that can be entered.
void RequireFolder(const fs::path& folder, const std::string& what, const std::string& leadsTo = "") {
  std::error_code error;
  // The error_code overload never throws. A permission error gets its own message, and any other
  // failure is reported as a missing folder.
  if (fs::is_directory(folder, error)) return;
  if (error == std::errc::permission_denied)
    throw UsageError(what + ": folder " + folder.string() + ": permission denied" + leadsTo);
  throw UsageError(what + ": folder " + folder.string() + " does not exist" + leadsTo);
}

void RequireWritableFolder(const fs::path& folder, const std::string& what, const std::string& leadsTo = "") {
  RequireFolder(folder, what, leadsTo);
  // Write and search permission are both needed to create the temporary file and rename it in the
  // folder; errno from access supplies the reason.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw UsageError(what + ": folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
                     ")" + leadsTo);
  }
}

// In a folder with the sticky bit, only the owner of a file, the owner of the folder and root may remove or
// replace it.
bool StickyKeepsFromUs(const fs::path& folder, const fs::path& file) {
  struct stat folderStatus {};
  struct stat fileStatus {};
  // The check applies only when the folder has the sticky bit and the file exists. lstat reads the
  // owner of the entry itself, even if it is a link.
  if (::stat(folder.c_str(), &folderStatus) != 0 || (folderStatus.st_mode & S_ISVTX) == 0) return false;
  if (::lstat(file.c_str(), &fileStatus) != 0) return false;
  const uid_t user = ::geteuid();
  // Root (effective uid 0) is never kept out.
  return user != 0 && fileStatus.st_uid != user && folderStatus.st_uid != user;
}

// The permission bits of an existing file, as the user's own: root passes them, as it does for `cp`.
bool MayWrite(const fs::path& file) {
  // AT_EACCESS checks with the effective ids, the same ones StickyKeepsFromUs compares.
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

void RequireOutputLocation(const std::string& path, const std::string& what) {
  if (path.empty()) throw UsageError(what + " needs a file name");
  std::error_code error;
  // is_directory follows links, so a link to a folder is refused too.
  if (fs::is_directory(path, error)) throw UsageError(what + ": " + path + " is a folder");
  const fs::path target(path);
  // A bare name such as "out.csv" is checked against the current folder.
  RequireFolder(target.has_parent_path() ? target.parent_path() : fs::path("."), what);
}

void RequireOutputFile(const std::string& path, const std::string& what, bool replaceProtected) {
  RequireOutputLocation(path, what);
  const fs::path target = process::FollowSymlinks(path);
  const std::string leadsTo = target == fs::path(path) ? "" : " (the link leads to " + target.string() + ")";
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw UsageError(what + ": " + path + " is not a regular file" + leadsTo);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  RequireWritableFolder(folder, what, leadsTo);
  // pathconf returns -1 when there is no limit or it cannot tell, and the check is then skipped.
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::string temporary = process::LongestTemporaryName(target);
  if (longest > 0 && temporary.size() > static_cast<std::size_t>(longest)) {
    throw UsageError(what + ": the name " + target.filename().string() + " is too long: the temporary file " +
                     "it is written under would have more than " + std::to_string(longest) + " characters");
  }
  // A file that does not exist yet has no owner or permission bits to check.
  if (!fs::exists(status)) return;
  if (StickyKeepsFromUs(folder, target)) {
    throw UsageError(what + ": " + path + " belongs to another user, and the sticky bit of folder " +
                     folder.string() + " lets only them replace it" + leadsTo);
  }
  if (!replaceProtected && !MayWrite(target)) {
    throw UsageError(what + ": " + path + " is write-protected (" + std::strerror(errno) +
                     "); give --force to replace it" + leadsTo);
  }
}

void RequireTemporaryFolder(const std::string& what) {
  RequireWritableFolder(process::TemporaryFolder(), what + ": the temporary folder (TMPDIR)");
}

OutputPlace OutputPlace::OfFile(const std::string& path) {
  OutputPlace place;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    place.exists_ = true;
    // A character device is marked so that SameAs never matches it.
    place.device_ = S_ISCHR(status.st_mode);
    place.deviceNumber_ = status.st_dev;
    place.inode_ = status.st_ino;
    return place;
  }
  std::error_code error;
  const fs::path absolute = fs::absolute(process::FollowSymlinks(path), error);
  if (!error) place.path_ = fs::weakly_canonical(absolute, error).string();
  // If the path cannot be resolved, the name as given is kept for the comparison.
  if (error) place.path_ = path;
  return place;
}

OutputPlace OutputPlace::OfStandardOutput() {
  OutputPlace place;
  struct stat status {};
  // A closed standard output has neither an inode nor a path, so SameAs is false against anything.
  if (::fstat(STDOUT_FILENO, &status) != 0) return place;  // closed: the same as no other
  place.exists_ = true;
  place.device_ = S_ISCHR(status.st_mode);
  place.deviceNumber_ = status.st_dev;
  place.inode_ = status.st_ino;
  return place;
}

bool OutputPlace::SameAs(const OutputPlace& other) const {
  if (exists_ != other.exists_) return false;
  // Two missing files match only by their resolved path, and an empty path never matches.
  if (!exists_) return !path_.empty() && path_ == other.path_;
  // Only this side's device flag is tested. A device on the other side still fails, because the
  // same device and inode would make both sides that device.
  return !device_ && deviceNumber_ == other.deviceNumber_ && inode_ == other.inode_;
}

}  // namespace velmoric::cli
