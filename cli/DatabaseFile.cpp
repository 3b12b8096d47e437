#include "cli/DatabaseFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/Console.h"
#include "runtime/Error.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

void RequireReadableFile(const std::string& path, const std::string& what) {
  std::error_code error;
  if (!fs::exists(path, error)) throw UsageError(what + " " + path + " does not exist");
  if (fs::is_directory(path, error)) throw UsageError(what + " " + path + " is a folder, not a file");
  std::ifstream probe(path, std::ios::binary);
  if (!probe) throw UsageError("cannot read " + what + " " + path);
}

}  // namespace

std::shared_ptr<host::IDatabase> OpenDatabaseFile(const DatabaseFile& file, bool writable) {
  RequireReadableFile(file.path, "database file");
  for (const auto& [prefix, path] : file.attachments)
    RequireReadableFile(path, "attached file (" + prefix + ")");
  sqlite::DatabaseOptions options;
  options.readOnly = !writable;
  options.create = false;
  options.attachments = file.attachments;
  try {
    return std::make_shared<sqlite::SqliteDatabase>(file.path, options);
  } catch (const runtime::Error& e) {
    throw UsageError("cannot open database " + file.path + ": " + e.Description());
  }
}

void RequireTables(host::IDatabase& database, const std::string& path,
                   const std::vector<std::string>& tables) {
  const std::string setName = "velmoric_probe";
  std::string missing;
  std::string reason;
  for (const std::string& table : tables) {
    const bool found = database.RunSql("SELECT * FROM " + table + " WHERE 1=0", setName);
    if (!found && reason.empty()) reason = database.m_error();
    database.CloseRS(setName);
    if (!found) missing += (missing.empty() ? "" : ", ") + table;
  }
  if (!missing.empty()) {
    throw UsageError(path + " is not a time-registration database: missing " + missing + " (" + reason + ")");
  }
}

const std::vector<std::string>& ReportTables() {
  static const std::vector<std::string> tables = {
      "c..tl_Employee", "c..c_Name",        "c..DEBITOR",    "c..ORDRE",
      "t..Activities",  "t..ActivityTypes", "ty..TransMain", "ty..TransInvoice",
  };
  return tables;
}

const std::vector<std::string>& ProjectReportTables() {
  static const std::vector<std::string> tables = {
      "y..dimensjon",   "y..Trans",      "c..Status",        "c..VARER",
      "c..varelnORDRE", "ty..TransMain", "ty..TransInvoice",
  };
  return tables;
}

}  // namespace velmoric::cli
