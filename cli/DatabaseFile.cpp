/*
 * Opens the database a command works on and checks it before any report runs. OpenDatabaseFile
 * sends "odbc:" paths to the server code. For a SQLite path it checks that the main file and each
 * attached file can be read, opens them, and then either checks them for reading or begins a read
 * snapshot. Database errors are sorted into two kinds: lock and access problems become
 * std::runtime_error, and anything else becomes UsageError. RequireTables and RequireReportTables
 * run on an opened database. They probe each table and tell a missing table apart from one that
 * exists but fails.
 */
#include "cli/DatabaseFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/Console.h"
#include "cli/ServerDatabase.h"
#include "runtime/Error.h"
#include "sqlfront/SqlTokens.h"
#include "sqlite/SqliteDatabase.h"

namespace velmoric::cli {
namespace {

namespace fs = std::filesystem;

// The checks run in this order (exists, not a folder, opens), so each gives its own message.
void RequireReadableFile(const std::string& path, const std::string& what) {
  std::error_code error;
  if (!fs::exists(path, error)) {
    // A folder on the way that the user cannot enter hides whether the file is there.
    if (error == std::errc::permission_denied) throw UsageError(what + " " + path + ": permission denied");
    throw UsageError(what + " " + path + " does not exist");
  }
  if (fs::is_directory(path, error)) throw UsageError(what + " " + path + " is a folder, not a file");
  std::ifstream probe(path, std::ios::binary);
  if (!probe) throw UsageError("cannot read " + what + " " + path);
}

// True when name is the table (or schema.table, in any letter case: the servers fold unquoted names) named.
bool IsTableNamed(const std::string& namedAnyCase, const std::string& nameAnyCase) {
  const std::string named = sqlfront::LowerAscii(namedAnyCase);
  const std::string name = sqlfront::LowerAscii(nameAnyCase);
  // With named "velmoric.activities" and name "activities", the compare starts at 19-10-1=8 and
  // matches ".activities". "xactivities" does not match, because the dot is required.
  return named == name || (named.size() > name.size() &&
                           named.compare(named.size() - name.size() - 1, std::string::npos, "." + name) == 0);
}

// A probe failure means a missing table only when the database names that very table (SQLite: "no such
// table: T", PostgreSQL: relation "schema.t" does not exist): a view over a table that is gone names the
// table inside it.
bool NamesMissingTable(const std::string& reason, const std::string& probed) {
  // "t..Activities" gives "Activities". A name with no dot gives rfind npos, and npos+1 wraps to
  // 0, so the whole name is used.
  const std::string name = probed.substr(probed.rfind('.') + 1);
  const std::string sqlite = "no such table: ";
  if (reason.rfind(sqlite, 0) == 0) return IsTableNamed(reason.substr(sqlite.size()), name);
  const std::string server = "relation \"";
  const std::size_t at = reason.find(server);
  // When the relation text is absent, end stays npos and the next line returns false.
  const std::size_t end = at == std::string::npos ? at : reason.find("\" does not exist", at + server.size());
  if (end == std::string::npos) return false;
  return IsTableNamed(reason.substr(at + server.size(), end - at - server.size()), name);
}

}  // namespace

std::string ReadOnlyRefusal() {
  return "The statement would write, and the database is open read-only; velmoric sql --write allows it.";
}

std::shared_ptr<host::IDatabase> OpenDatabaseFile(const DatabaseFile& file, bool writable,
                                                  std::ostream* notices) {
  // Server paths skip the file checks; OpenServerDatabase handles them.
  if (IsServerDatabase(file.path)) return OpenServerDatabase(file, writable);
  RequireReadableFile(file.path, "database file");
  for (const auto& [prefix, path] : file.attachments)
    RequireReadableFile(path, "attached file (" + prefix + ")");
  sqlite::DatabaseOptions options;
  options.readOnly = !writable;
  options.create = false;
  options.attachments = file.attachments;
  options.writeRefusal = ReadOnlyRefusal();
  if (notices) {
    // Integer division: a 1500 ms timeout is reported as "at most 1 s".
    options.onLockWait = [notices, path = file.path, seconds = options.busyTimeoutMs / 1000] {
      *notices << "velmoric: waiting for " << path << ", locked by another program (at most " << seconds
               << " s)\n"
               << std::flush;
    };
  }
  std::shared_ptr<sqlite::SqliteDatabase> database;
  try {
    database = std::make_shared<sqlite::SqliteDatabase>(file.path, options);
  } catch (const sqlite::AccessError& e) {
    throw std::runtime_error(e.Description());
  } catch (const runtime::Error& e) {
    throw UsageError("cannot open database " + file.path + ": " + e.Description());
  }
  // A read-only command reads one state of every file, however long it runs.
  try {
    // A writable command is only checked for reading; a read-only one starts the snapshot that
    // holds for the whole command.
    if (writable) {
      database->CheckReadable();
    } else {
      database->BeginSnapshot();
    }
  } catch (const sqlite::AccessError& e) {
    throw std::runtime_error(e.Description());
  } catch (const runtime::Error& e) {
    throw UsageError(file.path + " is not a time-registration database (" + e.Description() + ")");
  }
  return database;
}

void RequireTables(host::IDatabase& database, const std::string& path,
                   const std::vector<std::string>& tables) {
  // One result-set name is reused for every probe, and it is closed after each.
  const std::string setName = "velmoric_probe";
  std::string missing;
  std::string reason;
  for (const std::string& table : tables) {
    // No column is named, so that a column's values cannot fail the probe (see sqlite::NumericColumns).
    const bool found = database.RunSql("SELECT 1 FROM " + table + " WHERE 1=0", setName);
    // The reason is read before CloseRS.
    const std::string why = found ? "" : database.m_error();
    database.CloseRS(setName);
    if (found) continue;
    // Any failure other than this very table missing stops the loop at once.
    if (!NamesMissingTable(why, table))
      throw std::runtime_error("cannot read " + table + " of " + path + ": " + why);
    // Only the first reason is kept. If c..c_Name and t..Activities are missing, the message is
    // "missing c..c_Name, t..Activities (first reason)".
    if (reason.empty()) reason = why;
    missing += (missing.empty() ? "" : ", ") + table;
  }
  if (!missing.empty()) {
    throw UsageError(path + " is not a time-registration database: missing " + missing + " (" + reason + ")");
  }
}

std::vector<std::string> ReportTables(const std::string& grouping) {
  std::vector<std::string> tables = {
      "c..tl_Employee", "c..c_Name", "t..Activities", "t..ActivityTypes", "ty..TransMain", "ty..TransInvoice",
  };
  // The comparison is exact, so " 1" or "01" adds neither table.
  if (grouping == "1") tables.push_back("c..DEBITOR");
  if (grouping == "2") tables.push_back("c..ORDRE");
  return tables;
}

void RequireReportTables(host::IDatabase& database, const std::string& path, const std::string& grouping) {
  const std::vector<std::string> tables = ReportTables(grouping);
  RequireTables(database, path, tables);
  // Only SQLite databases get the stored-as-text number check; a server database returns after
  // RequireTables.
  auto* sqlite = dynamic_cast<sqlite::SqliteDatabase*>(&database);
  if (!sqlite) return;
  try {
    sqlite->RequireNumbersStoredAsNumbers(tables);
  } catch (const runtime::Error& e) {
    throw std::runtime_error(e.Description());
  }
}

const std::vector<std::string>& ProjectReportTables() {
  // The list is built once, on the first call, and every later call returns the same vector.
  static const std::vector<std::string> tables = {
      "y..dimensjon",   "y..Trans",      "c..Status",        "c..VARER",
      "c..varelnORDRE", "ty..TransMain", "ty..TransInvoice",
  };
  return tables;
}

}  // namespace velmoric::cli
