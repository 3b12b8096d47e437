#include "sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "host/SqlLiteral.h"
#include "resultset/ResultSet.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/FormatG15.h"
#include "sqlfront/LiteralParameters.h"
#include "sqlfront/SqlBatch.h"
#include "sqlfront/SqlTokens.h"
#include "sqlfront/TranslationCache.h"
#include "sqlite/Failures.h"
#include "sqlite/NumericColumns.h"
#include "sqlite/RunStatement.h"
#include "sqlite/SqliteSyntax.h"
#include "sqlite/StatementCache.h"
#include "sqlite/TextComparand.h"

namespace velmoric::sqlite {

using resultset::Blob;
using resultset::SqlValue;
using sqlfront::LowerAscii;
using sqlfront::ParameterizedStatement;
using sqlfront::QuoteName;
using sqlfront::QuoteString;
using sqlfront::SplitBatch;
using sqlfront::SqlBatch;
namespace {

// A bound value as SQL would write it, for the adapted-statement log.
std::string BoundValueText(const SqlValue& value) {
  struct Writer {
    std::string operator()(std::monostate) const { return "NULL"; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return runtime::FormatG15(number); }
    std::string operator()(const std::string& text) const {
      return "'" + host::DoubleApostrophes(text) + "'";
    }
    std::string operator()(const Blob& blob) const {
      static const char* kHex = "0123456789ABCDEF";
      std::string text = "X'";
      for (const unsigned char byte : blob.bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
      }
      return text + "'";
    }
  };
  return std::visit(Writer{}, value);
}

// The statement as SQLite runs it, then one comment line for each value it is bound with.
std::string AdaptedText(const ParameterizedStatement& statement,
                        const std::map<std::string, SqlValue>& variables) {
  std::string text = statement.sql;
  for (std::size_t k = 0; k < statement.values.size(); ++k)
    text += "\n-- ?" + std::to_string(k + 1) + " = " + BoundValueText(statement.values[k]);
  for (const auto& [name, value] : variables) text += "\n-- " + name + " = " + BoundValueText(value);
  return text;
}

// A report runs some 1000 statements of a few shapes; these stay prepared, and their translations kept.
constexpr std::size_t kCachedStatements = 32;

const std::vector<std::string>& StandardPrefixes() {
  static const std::vector<std::string> prefixes = {"c", "t", "ty", "y"};
  return prefixes;
}

// A schema name that can stand in SQL unquoted: letters, digits and _ not starting with a digit.
bool IsPlainName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// SQLite reads a statement up to its first NUL, so whatever follows one would be dropped without a word.
void RequireNoNul(const std::string& sql) {
  const std::size_t nul = sql.find('\0');
  if (nul != std::string::npos) {
    throw StatementError("The statement holds a NUL character (at position " + std::to_string(nul + 1) +
                         "); nothing after it would run.");
  }
}

// A WAL database says so in bytes 18 and 19 of its header (the write and read format versions, 2 for WAL).
bool IsWalFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[20] = {};
  return file.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

// The cause behind an extended result code that keeps a file from being read, in words a person can act
// on; "" for any other code.
std::string AccessProblem(int code, const std::string& file, int busyTimeoutMs) {
  const std::string name = "\"" + file + "\"";
  if ((code & 0xff) == SQLITE_BUSY) {
    return "The database " + name + " is locked by another program (waited " +
           std::to_string(busyTimeoutMs / 1000) + " s); try again when it has finished writing.";
  }
  if (code == SQLITE_READONLY_ROLLBACK) {
    return "The database " + name +
           " holds a transaction that a program left unfinished when it stopped while writing (its journal "
           "\"" +
           file +
           "-journal\" is still there), and a read-only run cannot roll it back. Open it once for "
           "writing to roll it back, for example: velmoric sql --write --db " +
           file + " \"SELECT 1\"";
  }
  if (code == SQLITE_READONLY_CANTINIT || code == SQLITE_READONLY_DIRECTORY ||
      ((code & 0xff) == SQLITE_CANTOPEN && IsWalFile(file))) {
    return "The database " + name + " is in WAL mode, which needs the files \"" + file + "-wal\" and \"" +
           file +
           "-shm\" beside it, and they cannot be created in its folder (the folder cannot be written).";
  }
  return "";
}

}  // namespace

AccessError::AccessError(const std::string& description)
    : runtime::Error(resultset::kProviderError, description) {}

SqliteDatabase::SqliteDatabase(const std::string& path, const DatabaseOptions& options)
    : path_(path),
      busyTimeoutMs_(options.busyTimeoutMs),
      onLockWait_(options.onLockWait),
      readOnly_(options.readOnly),
      writeRefusal_(options.writeRefusal) {
  const int flags = options.readOnly ? SQLITE_OPEN_READONLY
                                     : SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw runtime::Error(resultset::kProviderError, "Cannot open the database \"" + path + "\": " + reason);
  }
  sqlite3_busy_handler(db_, &SqliteDatabase::BusyWait, this);
  // "name" and [name] are always names: a misspelt column must be an error, not a text of its own spelling.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  if (RegisterComparandFunction(db_) != SQLITE_OK) {
    const std::string reason = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw runtime::Error(resultset::kProviderError,
                         "Cannot prepare the database \"" + path + "\": " + reason);
  }
  dialect_.dateRanges = options.dateRanges;
  dialect_.onePassDays = options.onePassDays;
  dialect_.uniqueColumn = [this](const std::string& schema, const std::string& table,
                                 const std::string& column) {
    return IntegerPrimaryKey(schema, table, column);
  };
  dialect_.schemas = {{"main", "main"}, {"temp", "temp"}};
  for (const std::string& prefix : StandardPrefixes()) dialect_.schemas[prefix] = "main";
  try {
    Attach(options.attachments);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
  translations_ = std::make_unique<sqlfront::TranslationCache>(
      [this](std::string_view sql) {
        bool onePass = false;
        std::string text = EmitForSqlite(sql, dialect_, &onePass);
        if (onePass) onePassTexts_.Insert(sqlfront::ParameterizeLiterals(text).sql, true);
        return text;
      },
      kCachedShapes);
  statements_ = std::make_unique<StatementCache>(db_, kCachedStatements);
}

