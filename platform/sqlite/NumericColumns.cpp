#include "sqlite/NumericColumns.h"

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "sqlfront/SqlTokens.h"
#include "sqlite/TextComparand.h"

namespace velmoric::sqlite {

using sqlfront::LowerAscii;
using sqlfront::QuoteName;
namespace {

// The columns the hours statements read as numbers: the hours (decimal, SQL Server's numeric) and the
// numbers that select, join and group them (int).
struct Guarded {
  std::string_view table;
  std::string_view column;
  bool decimal;
};
constexpr Guarded kGuarded[] = {
    {"transmain", "amount", true},          {"transmain", "transtype", false},
    {"transmain", "tl_employeeref", false}, {"transmain", "activitiesref", false},
    {"transmain", "customerref", false},    {"transmain", "orderref", false},
    {"transinvoice", "amount", true},       {"activitytypes", "statistic", false},
    {"activities", "toinvoice", false},
};

const Guarded* GuardedColumn(const std::string& table, const std::string& column) {
  for (const Guarded& guarded : kGuarded) {
    if (guarded.table == table && guarded.column == column) return &guarded;
  }
  return nullptr;
}

bool GuardsTable(const std::string& table) {
  for (const Guarded& guarded : kGuarded) {
    if (guarded.table == table) return true;
  }
  return false;
}

// SQL Server's numeric takes blanks, a sign, digits with at most one "." among them, blanks; no exponent,
// and not an empty text.
bool IsDecimalText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t at = text[0] == '+' || text[0] == '-' ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (text[at] >= '0' && text[at] <= '9') {
      digits = true;
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string ValueOf(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

std::string NumericConversionFailure(const std::string& value, bool isBlob, bool decimal) {
  if (isBlob) {
    return decimal ? "Error converting data type varbinary to numeric."
                   : "Conversion failed when converting the varbinary value " + HexOf(value) +
                         " to data type int.";
  }
  if (decimal) return IsDecimalText(value) ? "" : "Error converting data type varchar to numeric.";
  try {
    ComparedText(int64_t{0}, value);
    return "";
  } catch (const ConversionError& e) {
    return e.what();
  }
}

NumericColumns::NumericColumns(sqlite3* db) : db_(db) {
  sqlite3_set_authorizer(db_, &NumericColumns::Authorize, this);
}

NumericColumns::~NumericColumns() {
  sqlite3_set_authorizer(db_, nullptr, nullptr);
}

int NumericColumns::Authorize(void* self, int action, const char* table, const char* column,
                              const char* schema, const char* /*trigger*/) {
  auto& guard = *static_cast<NumericColumns*>(self);
  if (!guard.collecting_ || action != SQLITE_READ || !table || !column || !schema) return SQLITE_OK;
  if (GuardedColumn(LowerAscii(table), LowerAscii(column))) guard.reads_.push_back({schema, table, column});
  return SQLITE_OK;
}

void NumericColumns::Preparing() {
  reads_.clear();
  collecting_ = true;
}

std::string NumericColumns::Refusal(sqlite3_stmt* /*statement*/) {
  collecting_ = false;
  const std::vector<Read> reads = std::move(reads_);
  reads_.clear();
  for (const Read& read : reads) {
    const std::string table = read.schema + "." + LowerAscii(read.table);
    if (!checked_.count(table)) {
      const std::string failure = Check(read.schema, read.table);
      if (!failure.empty()) return failure;
      checked_.insert(table);
    }
    const auto failure = failures_.find(table + "." + LowerAscii(read.column));
    if (failure != failures_.end()) return failure->second;
  }
  return "";
}

// The table's guarded columns as the table names them (a file of one's own may lack some), those that lead
// an index first.
std::vector<std::string> NumericColumns::ColumnsPresent(const std::string& schema, const std::string& table,
                                                        std::size_t& leadingIndexes) {
  std::vector<std::string> columns;
  std::vector<std::string> others;
  sqlite3_stmt* list = nullptr;
  const char* sql =
      "SELECT c.name, EXISTS (SELECT 1 FROM pragma_index_list(?1, ?2) AS l, pragma_index_info(l.name, ?2) AS "
      "i "
      "WHERE i.seqno = 0 AND i.name = c.name) FROM pragma_table_info(?1, ?2) AS c";
  if (sqlite3_prepare_v2(db_, sql, -1, &list, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(list, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(list, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(list) == SQLITE_ROW) {
      const std::string name = ValueOf(list, 0);
      if (!GuardedColumn(LowerAscii(table), LowerAscii(name))) continue;
      (sqlite3_column_int(list, 1) ? columns : others).push_back(name);
    }
  }
  sqlite3_finalize(list);
  leadingIndexes = columns.size();
  columns.insert(columns.end(), others.begin(), others.end());
  return columns;
}

// Texts and blobs sort after every number, so that c >= '' holds exactly for them (the column's numeric
// affinity leaves '' a text). A column that leads an index is read by one seek to its first such value; the
// others in one scan of the table. Gives SQLite's reason when a read fails.
std::string NumericColumns::Check(const std::string& schema, const std::string& table) {
  if (!GuardsTable(LowerAscii(table))) return "";
  std::size_t leading = 0;
  const std::vector<std::string> columns = ColumnsPresent(schema, table, leading);
  for (std::size_t c = 0; c < leading; ++c) {
    const std::string failure = Scan(schema, table, {columns[c]});
    if (!failure.empty()) return failure;
  }
  if (leading == columns.size()) return "";
  return Scan(schema, table,
              std::vector<std::string>(columns.begin() + static_cast<long>(leading), columns.end()));
}

// The rows where any of the columns holds a text or bytes; the first value of each column that does not
// convert is that column's failure.
std::string NumericColumns::Scan(const std::string& schema, const std::string& table,
                                 const std::vector<std::string>& columns) {
  const std::string lowerTable = LowerAscii(table);
  std::string select;
  std::string where;
  for (const std::string& column : columns) {
    select += (select.empty() ? "" : ", ") + QuoteName(column);
    where += (where.empty() ? "" : " OR ") + QuoteName(column) + " >= ''";
  }
  const std::string sql =
      "SELECT " + select + " FROM " + QuoteName(schema) + "." + QuoteName(table) + " WHERE " + where;
  sqlite3_stmt* scan = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &scan, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      const int type = sqlite3_column_type(scan, c);
      if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
      const std::string key = schema + "." + lowerTable + "." + LowerAscii(columns[c]);
      if (failures_.count(key)) continue;
      const std::string value = ValueOf(scan, c);
      const bool isBlob = type == SQLITE_BLOB;
      const std::string failure =
          NumericConversionFailure(value, isBlob, GuardedColumn(lowerTable, LowerAscii(columns[c]))->decimal);
      if (failure.empty()) continue;
      failures_[key] = failure + " (" + table + "." + columns[c] + ": " +
                       (isBlob ? HexOf(value) : "'" + value + "'") + ")";
    }
  }
  const std::string reason = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_finalize(scan);
  return reason;
}

}  // namespace velmoric::sqlite
