#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostServices.h"

// Opening the database a command works on, with the checks that tell a person what is wrong before anything
// runs: the file must exist and be readable, and hold the tables the command reads.
namespace velmoric::cli {

struct DatabaseFile {
  std::string path;
  // Database prefix ("c", "t", "ty", "y") -> a separate file holding that database's tables.
  std::map<std::string, std::string> attachments;
};

// Opens the file (read-only unless writable). Raises UsageError when the file or an attached file is missing,
// is a folder, cannot be read, or is not a database.
std::shared_ptr<host::IDatabase> OpenDatabaseFile(const DatabaseFile& file, bool writable = false);

// Raises UsageError naming every table of the list ("ty..TransMain", ...) that the database lacks. Each is
// probed with a fixed statement that reads no rows.
void RequireTables(host::IDatabase& database, const std::string& path,
                   const std::vector<std::string>& tables);

// The tables the hours report reads, and those the DB queries read.
const std::vector<std::string>& ReportTables();
const std::vector<std::string>& ProjectReportTables();

}  // namespace velmoric::cli
