#include "cli/DatabaseCompanions.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "cli/Console.h"
#include "cli/ServerDatabase.h"
#include "process/TemporaryFile.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// A file of the database: the main one or an attached one.
struct DatabaseOnDisk {
  std::string path;
  bool main;
};

std::vector<DatabaseOnDisk> FilesOf(const DatabaseFile& database) {
  std::vector<DatabaseOnDisk> files;
  if (!database.path.empty() && !IsServerDatabase(database.path)) files.push_back({database.path, true});
  for (const auto& [prefix, file] : database.attachments) files.push_back({file, false});
  return files;
}

// The names a companion of file may have: beside the file as it is named, and beside the file its links lead
// to, where SQLite keeps it.
std::vector<std::string> CompanionNames(const std::string& file, const std::string& suffix) {
  std::vector<std::string> names = {file + suffix};
  std::error_code error;
  const fs::path real = fs::canonical(file, error);
  if (!error && real.string() + suffix != names.front()) names.push_back(real.string() + suffix);
  return names;
}

// A SQLite database begins with the 16 bytes "SQLite format 3" and a NUL.
bool IsSqliteFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  return file.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", sizeof header) == 0;
}

[[noreturn]] void Refuse(const std::string& what, const std::string& name, const std::string& is) {
  throw UsageError(what + ": " + name + " is " + is);
}

void RequireApartFromFiles(const OutputPlace& place, const std::string& name, const std::string& what,
                           const DatabaseFile& database) {
  for (const DatabaseOnDisk& file : FilesOf(database)) {
    if (place.SameAs(OutputPlace::OfFile(file.path)))
      Refuse(what, name, file.main ? "the database file itself" : "an attached database file");
    for (const std::string suffix : kCompanions) {
      for (const std::string& companion : CompanionNames(file.path, suffix)) {
        if (place.SameAs(OutputPlace::OfFile(companion))) {
          Refuse(what, name,
                 "the " + suffix + " file of the " + (file.main ? "database " : "attached database file ") +
                     file.path + ", where SQLite keeps what it writes");
        }
      }
    }
  }
}

}  // namespace

void RequireApartFromDatabase(const std::string& path, const std::string& what,
                              const DatabaseFile& database) {
  if (path.empty()) return;
  RequireApartFromFiles(OutputPlace::OfFile(path), path, what, database);
  // Any other database: the name the file is written under, once the links are followed.
  const std::string target = process::FollowSymlinks(path).string();
  for (const std::string suffix : kCompanions) {
    if (target.size() <= suffix.size() ||
        target.compare(target.size() - suffix.size(), suffix.size(), suffix))
      continue;
    const std::string owner = target.substr(0, target.size() - suffix.size());
    if (IsSqliteFile(owner)) {
      Refuse(
          what, path,
          "the " + suffix + " file of the SQLite database " + owner + ", where SQLite keeps what it writes");
    }
  }
}

void RequireApartFromDatabase(const OutputPlace& place, const std::string& name, const std::string& what,
                              const DatabaseFile& database) {
  RequireApartFromFiles(place, name, what, database);
}

}  // namespace velmoric::cli
