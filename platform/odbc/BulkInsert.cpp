/*
 * Collects rows per column as PostgreSQL array literals and sends each batch through one prepared
 * INSERT that unnests them. The constructor reads the column types from the catalog to build that
 * INSERT; Row appends values and flushes a full batch; Flush closes each literal, binds it as wide
 * text and executes. The statement is prepared on the first Flush and reused for every later
 * batch.
 */
#include "odbc/BulkInsert.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "odbc/OdbcDatabase.h"
#include "resultset/ResultSet.h"
#include "sqlfront/SqlTokens.h"

namespace velmoric::odbc {
namespace {

// to_chars without a precision writes the fewest digits that read back as the same double; NaN and
// the infinities have no digits, so they go by name.
void AppendReal(std::string& array, double value) {
  if (std::isnan(value)) {
    array += "NaN";
  } else if (std::isinf(value)) {
    array += value > 0 ? "Infinity" : "-Infinity";
  } else {
    char digits[32];
    array.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
}

// Inside a quoted element a backslash escapes the next character, so the text a"b becomes "a\"b".
void AppendQuoted(std::string& array, const std::string& text) {
  array += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') array += '\\';
    array += c;
  }
  array += '"';
}

// The doubled backslash leaves \x plus hex once the array is parsed, which is bytea's hex form:
// bytes 0x01 0xAB give "\\x01ab".
void AppendBlob(std::string& array, const resultset::Blob& blob) {
  static const char hex[] = "0123456789abcdef";
  array += "\"\\\\x";
  for (const char byte : blob.bytes) {
    array += hex[static_cast<unsigned char>(byte) >> 4];
    array += hex[static_cast<unsigned char>(byte) & 15];
  }
  array += '"';
}

}  // namespace

void AppendArrayElement(std::string& array, const resultset::SqlValue& value) {
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    char digits[24];
    array.append(digits, std::to_chars(digits, digits + sizeof digits, *whole).ptr);
  } else if (const auto* real = std::get_if<double>(&value)) {
    AppendReal(array, *real);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    if (text->find('\0') != std::string::npos)
      throw std::invalid_argument("a text with a NUL character cannot be stored on the server");
    AppendQuoted(array, *text);
  } else if (const auto* blob = std::get_if<resultset::Blob>(&value)) {
    AppendBlob(array, *blob);
  } else {
    array += "NULL";
  }
}

// Statement reads database_ and table_, which are declared, and so initialised, before sql_.
BulkInsert::BulkInsert(OdbcDatabase& database, std::string table, std::vector<std::string> columns,
                       std::size_t rowsPerStatement)
    : database_(database),
      table_(std::move(table)),
      sql_(Statement(columns)),
      arrays_(columns.size()),
      rowsPerStatement_(rowsPerStatement) {}

// The statement with each column's array typed as the column is. The table and column names are the
// caller's own (the schema's), never outside input; the types are the server's.
std::string BulkInsert::Statement(const std::vector<std::string>& columns) {
  // The catalog lookup uses lowercased names, the form PostgreSQL stores unquoted identifiers in;
  // the INSERT's column list keeps the caller's spelling.
  std::string names;
  std::string list;
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    list += std::string(list.empty() ? "" : ", ") + "'" + sqlfront::LowerAscii(column) + "'";
  }
  const resultset::ResultSet types =
      database_.QueryNative("SELECT format_type(a.atttypid, a.atttypmod) FROM unnest(ARRAY[" + list +
                            "]) WITH ORDINALITY AS c(name, n) JOIN pg_attribute a ON a.attrelid = '" +
                            table_ + "'::regclass AND a.attname = c.name ORDER BY c.n");
  // The join drops names the table lacks, so fewer rows than columns means a wrong column; ORDER
  // BY c.n keeps the types in the caller's order.
  if (static_cast<std::size_t>(types.Rows()) != columns.size())
    throw std::logic_error("not the columns of " + table_ + ": " + names);
  std::string arrays;
  // Result rows are 1-based; columns of types integer and text give "?::integer[], ?::text[]".
  for (std::size_t i = 0; i < columns.size(); ++i)
    arrays += (i ? ", ?::" : "?::") + resultset::ValueText(types.Cell(static_cast<int32_t>(i + 1), 0)) + "[]";
  return "INSERT INTO " + table_ + " (" + names + ") SELECT * FROM unnest(" + arrays + ")";
}

void BulkInsert::Row(const std::vector<resultset::SqlValue>& values) {
  if (values.size() != arrays_.size())
    throw std::logic_error("a row for " + table_ + " with " + std::to_string(values.size()) + " values");
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first row of a batch opens each array with "{", later rows add a comma; Flush closes it.
    arrays_[i] += pending_ ? ',' : '{';
    AppendArrayElement(arrays_[i], values[i]);
  }
  // With rowsPerStatement 0 the count never matches, so rows leave only by an explicit Flush.
  if (++pending_ == rowsPerStatement_) Flush();
}

void BulkInsert::Prepare() {
  statement_ = database_.NewStatement();
  std::basic_string<SQLWCHAR> sql = Wide(sql_);
  statement_.Check(SQLPrepareW(statement_.get(), sql.data(), static_cast<SQLINTEGER>(sql.size())),
                   "cannot prepare the insert into " + table_);
}

void BulkInsert::Flush() {
  if (!pending_) return;
  if (!statement_.get()) Prepare();
  // Reserving texts keeps earlier strings from moving, and lengths is sized up front: the driver
  // keeps pointers into both until SQLExecute.
  std::vector<std::basic_string<SQLWCHAR>> texts;
  std::vector<SQLLEN> lengths(arrays_.size());
  texts.reserve(arrays_.size());
  for (std::size_t i = 0; i < arrays_.size(); ++i) {
    arrays_[i] += '}';
    texts.push_back(Wide(arrays_[i]));
    lengths[i] = static_cast<SQLLEN>(texts[i].size() * sizeof(SQLWCHAR));
    statement_.Check(
        SQLBindParameter(statement_.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                         SQL_WLONGVARCHAR, texts[i].size(), 0, texts[i].data(), lengths[i], &lengths[i]),
        "cannot bind a value");
  }
  statement_.Check(SQLExecute(statement_.get()), "cannot insert into " + table_);
  // Unbinds the parameters so the next batch binds its own buffers; the preparation itself stays.
  SQLFreeStmt(statement_.get(), SQL_RESET_PARAMS);
  for (std::string& array : arrays_) array.clear();
  pending_ = 0;
}

}  // namespace velmoric::odbc
