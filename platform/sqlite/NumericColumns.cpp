#include "sqlite/NumericColumns.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string_view>
#include <thread>

#include "resultset/ResultSetStore.h"
#include "runtime/Error.h"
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

// The numbers the hours statements join by, besides the guarded ones: activities and their types, customers,
// orders, and the invoice lines' transactions.
constexpr std::pair<std::string_view, std::string_view> kJoined[] = {
    {"activities", "activityid"}, {"activities", "activitytype"}, {"activitytypes", "activitytype"},
    {"debitor", "kontonr"},       {"ordre", "ordrenr"},           {"transinvoice", "transmainref"},
};

bool IsNumberColumn(const std::string& table, const std::string& column) {
  if (GuardedColumn(table, column)) return true;
  for (const auto& [joinedTable, joinedColumn] : kJoined) {
    if (joinedTable == table && joinedColumn == column) return true;
  }
  return false;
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

NumericColumns::NumericColumns(sqlite3* db, bool inParallel) : db_(db), inParallel_(inParallel) {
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

// The tables the statement reads that were not checked before are checked together (on two connections
// where they can be), then taken in the order of the reads, as one by one: the first read whose table
// cannot be read, or whose column holds a value that does not convert, gives the refusal, and the tables
// after it stay unchecked.
std::string NumericColumns::Refusal(sqlite3_stmt* /*statement*/) {
  collecting_ = false;
  const std::vector<Read> reads = std::move(reads_);
  reads_.clear();
  std::vector<Piece> pieces;
  std::map<std::string, std::pair<std::size_t, std::size_t>> piecesOf;  // table -> [first, last)
  for (const Read& read : reads) {
    const std::string table = read.schema + "." + LowerAscii(read.table);
    if (checked_.count(table) || piecesOf.count(table)) continue;
    const std::size_t first = pieces.size();
    PiecesOf(read.schema, read.table, pieces);
    piecesOf[table] = {first, pieces.size()};
  }
  const std::vector<Found> found = CheckPieces(pieces);
  for (const Read& read : reads) {
    const std::string table = read.schema + "." + LowerAscii(read.table);
    if (!checked_.count(table)) {
      const auto [first, last] = piecesOf.at(table);
      const std::string failure = Take(found, first, last);
      if (!failure.empty()) return failure;
      checked_.insert(table);
    }
    const auto failure = failures_.find(table + "." + LowerAscii(read.column));
    if (failure != failures_.end()) return failure->second;
  }
  return "";
}

// The pieces' findings as the table's: the first value of each column that does not convert, in the order
// of the pieces. Where a piece could not be read, the table is checked again on this connection alone, for
// SQLite's reason as a check in one go gives it.
std::string NumericColumns::Take(const std::vector<Found>& found, std::size_t first, std::size_t last) {
  for (std::size_t p = first; p < last; ++p) {
    if (found[p].reason.empty()) continue;
    std::vector<Piece> again;
    for (std::size_t q = first; q < last; ++q) again.push_back(WholeOf(found[q].piece));
    std::vector<Found> alone;
    for (const Piece& piece : again) {
      if (!alone.empty() && alone.back().piece.columns == piece.columns)
        continue;  // one scan, not one per range
      alone.push_back(Scan(db_, piece));
      if (!alone.back().reason.empty()) return alone.back().reason;
    }
    return Take(alone, 0, alone.size());
  }
  for (std::size_t p = first; p < last; ++p) {
    for (const auto& [key, failure] : found[p].failures) failures_.emplace(key, failure);
  }
  return "";
}

// The table's guarded columns as the table names them (a file of one's own may lack some), those that lead
// an index first.
std::vector<std::string> NumericColumns::ColumnsPresent(const std::string& schema, const std::string& table,
                                                        std::size_t& leadingIndexes, bool& ownRowid) {
  std::vector<std::string> columns;
  std::vector<std::string> others;
  ownRowid = false;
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
      if (LowerAscii(name) == "rowid") ownRowid = true;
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
// others in one scan of the table, cut into ranges of row ids that two connections can read at once.
void NumericColumns::PiecesOf(const std::string& schema, const std::string& table,
                              std::vector<Piece>& pieces) {
  if (!GuardsTable(LowerAscii(table))) return;
  std::size_t leading = 0;
  bool ownRowid = false;
  const std::vector<std::string> columns = ColumnsPresent(schema, table, leading, ownRowid);
  for (std::size_t c = 0; c < leading; ++c) pieces.push_back({schema, table, {columns[c]}, {}, {}});
  if (leading == columns.size()) return;
  const Piece scan{schema,
                   table,
                   std::vector<std::string>(columns.begin() + static_cast<long>(leading), columns.end()),
                   {},
                   {}};
  std::int64_t low = 0;
  std::int64_t high = 0;
  if (!inParallel_ || ownRowid || !RowidRange(schema, table, low, high) || high - low < kRangePieces) {
    pieces.push_back(scan);
    return;
  }
  const std::int64_t step = (high - low) / kRangePieces + 1;
  for (int r = 0; r < kRangePieces; ++r) {
    Piece piece = scan;
    if (r > 0) piece.from = low + r * step;
    if (r + 1 < kRangePieces) piece.to = low + (r + 1) * step;
    pieces.push_back(piece);
  }
}

// The table's least and greatest row id; false for a table without row ids.
bool NumericColumns::RowidRange(const std::string& schema, const std::string& table, std::int64_t& low,
                                std::int64_t& high) {
  sqlite3_stmt* range = nullptr;
  // Each bound on its own: SQLite finds a lone min() or max() of the row id at an end of the table, but
  // scans the whole table for the two together.
  const std::string name = QuoteName(schema) + "." + QuoteName(table);
  const std::string sql =
      "SELECT (SELECT min(rowid) FROM " + name + "), (SELECT max(rowid) FROM " + name + ")";
  bool found = sqlite3_prepare_v2(db_, sql.c_str(), -1, &range, nullptr) == SQLITE_OK &&
               sqlite3_step(range) == SQLITE_ROW && sqlite3_column_type(range, 0) == SQLITE_INTEGER;
  if (found) {
    low = sqlite3_column_int64(range, 0);
    high = sqlite3_column_int64(range, 1);
  }
  sqlite3_finalize(range);
  return found;
}

NumericColumns::Piece NumericColumns::WholeOf(Piece piece) {
  piece.from.reset();
  piece.to.reset();
  return piece;
}

// The rows of the piece where any of its columns holds a text or bytes; the first value of each column that
// does not convert is that column's failure. Gives SQLite's reason when the read fails.
NumericColumns::Found NumericColumns::Scan(sqlite3* db, const Piece& piece) {
  Found found{piece, "", {}};
  const std::string lowerTable = LowerAscii(piece.table);
  std::string select;
  std::string where;
  for (const std::string& column : piece.columns) {
    select += (select.empty() ? "" : ", ") + QuoteName(column);
    where += (where.empty() ? "" : " OR ") + QuoteName(column) + " >= ''";
  }
  std::string sql = "SELECT " + select + " FROM " + QuoteName(piece.schema) + "." + QuoteName(piece.table) +
                    " WHERE (" + where + ")";
  if (piece.from) sql += " AND rowid >= " + std::to_string(*piece.from);
  if (piece.to) sql += " AND rowid < " + std::to_string(*piece.to);
  std::set<std::string> failed;
  sqlite3_stmt* scan = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &scan, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    for (int c = 0; c < static_cast<int>(piece.columns.size()); ++c) {
      const int type = sqlite3_column_type(scan, c);
      if (type != SQLITE_TEXT && type != SQLITE_BLOB) continue;
      const std::string key = piece.schema + "." + lowerTable + "." + LowerAscii(piece.columns[c]);
      if (failed.count(key)) continue;
      const std::string value = ValueOf(scan, c);
      const bool isBlob = type == SQLITE_BLOB;
      const std::string failure = NumericConversionFailure(
          value, isBlob, GuardedColumn(lowerTable, LowerAscii(piece.columns[c]))->decimal);
      if (failure.empty()) continue;
      failed.insert(key);
      found.failures.emplace_back(key, failure + " (" + piece.table + "." + piece.columns[c] + ": " +
                                           (isBlob ? HexOf(value) : "'" + value + "'") + ")");
    }
  }
  if (rc != SQLITE_DONE) found.reason = sqlite3_errmsg(db);
  sqlite3_finalize(scan);
  return found;
}

// Each piece read on this connection, and where the file allows it, at the same time on a second one that
// reads the same snapshot.
std::vector<NumericColumns::Found> NumericColumns::CheckPieces(const std::vector<Piece>& pieces) {
  std::vector<Found> found(pieces.size());
  std::atomic<std::size_t> next{0};
  auto work = [&](sqlite3* db) {
    for (std::size_t p; (p = next++) < pieces.size();) found[p] = Scan(db, pieces[p]);
  };
  sqlite3* second = pieces.size() > 1 ? SecondConnection(pieces) : nullptr;
  std::thread helper;
  if (second) helper = std::thread(work, second);
  work(db_);
  if (helper.joinable()) helper.join();
  sqlite3_close(second);
  return found;
}

// A second read-only connection to the main file, inside a transaction that reads what this one reads:
// while this connection's transaction holds its shared lock, no writer can commit to a file in rollback
// mode. Nothing for a file in WAL mode (where a writer can), for a file in memory, for pieces in another
// file, or for a connection that may write.
sqlite3* NumericColumns::SecondConnection(const std::vector<Piece>& pieces) {
  if (!inParallel_) return nullptr;
  for (const Piece& piece : pieces) {
    if (piece.schema != "main") return nullptr;
  }
  const char* file = sqlite3_db_filename(db_, "main");
  if (!file || !*file || sqlite3_get_autocommit(db_)) return nullptr;
  sqlite3_stmt* mode = nullptr;
  bool rollback = false;
  if (sqlite3_prepare_v2(db_, "PRAGMA main.journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW)
    rollback = LowerAscii(ValueOf(mode, 0)) != "wal";
  sqlite3_finalize(mode);
  if (!rollback) return nullptr;
  sqlite3* second = nullptr;
  if (sqlite3_open_v2(file, &second, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_exec(second, "BEGIN; SELECT count(*) FROM main.sqlite_schema;", nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    sqlite3_close(second);
    return nullptr;
  }
  return second;
}

Affinity AffinityOf(std::string_view declaredType) {
  const std::string type = LowerAscii(std::string(declaredType));
  const auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
  if (has("int")) return Affinity::Integer;
  if (has("char") || has("clob") || has("text")) return Affinity::Text;
  if (has("blob") || type.empty()) return Affinity::Blob;
  if (has("real") || has("floa") || has("doub")) return Affinity::Real;
  return Affinity::Numeric;
}

std::optional<NumbersAsText> FindNumbersAsText(sqlite3* db, const std::string& schema,
                                               const std::string& table) {
  const std::string lowerTable = LowerAscii(table);
  std::vector<std::pair<std::string, std::string>> suspects;  // column, declared type
  sqlite3_stmt* list = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1, ?2)", -1, &list, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(list, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(list, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
      const std::string name = ValueOf(list, 0);
      const std::string type = ValueOf(list, 1);
      const Affinity affinity = AffinityOf(type);
      if ((affinity == Affinity::Text || affinity == Affinity::Blob) &&
          IsNumberColumn(lowerTable, LowerAscii(name)))
        suspects.emplace_back(name, type);
    }
  }
  std::string reason = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
  sqlite3_finalize(list);
  std::optional<NumbersAsText> found;
  for (const auto& [column, type] : suspects) {
    if (!reason.empty()) break;
    const std::string sql = "SELECT " + QuoteName(column) + " FROM " + QuoteName(schema) + "." +
                            QuoteName(table) + " WHERE typeof(" + QuoteName(column) + ") = 'text' LIMIT 1";
    sqlite3_stmt* first = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &first, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(first);
    if (rc == SQLITE_ROW) {
      found = NumbersAsText{table, column, type, ValueOf(first, 0)};
    } else if (rc != SQLITE_DONE) {
      reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(first);
    if (found) break;
  }
  if (!reason.empty()) {
    throw runtime::Error(resultset::kProviderError, "Cannot read the columns of " + table + ": " + reason);
  }
  return found;
}

std::string NumbersAsTextRefusal(const NumbersAsText& found, const std::string& file) {
  const std::string declared = found.declaredType.empty() ? "without a type" : "as " + found.declaredType;
  return found.table + "." + found.column + " in \"" + file + "\" is declared " + declared +
         " and holds its numbers as text ('" + found.value +
         "'): SQLite would compare, join and group them as texts, where SQL Server's typed columns hold "
         "numbers, and the report's figures would not be the right ones. Convert the data first: load it "
         "into "
         "the tables of `velmoric demo-db NEW.db --schema-only`, whose columns are numeric (with sqlite3, "
         "ATTACH the old file and INSERT INTO each table SELECT its columns FROM the old one: a numeric "
         "column "
         "stores '20' as 20).";
}

}  // namespace velmoric::sqlite
