#include "cli/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/Console.h"
#include "workbook/TemporaryFile.h"

namespace velmoric::cli {

namespace fs = std::filesystem;

void RequireOutputLocation(const std::string& path, const std::string& what) {
  if (path.empty()) throw UsageError(what + " needs a file name");
  std::error_code error;
  if (fs::is_directory(path, error)) throw UsageError(what + ": " + path + " is a folder");
  const fs::path target(path);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, error))
    throw UsageError(what + ": folder " + parent.string() + " does not exist");
}

void RequireOutputFile(const std::string& path, const std::string& what) {
  RequireOutputLocation(path, what);
  const fs::path target = workbook::FollowSymlinks(path);
  const std::string leadsTo = target == fs::path(path) ? "" : " (the link leads to " + target.string() + ")";
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (fs::exists(status) && !fs::is_regular_file(status))
    throw UsageError(what + ": " + path + " is not a regular file" + leadsTo);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, error))
    throw UsageError(what + ": folder " + folder.string() + " does not exist" + leadsTo);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw UsageError(what + ": folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
                     ")");
  }
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::string temporary = workbook::LongestTemporaryName(target);
  if (longest > 0 && temporary.size() > static_cast<std::size_t>(longest)) {
    throw UsageError(what + ": the name " + target.filename().string() + " is too long: the temporary file " +
                     "it is written under would have more than " + std::to_string(longest) + " characters");
  }
}

}  // namespace velmoric::cli