SqliteDatabase::~SqliteDatabase() {
  statements_.reset();
  numeric_.reset();
  ForgetAll();
  sqlite3_close(db_);
}

// Each file is attached once, under the first prefix that names it; the other prefixes of the same file
// resolve to that schema. The file name is bound, never written into SQL.
void SqliteDatabase::Attach(const std::map<std::string, std::string>& attachments) {
  std::map<std::string, std::string> schemaOfFile;
  for (const auto& [given, file] : attachments) {
    const std::string prefix = LowerAscii(given);
    if (!IsPlainName(prefix) || prefix == "main" || prefix == "temp") {
      throw runtime::Error(runtime::ErrorNumber::InvalidCall,
                           "\"" + given + "\" cannot be a database prefix: use letters, digits and _.");
    }
    if (const auto found = schemaOfFile.find(file); found != schemaOfFile.end()) {
      dialect_.schemas[prefix] = found->second;
      continue;
    }
    sqlite3_stmt* attach = nullptr;
    const std::string sql = "ATTACH DATABASE ?1 AS " + prefix;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &attach, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(attach, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    const std::string reason = sqlite3_errmsg(db_);
    sqlite3_finalize(attach);
    if (rc != SQLITE_OK) {
      const std::string problem = AccessProblem(sqlite3_extended_errcode(db_), file, busyTimeoutMs_);
      if (!problem.empty()) throw AccessError(problem);
      throw runtime::Error(resultset::kProviderError,
                           "Cannot attach \"" + file + "\" for " + prefix + "..: " + reason);
    }
    schemaOfFile[file] = prefix;
    attachedFiles_[prefix] = file;
    dialect_.schemas[prefix] = prefix;
  }
}

// SQLite calls this while a lock keeps a statement waiting; count is 0 at the start of each wait. Each wait
// lasts at most the busy timeout; the first one of the connection is told through onLockWait.
int SqliteDatabase::BusyWait(void* self, int count) {
  auto& database = *static_cast<SqliteDatabase*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) {
    database.waitStart_ = now;
    if (!database.lockWaitTold_ && database.onLockWait_) {
      database.lockWaitTold_ = true;
      database.onLockWait_();
    }
  }
  if (now - database.waitStart_ >= std::chrono::milliseconds(database.busyTimeoutMs_)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 5 : 50));
  return 1;
}

