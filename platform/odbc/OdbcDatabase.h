#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostServices.h"
#include "odbc/OdbcHandles.h"
#include "odbc/PreparedStatements.h"
#include "odbc/ServerDialect.h"
#include "resultset/ResultSet.h"
#include "resultset/ResultSetStore.h"
#include "sqlfront/BoundedCache.h"
#include "sqlfront/TranslationCache.h"

// The host's database object over one ODBC connection to a server database. The component's statements
// reach the driver as the server's dialect wants them (see ServerDialect); results are read into memory
// under the names callers choose and written as the embedded host writes them.
namespace velmoric::odbc {

struct ConnectionOptions {
  // The ODBC connection string (a DSN or a driver with its settings), without a password.
  std::string connectionString;
  // Added to the connection string when connecting; never shown. The connection overwrites its own copies
  // once it is made (or has failed); the caller overwrites this one.
  std::string password;
  // Inferred from the driver when not given.
  std::optional<ServerDialect> dialect;
  // PostgreSQL: prefix -> schema; prefixes not given are in "public".
  SchemaMap schemas;
  // Read-only: every statement runs in a read-only transaction (PostgreSQL: one repeatable-read snapshot
  // until a statement fails); otherwise each statement commits on its own.
  bool readOnly = true;
  // PostgreSQL: the 31 day subqueries of an hours statement summed in one pass (see sqlfront/DayColumns.h);
  // off runs each as written. SQL Server always gets the statements byte for byte.
  bool onePassDays = true;
};

// The connection could not be made: the server is unreachable or refused the login. The text names the
// server and gives the driver's reason, never the password.
class ConnectError : public host::DatabaseError {
 public:
  explicit ConnectError(const std::string& message)
      : host::DatabaseError(host::DatabaseErrorKind::Connection, message) {}
};

// Failures: an operation with a Boolean result returns false and leaves the driver's diagnostics in
// m_error(); one without raises a runtime::Error carrying them, or naming the set that is not open.
class OdbcDatabase : public resultset::ResultSetStore {
 public:
  // Raises ConnectError.
  explicit OdbcDatabase(const ConnectionOptions& options);
  ~OdbcDatabase() override;
  OdbcDatabase(const OdbcDatabase&) = delete;
  OdbcDatabase& operator=(const OdbcDatabase&) = delete;

  // host::IDatabase, as the embedded host offers it (the result sets: see resultset::ResultSetStore):
  // getFieldInfo's DataType is the driver's type name; schemaInfo(20) lists the tables and views
  // (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE); Execute hands back sql with each prefix resolved.
  std::string schemaInfo(int32_t kind) override;

  ServerDialect Dialect() const { return dialect_; }
  // How messages name the server ("host:port", "DSN name").
  const std::string& ServerName() const { return server_; }
  const SchemaMap& Schemas() const { return schemas_; }
  // The text the driver gets for a component statement; onePass, when given, tells whether it was written
  // in one pass.
  std::string Adapt(const std::string& sql, bool* onePass = nullptr) const;

  // Runs the server's own SQL unchanged (schema, loading); raises OdbcError with the driver's reason.
  void ExecNative(const std::string& sql);
  // Receives the text of every statement as the server gets it (after the dialect), for seeing what the
  // adaptation made of a statement; nothing by default.
  using AdaptedLog = std::function<void(const std::string& text)>;
  void LogAdapted(AdaptedLog log) { adaptedLog_ = std::move(log); }
  // How many statements ran in one pass, for tests and diagnosis.
  std::size_t OnePassRuns() const { return onePassRuns_; }
  // The server's own query, unchanged, all its rows.
  resultset::ResultSet QueryNative(const std::string& sql);
  // A new statement handle on the connection, for prepared statements of the caller's.
  Handle NewStatement() const;
  // Whether the column alone holds a unique key of whole numbers that the server enforces for every row a
  // query of the table reads (PostgreSQL: from the catalog, read once).
  bool UniqueIntegerColumn(const std::string& schema, const std::string& table,
                           const std::string& column) const;
  // Writable connections only: make the work since the last commit permanent, or undo it.
  void SetAutoCommit(bool on);
  void Commit();
  void Rollback();

 private:
  resultset::ResultSet Run(const std::string& nativeSql);
  void Run(const std::string& nativeSql, resultset::RowSink& sink);
  // A component statement: adapted, and on PostgreSQL run through a prepared statement of its shape.
  void StreamComponent(const std::string& sql, resultset::RowSink& sink) override;
  // An adapted statement, on PostgreSQL through a prepared statement of its shape.
  void RunAdapted(const std::string& adapted, resultset::RowSink& sink);
  // Runs the prepared statement's text; after a failure the server's prepared statements are given up.
  void RunPrepared(const std::function<std::string()>& executable, resultset::RowSink& sink);
  // The server's own statement, unchanged, in the connection's transaction (read-only unless writable).
  void StreamNative(const std::string& sql, resultset::RowSink& sink) override;
  std::string ResolveNames(const std::string& sql) const override;
  // The driver's message, never with the password in it.
  std::string Reason(const std::string& what) const override;
  std::string Clean(const std::string& text) const;
  void Connect(const ConnectionOptions& options);
  void EnterReadOnly();
  std::string Info(SQLUSMALLINT what) const;

  Handle env_;
  // The statement shapes a session keeps prepared, translated and known to run in one pass.
  static constexpr std::size_t kPreparedShapes = 16;

  Handle dbc_;
  Handle statement_;
  bool connected_ = false;
  bool readOnly_ = true;
  AdaptedLog adaptedLog_;
  ServerDialect dialect_ = ServerDialect::SqlServer;
  SchemaMap schemas_;
  std::string server_;
  std::string password_;
  std::unique_ptr<PreparedStatements> prepared_;
  std::unique_ptr<sqlfront::TranslationCache> translations_;  // PostgreSQL only
  bool onePassDays_ = false;
  // The texts (with ?k parameters) that the translation wrote in one pass, as many as there are shapes.
  sqlfront::BoundedCache<std::string, bool> onePassTexts_{kPreparedShapes};
  std::size_t onePassRuns_ = 0;
  mutable std::optional<std::set<std::string>> uniqueColumns_;  // "schema.table.column"
};

}  // namespace velmoric::odbc
