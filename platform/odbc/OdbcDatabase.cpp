#include "odbc/OdbcDatabase.h"

#include <string.h>

#include "odbc/ConnectionString.h"
#include "odbc/ResultReader.h"
#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "sqlfront/LiteralParameters.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::odbc {
namespace {

using resultset::kNotCapable;
using resultset::kProviderError;
using resultset::kSchemaTables;
constexpr SQLULEN kLoginTimeoutSeconds = 15;

// The ODBC table list under the names the embedded host gives its columns.
resultset::ResultSet TableList(const resultset::ResultSet& odbc) {
  resultset::ResultSet list({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}, {"", "", "", ""});
  for (int32_t row = 1; row <= odbc.Rows(); ++row) {
    std::vector<resultset::SqlValue> values;
    for (std::size_t column = 0; column < 4 && column < odbc.Columns(); ++column)
      values.push_back(odbc.Cell(row, column));
    values.resize(4);
    list.AddRow(std::move(values));
  }
  return list;
}

}  // namespace

OdbcDatabase::OdbcDatabase(const ConnectionOptions& options)
    : readOnly_(options.readOnly),
      schemas_(CompleteSchemas(options.schemas)),
      server_(odbc::ServerName(options.connectionString)),
      password_(options.password) {
  try {
    env_ = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    env_.Check(
        SQLSetEnvAttr(env_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), "");
    dbc_ = Handle(SQL_HANDLE_DBC, env_.get());
    SQLSetConnectAttr(dbc_.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds),
                      0);
    Connect(options);
    connected_ = true;
    // The driver keeps the password for the connection; our own copy is no longer needed.
    Wipe(password_);
    dialect_ = options.dialect.value_or(InferDialect(Info(SQL_DBMS_NAME), Info(SQL_DRIVER_NAME)));
    statement_ = NewStatement();
    if (dialect_ == ServerDialect::PostgreSql) {
      // One plan per statement shape, whatever values it is executed with, and the day columns of the hours
      // statements summed in one pass (see PreparedStatements).
      ExecNative("SET plan_cache_mode = force_generic_plan");
      onePassDays_ = options.onePassDays;
      prepared_ =
          std::make_unique<PreparedStatements>([this](const std::string& sql) { Run(sql); }, kPreparedShapes);
      // The report's statements differ from one employee to the next only in their values: each shape is
      // translated once (see sqlfront::TranslationCache).
      translations_ = std::make_unique<sqlfront::TranslationCache>(
          [this](std::string_view sql) {
            bool onePass = false;
            std::string text = Adapt(std::string(sql), &onePass);
            if (onePass) onePassTexts_.Insert(sqlfront::ParameterizeLiterals(text).sql, true);
            return text;
          },
          kPreparedShapes);
    }
    if (readOnly_) EnterReadOnly();
  } catch (const OdbcError& e) {
    const std::string reason = Clean(e.what());
    Wipe(password_);
    throw ConnectError("cannot connect to the database server " + server_ + ": " + reason);
  }
}

// The connection string with the password goes to the driver and is overwritten at once, whether the
// connection is made or not.
void OdbcDatabase::Connect(const ConnectionOptions& options) {
  std::string text =
      password_.empty() ? options.connectionString : WithPassword(options.connectionString, password_);
  std::basic_string<SQLWCHAR> wide = Wide(text);
  Wipe(text);
  const SQLRETURN rc =
      SQLDriverConnectW(dbc_.get(), nullptr, wide.data(), static_cast<SQLSMALLINT>(wide.size()), nullptr, 0,
                        nullptr, SQL_DRIVER_NOPROMPT);
  explicit_bzero(wide.data(), wide.size() * sizeof(SQLWCHAR));
  dbc_.Check(rc, "");
}

OdbcDatabase::~OdbcDatabase() {
  ForgetAll();
  statement_ = Handle();
  if (connected_) {
    // A read-only run has nothing to keep; a writable one commits statement by statement or explicitly.
    SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
    SQLDisconnect(dbc_.get());
  }
}