void SqliteDatabase::CheckReadable() {
  ReadSchema("main", path_);
}

// Reading a file's schema is its first read: inside a transaction, it takes the file's snapshot.
void SqliteDatabase::ReadSchema(const std::string& schema, const std::string& file) {
  sqlite3_stmt* probe = nullptr;
  const std::string sql = "SELECT count(*) FROM " + schema + ".sqlite_schema";
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &probe, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(probe);
  const int code = sqlite3_extended_errcode(db_);
  const std::string reason = sqlite3_errmsg(db_);
  sqlite3_finalize(probe);
  if (rc == SQLITE_ROW) return;
  const std::string problem = AccessProblem(code, file, busyTimeoutMs_);
  if (!problem.empty()) throw AccessError(problem);
  throw runtime::Error(resultset::kProviderError, "Cannot read the database \"" + file + "\": " + reason);
}

void SqliteDatabase::BeginSnapshot() {
  ExecScript("BEGIN");
  ReadSchema("main", path_);
  for (const auto& [schema, file] : attachedFiles_) ReadSchema(schema, file);
  if (!numeric_) {
    numeric_ = std::make_unique<NumericColumns>(db_, readOnly_);
    statements_->VetWith(numeric_.get());
  }
}

void SqliteDatabase::RequireNumbersStoredAsNumbers(const std::vector<std::string>& tables) {
  for (const std::string& name : tables) {
    const std::size_t dots = name.find("..");
    const std::string prefix = LowerAscii(dots == std::string::npos ? "" : name.substr(0, dots));
    const std::string table = dots == std::string::npos ? name : name.substr(dots + 2);
    const auto schema = dialect_.schemas.find(prefix.empty() ? "main" : prefix);
    if (schema == dialect_.schemas.end()) continue;
    const std::string key = schema->second + "." + LowerAscii(table);
    auto refusal = numbersAsText_.find(key);
    if (refusal == numbersAsText_.end()) {
      const std::optional<NumbersAsText> found = FindNumbersAsText(db_, schema->second, table);
      const auto file = attachedFiles_.find(schema->second);
      refusal = numbersAsText_
                    .emplace(key, found ? NumbersAsTextRefusal(
                                              *found, file == attachedFiles_.end() ? path_ : file->second)
                                        : "")
                    .first;
    }
    if (!refusal->second.empty()) throw runtime::Error(resultset::kProviderError, refusal->second);
  }
}

std::string SqliteDatabase::Translate(const std::string& sql) const {
  try {
    RequireNoNul(sql);
    return TranslateStatement(SplitBatch(sql).statement, dialect_);
  } catch (const std::runtime_error& e) {
    throw runtime::Error(resultset::kProviderError, e.what());
  }
}

// The whole pipeline of one SQL Server text: batch, dialect, parameters, prepared statement, rows. Raises
// host::DatabaseError with the reason.
void SqliteDatabase::StreamComponent(const std::string& sql, resultset::RowSink& sink) {
  RequireNoNul(sql);
  SqlBatch batch;
  ParameterizedStatement statement;
  try {
    batch = SplitBatch(sql);
    statement = translations_->Translate(batch.statement);
  } catch (const std::runtime_error&) {
    RaiseAsDatabaseError();
  }
  if (onePassTexts_.Find(statement.sql)) ++onePassRuns_;
  // The log shows the text as SQLite gets it, in one pass where the translation wrote it so.
  if (adaptedLog_) adaptedLog_(AdaptedText(statement, batch.variables));
  RunStatement(db_, Prepared(statement.sql), statement.values, batch.variables, sink);
}

