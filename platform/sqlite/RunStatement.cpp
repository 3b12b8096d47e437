#include "sqlite/RunStatement.h"

#include <sqlite3.h>

#include "sqlfront/SqlTokens.h"

namespace velmoric::sqlite {

using resultset::Blob;
using resultset::SqlValue;
using sqlfront::LowerAscii;

void BindValue(sqlite3* db, sqlite3_stmt* statement, int index, const SqlValue& value) {
  int rc = SQLITE_OK;
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    rc = sqlite3_bind_int64(statement, index, *whole);
  } else if (const auto* real = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(statement, index, *real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else if (const auto* blob = std::get_if<Blob>(&value)) {
    rc = sqlite3_bind_blob64(statement, index, blob->bytes.data(), blob->bytes.size(), SQLITE_TRANSIENT);
  } else {
    rc = sqlite3_bind_null(statement, index);
  }
  if (rc != SQLITE_OK) throw StatementError(sqlite3_errmsg(db));
}

namespace {

// The value of the parameter at index by the name SQLite gives it: ?k (at index k) the numbered value, @name
// the batch variable. A parameter takes the number after the largest one before it, so a name that stands
// before ?k in the text can hold k, and the name, not the number, then says what the parameter is.
const SqlValue& ParameterValue(sqlite3_stmt* statement, int index, const std::vector<SqlValue>& numbered,
                               const std::map<std::string, SqlValue>& variables) {
  const char* name = sqlite3_bind_parameter_name(statement, index);
  if (name && name[0] == '?' && static_cast<std::size_t>(index) <= numbered.size()) {
    return numbered[static_cast<std::size_t>(index) - 1];
  }
  if (name && name[0] == '@') {
    const auto found = variables.find(LowerAscii(name));
    if (found != variables.end()) return found->second;
    throw StatementError("Must declare the scalar variable \"" + std::string(name) + "\".");
  }
  throw StatementError("The statement holds the parameter \"" + std::string(name ? name : "?") +
                       "\", which has no value.");
}

// A text or blob value comes back as a null pointer when SQLite runs out of memory converting it (and for
// an empty blob, which is no failure).
void RequireValue(sqlite3* db, const void* value) {
  if (value == nullptr && sqlite3_errcode(db) == SQLITE_NOMEM) throw StatementError(sqlite3_errmsg(db));
}

SqlValue ColumnValue(sqlite3* db, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      if (text == nullptr) throw StatementError("Out of memory reading a text value.");
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      RequireValue(db, bytes);
      return Blob{
          std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))};
    }
    default:
      return std::monostate{};
  }
}

void NameColumns(sqlite3_stmt* statement, resultset::RowSink& sink) {
  const int columns = sqlite3_column_count(statement);
  std::vector<std::string> names;
  std::vector<std::string> types;
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(statement, c);
    const char* type = sqlite3_column_decltype(statement, c);
    names.emplace_back(name ? name : "");
    types.emplace_back(type ? type : "");
  }
  sink.Columns(std::move(names), std::move(types));
}

// Resets the statement however the run ends.
struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

resultset::ResultSet RunStatement(sqlite3* db, sqlite3_stmt* statement, const std::vector<SqlValue>& numbered,
                                  const std::map<std::string, SqlValue>& variables) {
  resultset::ResultSetBuilder rows;
  RunStatement(db, statement, numbered, variables, rows);
  return rows.Take();
}

void RunStatement(sqlite3* db, sqlite3_stmt* statement, const std::vector<SqlValue>& numbered,
                  const std::map<std::string, SqlValue>& variables, resultset::RowSink& sink) {
  ResetOnExit reset{statement};
  const int count = sqlite3_bind_parameter_count(statement);
  for (int i = 1; i <= count; ++i)
    BindValue(db, statement, i, ParameterValue(statement, i, numbered, variables));
  NameColumns(statement, sink);
  const int columns = sqlite3_column_count(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::vector<SqlValue> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(ColumnValue(db, statement, c));
    if (!sink.Row(std::move(row))) return;
  }
  if (rc != SQLITE_DONE) throw StatementError(sqlite3_errmsg(db));
}

}  // namespace velmoric::sqlite