std::string OdbcDatabase::Info(SQLUSMALLINT what) const {
  SQLWCHAR text[256] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetInfoW(dbc_.get(), what, text, sizeof text, &length))) return "";
  return Narrow(text, std::min<std::size_t>(static_cast<std::size_t>(length) / sizeof(SQLWCHAR), 255));
}

// Every transaction of the session is read-only. On PostgreSQL a transaction is also one snapshot: the
// report reads all its statements from the same state of the data. Autocommit is off, so the driver opens
// one transaction that lasts until a statement fails (which ends it) or the connection closes.
void OdbcDatabase::EnterReadOnly() {
  SQLSetConnectAttr(dbc_.get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  if (dialect_ == ServerDialect::PostgreSql)
    ExecNative("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
  SetAutoCommit(false);
}

Handle OdbcDatabase::NewStatement() const {
  return Handle(SQL_HANDLE_STMT, dbc_.get());
}

void OdbcDatabase::SetAutoCommit(bool on) {
  const auto value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
  dbc_.Check(SQLSetConnectAttr(dbc_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0),
             "cannot set autocommit");
}

void OdbcDatabase::Commit() {
  dbc_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_COMMIT), "commit failed");
}

void OdbcDatabase::Rollback() {
  dbc_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK), "rollback failed");
}

// A driver's message may quote the connection string: the password never leaves this object. It is kept
// until the connection is made; the driver's later messages have no connection string to quote.
std::string OdbcDatabase::Clean(const std::string& text) const {
  return Redacted(text, password_);
}

std::string OdbcDatabase::Adapt(const std::string& sql, bool* onePass) const {
  return AdaptStatement(
      sql, dialect_, schemas_, onePassDays_, onePass,
      [this](const std::string& schema, const std::string& table, const std::string& column) {
        return UniqueIntegerColumn(schema, table, column);
      });
}

// The single-column unique indexes without a condition on a column of whole numbers that the server
// enforces for every row a query of the table reads, so that no two of those rows share a value. Left out:
// an index that is not valid, not ready or being dropped (a CREATE UNIQUE INDEX CONCURRENTLY that failed on
// a duplicate leaves one that is unique but enforces nothing), a table with inheritance children (a query of
// the parent reads their rows, which its index does not cover), a partitioned table and a deferrable
// constraint (both keep committed rows unique, but are left to the LEFT JOIN form all the same). Read once,
// on a statement of its own and outside the adapted log; where the catalog cannot be read, no column counts
// as such, and the transaction is ended as after any failure.
bool OdbcDatabase::UniqueIntegerColumn(const std::string& schema, const std::string& table,
                                       const std::string& column) const {
  if (dialect_ != ServerDialect::PostgreSql) return false;
  if (!uniqueColumns_) {
    uniqueColumns_.emplace();
    std::basic_string<SQLWCHAR> query = Wide(
        "SELECT n.nspname, c.relname, a.attname FROM pg_catalog.pg_index i "
        "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
        "WHERE i.indisunique AND i.indnkeyatts = 1 AND i.indpred IS NULL AND i.indexprs IS NULL "
        "AND i.indisvalid AND i.indisready AND i.indislive AND i.indimmediate AND c.relkind = 'r' "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_inherits h WHERE h.inhparent = c.oid) "
        "AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype)");
    try {
      Handle statement = NewStatement();
      statement.Check(SQLExecDirectW(statement.get(), query.data(), static_cast<SQLINTEGER>(query.size())),
                      "");
      const resultset::ResultSet keys = ReadResult(statement);
      for (int32_t row = 1; row <= keys.Rows(); ++row) {
        std::string key;
        for (std::size_t part = 0; part < 3; ++part) {
          const auto* name = std::get_if<std::string>(&keys.Cell(row, part));
          key += (part == 0 ? "" : ".") + (name ? *name : std::string());
        }
        uniqueColumns_->insert(key);
      }
    } catch (const OdbcError&) {
      uniqueColumns_->clear();
      if (readOnly_) SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
    }
  }
  return uniqueColumns_->count(schema + "." + table + "." + column) > 0;
}

// Runs the server's text and reads its result. After a failure inside a read-only transaction the
// transaction is ended, so that the next statement does not meet an aborted one.
resultset::ResultSet OdbcDatabase::Run(const std::string& nativeSql) {
  resultset::ResultSetBuilder rows;
  Run(nativeSql, rows);
  return rows.Take();
}