// SQLite's own statement as it stands, through the same prepared statements and read-only checks.
void SqliteDatabase::StreamNative(const std::string& sqliteSql, resultset::RowSink& sink) {
  RequireNoNul(sqliteSql);
  if (adaptedLog_) adaptedLog_(sqliteSql);
  RunStatement(db_, Prepared(sqliteSql), {}, {}, sink);
}

// The kept statement of the text, refused when it would write on a read-only connection.
sqlite3_stmt* SqliteDatabase::Prepared(const std::string& sqliteSql) {
  std::string failure;
  sqlite3_stmt* prepared = statements_->Get(sqliteSql, failure);
  if (!prepared) throw StatementError(failure);
  if (readOnly_ && !sqlite3_stmt_readonly(prepared)) throw StatementError(writeRefusal_);
  return prepared;
}

resultset::ResultSet SqliteDatabase::QueryNative(const std::string& sqliteSql) {
  return RunStatement(db_, Prepared(sqliteSql), {}, {});
}

std::string SqliteDatabase::ResolveNames(const std::string& sql) const {
  try {
    return ResolvePrefixes(sql, dialect_);
  } catch (const std::runtime_error&) {
    RaiseAsDatabaseError();
  }
}

// One query over the schema table of every file: the main one and the attached ones.
std::string SqliteDatabase::schemaInfo(int32_t kind) {
  if (kind != resultset::kSchemaTables) {
    throw runtime::Error(resultset::kNotCapable,
                         "Schema kind " + std::to_string(kind) + " is not offered; 20 lists the tables.");
  }
  const std::string setName = "$schema20";
  Forget(setName);
  try {
    std::string sql;
    const resultset::ResultSet files =
        QueryNative("SELECT name FROM pragma_database_list WHERE name <> 'temp' ORDER BY seq");
    for (int32_t row = 1; row <= files.Rows(); ++row) {
      const std::string schema = resultset::ValueText(files.Cell(row, 0));
      sql +=
          std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT " + QuoteString(schema) +
          " AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, name AS TABLE_NAME, CASE WHEN type = 'view' THEN 'VIEW' "
          "WHEN name LIKE 'sqlite~_%' ESCAPE '~' THEN 'SYSTEM TABLE' ELSE 'TABLE' END AS TABLE_TYPE FROM " +
          QuoteName(schema) + ".sqlite_schema WHERE type IN ('table', 'view')";
    }
    Keep(setName, QueryNative(sql + " ORDER BY 1, 3"));
  } catch (const std::runtime_error& e) {
    Fail(e.what());
  }
  return setName;
}

// The table's primary key is this one column, declared INTEGER: SQLite's row id, or (written DESC, or in a
// table without row ids) a key of whole numbers under a unique index. Either way no two rows share a value.
bool SqliteDatabase::IntegerPrimaryKey(const std::string& schema, const std::string& table,
                                       const std::string& column) {
  const char* type = nullptr;
  const char* collation = nullptr;
  int notNull = 0;
  int primaryKey = 0;
  int autoIncrement = 0;
  if (sqlite3_table_column_metadata(db_, schema.c_str(), table.c_str(), column.c_str(), &type, &collation,
                                    &notNull, &primaryKey, &autoIncrement) != SQLITE_OK ||
      !primaryKey || !type || LowerAscii(type) != "integer")
    return false;
  sqlite3_stmt* keys = nullptr;
  bool one = false;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0", -1, &keys,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(keys, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(keys, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    one = sqlite3_step(keys) == SQLITE_ROW && sqlite3_column_int(keys, 0) == 1;
  }
  sqlite3_finalize(keys);
  return one;
}

void SqliteDatabase::ExecScript(const std::string& sqliteSql) {
  try {
    RequireNoNul(sqliteSql);
  } catch (const StatementError& e) {
    throw runtime::Error(resultset::kProviderError, e.what());
  }
  char* message = nullptr;
  if (sqlite3_exec(db_, sqliteSql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw runtime::Error(resultset::kProviderError, reason);
  }
}

}  // namespace velmoric::sqlite
