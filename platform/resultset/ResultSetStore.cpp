/*
 * Keeps named result sets in a map, each set owned through a unique_ptr, and answers the reading
 * members of host::IDatabase from them. Running a statement is left to the derived host's
 * StreamComponent, StreamNative and ResolveNames. RunSql, StreamSql and StreamNativeSql turn a
 * host::DatabaseError into a false result with its reason in error_. Execute and GetSql have no
 * flag to return, so they go through Fail, which stores the reason and raises it. Reading members
 * find their set through OpenSet, which raises kSetClosed for an unknown name.
 */
#include "resultset/ResultSetStore.h"

#include <climits>
#include <variant>

#include "host/DatabaseError.h"
#include "runtime/Error.h"

namespace velmoric::resultset {

// A 64-bit whole number inside the 32-bit range becomes a Long and any other becomes a Double;
// text and Blob both go through ValueText.
runtime::Variant VariantOf(const SqlValue& value) {
  if (const auto* whole = std::get_if<int64_t>(&value)) {
    // For example, 2147483647 stays a Long, while 3000000000 is past INT32_MAX and comes back as
    // the Double 3e9.
    if (*whole >= INT32_MIN && *whole <= INT32_MAX) return runtime::Variant(static_cast<int32_t>(*whole));
    return runtime::Variant(static_cast<double>(*whole));
  }
  if (const auto* real = std::get_if<double>(&value)) return runtime::Variant(*real);
  if (std::holds_alternative<std::monostate>(value)) return runtime::Variant::Null();
  return runtime::Variant(ValueText(value));
}

ResultSet& ResultSetStore::OpenSet(const std::string& setName) {
  const auto found = sets_.find(setName);
  if (found == sets_.end())
    throw runtime::Error(kSetClosed, "The result set \"" + setName + "\" is not open.");
  return *found->second;
}

void ResultSetStore::Keep(const std::string& setName, ResultSet rows) {
  // Assigning over a name that is already open destroys the earlier set, so a reference taken from
  // OpenSet for that name no longer points at live rows.
  sets_[setName] = std::make_unique<ResultSet>(std::move(rows));
}

void ResultSetStore::Forget(const std::string& setName) {
  sets_.erase(setName);
}

void ResultSetStore::ForgetAll() {
  sets_.clear();
}

void ResultSetStore::Fail(const std::string& what) {
  error_ = Reason(what);
  throw runtime::Error(kProviderError, error_);
}

bool ResultSetStore::RunSql(const std::string& sql, const std::string& setName) {
  // Erasing first also frees the old rows before the new statement reads its own.
  Forget(setName);
  try {
    Keep(setName, RunComponent(sql));
    return true;
  } catch (const host::DatabaseError& e) {
    error_ = Reason(e.what());
    return false;
  }
}

bool ResultSetStore::StreamSql(const std::string& sql, RowSink& sink) {
  try {
    StreamComponent(sql, sink);
    return true;
  } catch (const host::DatabaseError& e) {
    error_ = Reason(e.what());
    return false;
  }
}

bool ResultSetStore::StreamNativeSql(const std::string& sql, RowSink& sink) {
  try {
    StreamNative(sql, sink);
    return true;
  } catch (const host::DatabaseError& e) {
    error_ = Reason(e.what());
    return false;
  }
}

// The builder is the sink, so the streamed rows pile up in it and Take hands them over as one
// ResultSet.
ResultSet ResultSetStore::RunComponent(const std::string& sql) {
  ResultSetBuilder rows;
  StreamComponent(sql, rows);
  return rows.Take();
}

std::string ResultSetStore::m_error() const {
  return error_;
}

std::string ResultSetStore::getString(const std::string& setName, const std::string& columnSeparator,
                                      const std::string& rowSeparator,
                                      const std::optional<runtime::Variant>& start, int32_t count) {
  return OpenSet(setName).TextFrom(setName, columnSeparator, rowSeparator, start, count);
}

void ResultSetStore::CloseRS(const std::string& setName) {
  Forget(setName);
}

void ResultSetStore::MoveFirst(const std::string& setName) {
  // Rows count from 1, so this returns to the first row, and getBookmark then reads 1.
  OpenSet(setName).position = 1;
}

runtime::Variant ResultSetStore::getBookmark(const std::string& setName) {
  return runtime::Variant(OpenSet(setName).position);
}

int32_t ResultSetStore::Count(const std::string& setName) {
  return OpenSet(setName).Rows();
}

// Unlike the members that use OpenSet, an unknown name here gives false with the message in error_
// instead of an exception.
bool ResultSetStore::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  const auto found = sets_.find(setName);
  if (found == sets_.end()) {
    error_ = "The result set \"" + setName + "\" is not open.";
    return false;
  }
  names = found->second->Names();
  return true;
}

std::optional<host::FieldInfo> ResultSetStore::getFieldInfo(const std::string& fieldName,
                                                            const std::string& setName) {
  return OpenSet(setName).FieldInfo(fieldName);
}

std::string ResultSetStore::Execute(std::string& sql) {
  // The counter is raised before use, so the first call keeps its rows under "$execute1" and the
  // next under "$execute2".
  const std::string setName = "$execute" + std::to_string(++executed_);
  try {
    // The caller's sql takes the resolved text before the statement runs. If ResolveNames itself
    // raises, sql is left as it was.
    sql = ResolveNames(sql);
    Keep(setName, RunComponent(sql));
  } catch (const host::DatabaseError& e) {
    // Fail never returns, so setName is only handed back once the rows are kept.
    Fail(e.what());
  }
  return setName;
}

runtime::Variant ResultSetStore::GetSql(const std::string& sql, const std::string& field,
                                        const runtime::Variant& def) {
  ResultSet result;
  try {
    // Fail never returns, so the default-constructed result is never read after a failure.
    result = RunComponent(sql);
  } catch (const host::DatabaseError& e) {
    Fail(e.what());
  }
  const std::optional<std::size_t> column = result.ColumnNamed(field);
  // The column is checked before the row count, so a misspelt field raises kItemNotFound even when
  // the query gives no rows.
  if (!column) throw runtime::Error(kItemNotFound, "The query has no column \"" + field + "\".");
  // Only the first row (row 1) is read. Further rows are ignored.
  if (result.Rows() == 0 || std::holds_alternative<std::monostate>(result.Cell(1, *column))) return def;
  return VariantOf(result.Cell(1, *column));
}

}  // namespace velmoric::resultset