void OdbcDatabase::Run(const std::string& nativeSql, resultset::RowSink& sink) {
  if (adaptedLog_) adaptedLog_(nativeSql);
  std::basic_string<SQLWCHAR> wide = Wide(nativeSql);
  try {
    statement_.Check(SQLExecDirectW(statement_.get(), wide.data(), static_cast<SQLINTEGER>(wide.size())), "");
    ReadResult(statement_, sink);
  } catch (const OdbcError& e) {
    SQLFreeStmt(statement_.get(), SQL_CLOSE);
    if (readOnly_) SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
    throw OdbcError(Clean(e.what()), e.State());
  }
}

// A statement the adaptation cannot translate is a database failure of the dialect kind; the driver's
// failures are database failures already (OdbcError).
// A batch with variables is adapted whole, each time: its values are not the statement's alone.
void OdbcDatabase::StreamComponent(const std::string& sql, resultset::RowSink& sink) {
  try {
    if (translations_ && sql.find('@') == std::string::npos) {
      sqlfront::ParameterizedStatement statement = translations_->Translate(sql);
      if (onePassTexts_.Find(statement.sql)) ++onePassRuns_;
      RunPrepared([&] { return prepared_->Executable(std::move(statement)); }, sink);
      return;
    }
    bool onePass = false;
    const std::string adapted = Adapt(sql, &onePass);
    if (onePass) ++onePassRuns_;
    RunAdapted(adapted, sink);
  } catch (const sqlfront::DialectError& e) {
    throw host::DatabaseError(host::DatabaseErrorKind::Dialect, e.what());
  }
}

void OdbcDatabase::RunAdapted(const std::string& adapted, resultset::RowSink& sink) {
  if (!prepared_) return Run(adapted, sink);
  RunPrepared([&] { return prepared_->Executable(adapted); }, sink);
}

void OdbcDatabase::RunPrepared(const std::function<std::string()>& executable, resultset::RowSink& sink) {
  try {
    Run(executable(), sink);
  } catch (const OdbcError&) {
    prepared_->Forget();
    try {
      Run("DEALLOCATE ALL");
    } catch (const OdbcError&) {
      // The connection may be gone; the failure that matters is the one on its way.
    }
    throw;
  }
}

void OdbcDatabase::StreamNative(const std::string& sql, resultset::RowSink& sink) {
  Run(sql, sink);
}

void OdbcDatabase::ExecNative(const std::string& sql) {
  Run(sql);
}

resultset::ResultSet OdbcDatabase::QueryNative(const std::string& sql) {
  return Run(sql);
}

std::string OdbcDatabase::ResolveNames(const std::string& sql) const {
  try {
    return ResolveDatabaseNames(sql, dialect_, schemas_);
  } catch (const sqlfront::DialectError& e) {
    throw host::DatabaseError(host::DatabaseErrorKind::Dialect, e.what());
  }
}

std::string OdbcDatabase::Reason(const std::string& what) const {
  return Clean(what);
}

std::string OdbcDatabase::schemaInfo(int32_t kind) {
  if (kind != kSchemaTables) {
    throw runtime::Error(kNotCapable,
                         "Schema kind " + std::to_string(kind) + " is not offered; 20 lists the tables.");
  }
  const std::string setName = "$schema20";
  Forget(setName);
  std::basic_string<SQLWCHAR> types = Wide("TABLE,VIEW");
  try {
    statement_.Check(SQLTablesW(statement_.get(), nullptr, 0, nullptr, 0, nullptr, 0, types.data(),
                                static_cast<SQLSMALLINT>(types.size())),
                     "");
    Keep(setName, TableList(ReadResult(statement_)));
  } catch (const OdbcError& e) {
    SQLFreeStmt(statement_.get(), SQL_CLOSE);
    if (readOnly_) SQLEndTran(SQL_HANDLE_DBC, dbc_.get(), SQL_ROLLBACK);
    Fail(e.what());
  }
  return setName;
}

}  // namespace velmoric::odbc
