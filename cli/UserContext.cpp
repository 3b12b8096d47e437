#include "cli/UserContext.h"

#include <optional>

#include "host/TextTable.h"
#include "runtime/Strings.h"
#include "runtime/Utf16.h"

namespace velmoric::cli {
namespace {

// Record and unit separators: the layout texts use the table separators 4 to 7 themselves, so the host
// tables are read with two codes no setting or layout holds.
constexpr int32_t kColumnSeparator = 31;
constexpr int32_t kRowSeparator = 30;
const char* const kSetName = "velmoric_host_table";

// All rows of a fixed statement over one of the host's tables, or nothing when the database lacks the
// table. Any other failure (a lock, a damaged file) raises host::DatabaseFailure with the database's reason,
// which the report puts into its trail: taking it for a missing table would hide the real cause behind a
// missing-settings message.
std::optional<host::TextTable> ReadTable(host::IDatabase& database, const std::string& sql,
                                         const std::string& tableName) {
  if (!database.RunSql(sql, kSetName)) {
    const std::string reason = database.m_error();
    database.CloseRS(kSetName);
    // SQLite names the table it misses; a view over a table that is gone names that other table.
    if (reason == "no such table: " + tableName || reason == "no such table: main." + tableName) {
      return std::nullopt;
    }
    throw host::DatabaseFailure("Cannot read the table " + tableName + ": " + reason);
  }
  host::TextTable table;
  table.ColumnSeparator(kColumnSeparator);
  table.RowSeparator(kRowSeparator);
  table.TableText(database.getString(kSetName, runtime::CharFromCode(kColumnSeparator),
                                     runtime::CharFromCode(kRowSeparator), std::nullopt, 0));
  database.CloseRS(kSetName);
  return table;
}

bool SameName(const std::string& a, const std::string& b) {
  return runtime::LCase(a) == runtime::LCase(b);
}

}  // namespace

DatabaseLayoutStore::DatabaseLayoutStore(std::shared_ptr<host::IDatabase> database)
    : database_(std::move(database)) {}

std::string DatabaseLayoutStore::getlayout(const std::string& layoutSet, const std::string& layoutName,
                                           int32_t kind) {
  const auto table = ReadTable(host::Require(database_),
                               "SELECT LayoutSet, LayoutName, Kind, Layout FROM Layouts", "Layouts");
  if (!table) return "";
  for (int32_t row = 1; row <= table->Rows(); ++row) {
    if (SameName(table->TextArray(1, row), layoutSet) && SameName(table->TextArray(2, row), layoutName) &&
        runtime::Trim(table->TextArray(3, row)) == std::to_string(kind)) {
      return table->TextArray(4, row);
    }
  }
  return "";
}

UserContext::UserContext(std::shared_ptr<host::IDatabase> settingsDatabase,
                         std::shared_ptr<host::IDatabase> componentDatabase)
    : settings_(std::move(settingsDatabase)),
      component_(std::move(componentDatabase)),
      layouts_(std::make_shared<DatabaseLayoutStore>(settings_)) {}

void UserContext::Override(const std::string& name, runtime::Variant value) {
  overrides_[runtime::LCase(name)] = std::move(value);
}

runtime::Variant UserContext::getprop(const std::string& name, const runtime::Variant& def) {
  const auto given = overrides_.find(runtime::LCase(name));
  if (given != overrides_.end()) return given->second;
  const auto table =
      ReadTable(host::Require(settings_), "SELECT Name, Value FROM UserSettings", "UserSettings");
  if (!table) return def;
  for (int32_t row = 1; row <= table->Rows(); ++row) {
    if (SameName(table->TextArray(1, row), name)) return runtime::Variant(table->TextArray(2, row));
  }
  return def;
}

std::shared_ptr<host::IDatabase> UserContext::db() {
  return component_;
}

std::shared_ptr<host::ILayoutStore> UserContext::stdlib() {
  return layouts_;
}

}  // namespace velmoric::cli
