/*
 * Creates or opens a SQLite file for writing and runs statements on it in two ways: Exec takes
 * scripts, and Rows is a prepared insert that is bound, stepped and reset once per row. Every
 * failure becomes std::runtime_error carrying SQLite's message.
 */
#include "sqlite/SqliteWriter.h"

#include <sqlite3.h>

#include <stdexcept>

#include "sqlite/RunStatement.h"

namespace velmoric::sqlite {

using resultset::SqlValue;
namespace {

// With no connection handle there is no SQLite message to ask for, so the text falls back to "out
// of memory".
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// SQLite parameters are numbered from 1, so value i binds to parameter i + 1; a bind failure is
// rethrown as runtime_error.
void BindRow(sqlite3* db, sqlite3_stmt* statement, const std::vector<SqlValue>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    try {
      BindValue(db, statement, static_cast<int>(i + 1), values[i]);
    } catch (const StatementError&) {
      Fail(db, "cannot bind a value");
    }
  }
}

}  // namespace

SqliteWriter::SqliteWriter(const std::string& path) {
  // A failed open can still leave a handle; it is read for the message and then closed before the
  // throw.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot create " + path + ": " + message);
  }
}

SqliteWriter::~SqliteWriter() {
  sqlite3_close(db_);
}

void SqliteWriter::Exec(const std::string& sql) {
  char* message = nullptr;
  // The message SQLite allocates is copied first, then released with sqlite3_free.
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

SqliteWriter::Rows::Rows(sqlite3* db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
    Fail(db_, "cannot prepare \"" + sql + "\"");
  }
}

SqliteWriter::Rows::~Rows() {
  sqlite3_finalize(statement_);
}

void SqliteWriter::Rows::Row(const std::vector<SqlValue>& values) {
  BindRow(db_, statement_, values);
  // The error text is captured before the reset, and the statement is reset and unbound even on
  // failure. That way a caught error still leaves the statement ready for the next row.
  const int rc = sqlite3_step(statement_);
  const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  if (rc != SQLITE_DONE) throw std::runtime_error("cannot insert a row: " + message);
}

}  // namespace velmoric::sqlite
