#include "odbc/BulkInsert.h"

#include "odbc/OdbcDatabase.h"

namespace velmoric::odbc {
namespace {

// One bound value and the storage the driver reads it from until the statement has run.
struct Bound {
  SQLBIGINT whole = 0;
  double real = 0;
  std::basic_string<SQLWCHAR> text;
  SQLLEN indicator = 0;
};

void Bind(const Handle& statement, SQLUSMALLINT number, const resultset::SqlValue& value, Bound& bound) {
  SQLRETURN rc;
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    bound.whole = *whole;
    rc = SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                          &bound.whole, 0, &bound.indicator);
  } else if (const auto* real = std::get_if<double>(&value)) {
    bound.real = *real;
    rc = SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                          &bound.real, 0, &bound.indicator);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    bound.text = Wide(*text);
    bound.indicator = static_cast<SQLLEN>(bound.text.size() * sizeof(SQLWCHAR));
    rc = SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                          std::max<SQLULEN>(bound.text.size(), 1), 0, bound.text.data(), bound.indicator,
                          &bound.indicator);
  } else {
    // A NULL: the demo's missing values are all references (whole numbers).
    bound.indicator = SQL_NULL_DATA;
    rc = SQLBindParameter(statement.get(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                          &bound.whole, 0, &bound.indicator);
  }
  statement.Check(rc, "cannot bind a value");
}

}  // namespace

BulkInsert::BulkInsert(OdbcDatabase& database, std::string table, std::vector<std::string> columns,
                       std::size_t rowsPerStatement)
    : database_(database),
      table_(std::move(table)),
      columns_(std::move(columns)),
      rowsPerStatement_(rowsPerStatement) {}

std::string BulkInsert::Statement(std::size_t rows) const {
  std::string names;
  std::string markers;
  for (const std::string& column : columns_) {
    names += (names.empty() ? "" : ", ") + column;
    markers += markers.empty() ? "(?" : ", ?";
  }
  markers += ")";
  std::string sql = "INSERT INTO " + table_ + " (" + names + ") VALUES ";
  for (std::size_t row = 0; row < rows; ++row) sql += (row ? ", " : "") + markers;
  return sql;
}

void BulkInsert::Send(const Handle& statement, std::size_t rows) {
  std::vector<Bound> bound(rows * columns_.size());
  for (std::size_t i = 0; i < bound.size(); ++i)
    Bind(statement, static_cast<SQLUSMALLINT>(i + 1), pending_[i], bound[i]);
  statement.Check(SQLExecute(statement.get()), "cannot insert into " + table_);
  SQLFreeStmt(statement.get(), SQL_RESET_PARAMS);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(bound.size()));
}

void BulkInsert::Row(std::vector<resultset::SqlValue> values) {
  for (resultset::SqlValue& value : values) pending_.push_back(std::move(value));
  if (pending_.size() < rowsPerStatement_ * columns_.size()) return;
  if (!full_.get()) {
    full_ = database_.NewStatement();
    std::basic_string<SQLWCHAR> sql = Wide(Statement(rowsPerStatement_));
    full_.Check(SQLPrepareW(full_.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())),
                "cannot prepare the insert into " + table_);
  }
  Send(full_, rowsPerStatement_);
}

void BulkInsert::Flush() {
  if (pending_.empty()) return;
  const std::size_t rows = pending_.size() / columns_.size();
  Handle rest = database_.NewStatement();
  std::basic_string<SQLWCHAR> sql = Wide(Statement(rows));
  rest.Check(SQLPrepareW(rest.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())),
             "cannot prepare the insert into " + table_);
  Send(rest, rows);
}

}  // namespace velmoric::odbc
