#include "cli/OutputFile.h"

#include <filesystem>
#include <system_error>

#include "cli/Console.h"

namespace velmoric::cli {

void RequireOutputLocation(const std::string& path, const std::string& what) {
  namespace fs = std::filesystem;
  if (path.empty()) throw UsageError(what + " needs a file name");
  std::error_code error;
  if (fs::is_directory(path, error)) throw UsageError(what + ": " + path + " is a folder");
  const fs::path target(path);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, error))
    throw UsageError(what + ": folder " + parent.string() + " does not exist");
}

}  // namespace velmoric::cli
