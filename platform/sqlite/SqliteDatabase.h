#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resultset/ResultSetStore.h"
#include "runtime/Error.h"
#include "sqlfront/BoundedCache.h"
#include "sqlite/Dialect.h"

struct sqlite3;
struct sqlite3_stmt;

// The host's database object over one SQLite file. The component's statements are SQL Server's; they are
// adapted to SQLite as they run (see Dialect). Result sets are materialised under the names callers choose.
namespace velmoric::sqlfront {
class TranslationCache;
}  // namespace velmoric::sqlfront

namespace velmoric::sqlite {

class NumericColumns;
class StatementCache;

struct DatabaseOptions {
  // Open read-only (a report run never writes to the database).
  bool readOnly = false;
  // Create the file when it does not exist (not with readOnly).
  bool create = false;
  // Database prefix ("c", "t", "ty", "y") -> file attached for it; prefixes not listed are the main file.
  std::map<std::string, std::string> attachments;
  // Turn DATEPART comparisons into date ranges an index serves; off runs the plain translation (the same
  // results, slower), for comparisons and diagnosis.
  bool dateRanges = true;
  // How long a statement waits for a lock another program holds before it fails with "database is locked".
  int busyTimeoutMs = 5000;
  // Called once, when a statement of this connection first has to wait for such a lock: a wait of seconds
  // should not look like a hang.
  std::function<void()> onLockWait;
  // Read-only: the reason a statement that would write (sqlite3_stmt_readonly says it is not read-only:
  // VACUUM INTO, a change, a pragma that writes) is refused with, before it runs.
  std::string writeRefusal = "The statement would write, and the database is open read-only.";
  // Evaluate the 31 day subqueries of an hours statement in one pass (see sqlfront/DayColumns.h); off runs
  // each statement as it is translated (the same results, slower), for comparisons and diagnosis.
  bool onePassDays = true;
};

// What keeps a database file from being read at all, described with its cause: a lock another program
// holds, a journal that a program left behind when it stopped while writing, a WAL file whose shared-memory
// file cannot be made.
class AccessError : public runtime::Error {
 public:
  explicit AccessError(const std::string& description);
};

// Failures: an operation with a Boolean result returns false and leaves SQLite's reason (or the dialect's)
// in m_error(); one without raises a runtime::Error whose description says what went wrong, for instance a
// set name that is not open.
class SqliteDatabase : public resultset::ResultSetStore {
 public:
  // Raises runtime::Error with SQLite's message when the file cannot be opened or a file not attached
  // (AccessError when a file cannot be read for one of the causes AccessError names).
  SqliteDatabase(const std::string& path, const DatabaseOptions& options = {});
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // host::IDatabase (the result sets: see resultset::ResultSetStore). getFieldInfo's DataType is the column's
  // declared type (INTEGER, REAL, TEXT, ...) or, for a computed column, the kind of its first value.
  // schemaInfo(20) lists the tables and views (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE). Execute
  // hands back sql with each prefix..Table resolved to the schema's name ("main" for the main file).
  std::string schemaInfo(int32_t kind) override;

  // The SQLite text a SQL Server statement runs as (the query of a batch), for logs and diagnosis. Raises
  // runtime::Error when it cannot be translated.
  std::string Translate(const std::string& sql) const;
  // Receives every statement as SQLite runs it: the adapted text (compared values as ?k parameters; an
  // hours statement in its one-pass form), then a comment line per bound value. For seeing what the dialect
  // made of a statement; nothing by default.
  using AdaptedLog = std::function<void(const std::string& text)>;
  void LogAdapted(AdaptedLog log) { adaptedLog_ = std::move(log); }

  // Reads the schema of the main file (the attached ones were read when they were attached), so that what
  // keeps it from being read shows before any statement runs, after at most one busy wait. Raises
  // AccessError for the causes it names, runtime::Error with SQLite's message for any other.
  void CheckReadable();
  // Begins the read transaction that every later statement runs in until the connection closes, and takes
  // its snapshot now: reads the schema of every file (the main one and the attached ones), so that a write
  // another program commits later is not seen, and what keeps a file from being read shows as CheckReadable
  // shows it. In rollback-journal mode the transaction holds writers off until the connection closes (they
  // wait, or fail as busy); in WAL mode they commit, unseen. From then on the numeric columns the report
  // reads are guarded (see NumericColumns): checked once, when a statement first reads them.
  void BeginSnapshot();
  // Refuses the tables ("ty..TransMain", as the statements name them) when one holds numbers as text where
  // the statements compare, join and group numbers (see FindNumbersAsText): raises runtime::Error naming the
  // table, the column and the file, and saying how to convert the data. Each table is looked at once per
  // connection, through the catalogue and outside the adapted log; a table that is not there is passed over
  // (the caller asks for the tables it needs).
  void RequireNumbersStoredAsNumbers(const std::vector<std::string>& tables);
  // Runs SQLite's own SQL unchanged, any number of statements, for the schema and for loading data. Raises
  // runtime::Error with SQLite's message.
  void ExecScript(const std::string& sqliteSql);
  // How many statements ran in one pass (see sqlfront/DayColumns.h), for tests and diagnosis.
  std::size_t OnePassRuns() const { return onePassRuns_; }
  // The connection, for loading data in bulk with prepared statements.
  sqlite3* Handle() const { return db_; }

 private:
  // The statement shapes whose translations are kept (and known to run in one pass).
  static constexpr std::size_t kCachedShapes = 16;

  void StreamComponent(const std::string& sql, resultset::RowSink& sink) override;
  void StreamNative(const std::string& sqliteSql, resultset::RowSink& sink) override;
  std::string ResolveNames(const std::string& sql) const override;
  resultset::ResultSet QueryNative(const std::string& sqliteSql);
  sqlite3_stmt* Prepared(const std::string& sqliteSql);
  void Attach(const std::map<std::string, std::string>& attachments);
  void ReadSchema(const std::string& schema, const std::string& file);
  bool IntegerPrimaryKey(const std::string& schema, const std::string& table, const std::string& column);
  static int BusyWait(void* self, int count);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::string, std::string> attachedFiles_;  // schema -> file
  int busyTimeoutMs_ = 0;
  std::function<void()> onLockWait_;
  bool lockWaitTold_ = false;
  std::chrono::steady_clock::time_point waitStart_;
  DialectOptions dialect_;
  std::unique_ptr<sqlfront::TranslationCache> translations_;
  std::unique_ptr<StatementCache> statements_;
  // The SQLite texts (with ?k parameters) that the translation wrote in one pass, as many as it keeps shapes.
  sqlfront::BoundedCache<std::string, bool> onePassTexts_{kCachedShapes};
  std::size_t onePassRuns_ = 0;
  std::unique_ptr<NumericColumns> numeric_;           // from the snapshot on
  std::map<std::string, std::string> numbersAsText_;  // "schema.table" in lower case -> the refusal, or ""
  bool readOnly_ = false;
  std::string writeRefusal_;
  AdaptedLog adaptedLog_;
};

}  // namespace velmoric::sqlite
