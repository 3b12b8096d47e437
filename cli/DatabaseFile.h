#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostServices.h"

// Opening the database a command works on, with the checks that tell a person what is wrong before anything
// runs: the file must exist and be readable, and hold the tables the command reads.
namespace velmoric::cli {

struct DatabaseFile {
  // A SQLite file, or "odbc:" and an ODBC connection string for a server database (see ServerDatabase).
  std::string path;
  // Database prefix ("c", "t", "ty", "y") -> a separate file holding that database's tables.
  std::map<std::string, std::string> attachments;
  // Server databases: "sqlserver", "postgresql" or "" to ask the driver; prefix -> schema on PostgreSQL.
  std::string dialect;
  std::map<std::string, std::string> schemas;
};

// Opens the file (read-only unless writable), or connects to the server. Read-only, every statement of the
// command runs in one read transaction begun here, over the main file and the attached ones alike. Raises
// UsageError when the file or an attached file is missing, is a folder, cannot be read, or is not a database,
// and when the server cannot be reached or refuses the login. When another program holds a lock on a file,
// the open waits once, telling notices (when given) that it waits; a lock still held then, a journal left by
// a program that stopped while writing or a WAL file in a folder that cannot be written raise
// std::runtime_error naming that cause.
std::shared_ptr<host::IDatabase> OpenDatabaseFile(const DatabaseFile& file, bool writable = false,
                                                  std::ostream* notices = nullptr);

// Why a statement that would write is refused on a database opened read-only, and what allows it: the one
// text for every such refusal.
std::string ReadOnlyRefusal();

// Raises UsageError naming every table of the list ("ty..TransMain", ...) that the database lacks. Each is
// probed with a fixed statement that reads no rows. A table that is there but cannot be read (a view over a
// table that is gone, a lock taken in the meantime) raises std::runtime_error with the database's reason.
void RequireTables(host::IDatabase& database, const std::string& path,
                   const std::vector<std::string>& tables);

// The tables the hours report reads for the grouping field of its parameter string (1 per customer, 2 per
// order, else neither), and those the DB queries read.
std::vector<std::string> ReportTables(const std::string& grouping);

// RequireTables for the hours report's tables; then, on SQLite, raises std::runtime_error when one of them
// holds numbers as text where the statements compare, join and group numbers (the refusal names the table,
// the column and how to convert the data). Before any statement of the report runs.
void RequireReportTables(host::IDatabase& database, const std::string& path, const std::string& grouping);
const std::vector<std::string>& ProjectReportTables();

}  // namespace velmoric::cli
