#include "data/forretnigslag.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Utf16.h"

namespace velmoric::forretnigslag {
namespace {

using runtime::Variant;

constexpr int32_t kSchemaKind = 20;
constexpr std::size_t kMax16 = 32767;

// Said when the database refuses a query without giving a reason of its own.
constexpr const char* kNoReason = "The database did not run the query.";

// Closing on the failure path: a failure of this call would only hide the first one.
void CloseQuietly(host::IDatabase* db, const std::string& setName) {
  if (!db) return;
  try {
    db->CloseRS(setName);
  } catch (...) {
  }
}

// The description of the error being handled, never empty.
std::string PendingReason() {
  std::string reason = runtime::CurrentError().Description();
  return reason.empty() ? kNoReason : reason;
}

// The field-info table of the open set, as text; left as it was when the switch is off.
void ReadFieldInfo(host::IDatabase& db, const std::string& setName, bool withFieldInfo,
                   host::TextTable& table, std::string& fieldInfoText) {
  if (!withFieldInfo) return;
  FieldInfoToTable(db, setName, table);
  fieldInfoText = table.TableText();
}

// All rows of the open set in the text form of table, so that table's separators read them back.
Variant ReadRows(host::IDatabase& db, const std::string& setName, const host::TextTable& table) {
  const Variant start = db.getBookmark(setName);
  const int32_t count = db.Count(setName);
  return Variant(db.getString(setName, runtime::CharFromCode(table.ColumnSeparator()),
                              runtime::CharFromCode(table.RowSeparator()), start, count));
}

// Row i + 1 of a field table names field i; row numbers are 16-bit.
int32_t FieldRow(std::size_t index) {
  if (index + 2 > kMax16) runtime::Raise(runtime::ErrorNumber::Overflow);
  return static_cast<int32_t>(index + 2);
}

// The host's field names, in select-list order; empty when it filled none.
std::vector<std::string> FieldNames(host::IDatabase& db, const std::string& setName) {
  std::vector<std::string> names;
  db.fieldsInRS(setName, names);
  return names;
}

}  // namespace

std::string QueryToText(const std::string& sql, const std::shared_ptr<host::IUserContext>& us,
                        bool withFieldInfo, std::string& fieldInfoText, OnFailure onFailure) {
  if (!us) {
    if (onFailure == OnFailure::Raise)
      throw host::DatabaseFailure(runtime::StandardMessage(runtime::ErrorNumber::ObjectNotSet));
    return "";
  }
  const std::string setName = kSetName;
  std::shared_ptr<host::IDatabase> db;
  std::optional<std::string> rows;
  std::string reason;
  try {
    db = us->db();
    host::IDatabase& database = host::Require(db);
    database.CloseRS(setName);
    if (!database.RunSql(sql, setName)) {
      reason = database.m_error();
      if (reason.empty()) reason = kNoReason;
    }
    database.MoveFirst(setName);
    host::TextTable table;
    ReadFieldInfo(database, setName, withFieldInfo, table, fieldInfoText);
    rows = runtime::CStr(ReadRows(database, setName, table));
    database.CloseRS(setName);
  } catch (...) {
    // Once the rows are read, only the closing failed: the result is whole.
    if (!rows && reason.empty()) reason = PendingReason();
    CloseQuietly(db.get(), setName);
  }
  if (!reason.empty() && onFailure == OnFailure::Raise) throw host::DatabaseFailure(reason);
  return rows.value_or("");
}

bool FieldInfoToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table) {
  try {
    const std::vector<std::string> names = FieldNames(db, setName);
    table.TextArray(1, 1, "db field");
    table.TextArray(2, 1, "name");
    table.TextArray(3, 1, "datatype");
    table.TextArray(4, 1, "label");
    if (names.empty()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int32_t row = FieldRow(i);
      table.TextArray(1, row, names[i]);
      table.TextArray(2, row, names[i]);
      table.TextArray(4, row, names[i]);
      if (const auto info = db.getFieldInfo(names[i], setName)) {
        table.TextArray(3, row, runtime::CStr(info->DataType));
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool FieldNamesToTable(host::IDatabase& db, const std::string& setName, host::TextTable& table) {
  try {
    const std::vector<std::string> names = FieldNames(db, setName);
    table.TextArray(1, 1, "db field");
    table.TextArray(2, 1, "name");
    table.TextArray(3, 1, "label");
    if (names.empty()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int32_t row = FieldRow(i);
      table.TextArray(1, row, names[i]);
      table.TextArray(2, row, names[i]);
      table.TextArray(3, row, names[i]);
    }
    return true;
  } catch (...) {
    return false;
  }
}

Variant SchemaToText(const std::shared_ptr<host::IUserContext>& us, bool withFieldInfo,
                     std::string& fieldInfoText) {
  if (!us) return Variant();
  std::string setName = kSetName;
  std::shared_ptr<host::IDatabase> db;
  Variant rows;
  try {
    db = us->db();
    host::IDatabase& database = host::Require(db);
    database.CloseRS(setName);
    setName = database.schemaInfo(kSchemaKind);
    database.MoveFirst(setName);
    host::TextTable table;
    ReadFieldInfo(database, setName, withFieldInfo, table, fieldInfoText);
    rows = ReadRows(database, setName, table);
    database.CloseRS(setName);
  } catch (...) {
    CloseQuietly(db.get(), setName);
  }
  return rows;
}

std::string ResolveDatabaseName(const std::shared_ptr<host::IUserContext>& us, const std::string& prefix) {
  static const std::string kHead = "select top 1 * from ";
  std::string sql = kHead + prefix + "..sysfiles";
  const auto before = static_cast<int64_t>(runtime::Utf16Length(sql));
  const std::shared_ptr<host::IDatabase> database = host::Require(us).db();
  host::IDatabase& db = host::Require(database);
  const std::string setName = db.Execute(sql);
  // The host gives the statement back with the prefix replaced by the name it stands for.
  const std::u16string resolved = runtime::ToUtf16(sql);
  const int64_t length =
      static_cast<int64_t>(resolved.size()) + static_cast<int64_t>(runtime::Utf16Length(prefix)) - before;
  std::string name;
  if (length > 0)
    name = runtime::ToUtf8(
        resolved.substr(std::min(kHead.size(), resolved.size()), static_cast<std::size_t>(length)));
  db.CloseRS(setName);
  return name;
}

void EscapeSqlText(std::string& text) {
  // Positions are 16-bit.
  if (runtime::Utf16Length(text) > kMax16) runtime::Raise(runtime::ErrorNumber::Overflow);
  // CR, LF and the apostrophe are single bytes that never occur inside a longer UTF-8 sequence, and no
  // inserted apostrophe is looked at again, so one pass over the bytes gives what the walk from the end
  // gives.
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n' || c == '\r') continue;
    escaped += c;
    if (c == '\'') escaped += c;
  }
  text = std::move(escaped);
}

}  // namespace velmoric::forretnigslag
