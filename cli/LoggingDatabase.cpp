#include "cli/LoggingDatabase.h"

#include <cerrno>
#include <cstring>

#include "runtime/Error.h"

namespace velmoric::cli {
namespace {

constexpr int32_t kProviderError = -2147467259;

}  // namespace

LoggingDatabase::LoggingDatabase(std::shared_ptr<host::IDatabase> inner, std::ostream& log)
    : inner_(std::move(inner)), log_(log) {}

// Written and flushed before the statement runs, so the log shows the statement that was running when a
// run ends abnormally. Once a log line cannot be written (a full disk), no statement runs any more: a log
// that silently lacks statements would mislead.
bool LoggingDatabase::Log(const std::string& sql) {
  if (!logError_.empty()) return false;
  errno = 0;
  log_ << sql;
  if (sql.empty() || sql.back() != '\n') log_ << "\r\n";
  log_ << "GO\r\n" << std::flush;
  if (log_) return true;
  logError_ =
      std::string("Cannot write the SQL log") + (errno ? std::string(": ") + std::strerror(errno) : "") + ".";
  return false;
}

bool LoggingDatabase::RunSql(const std::string& sql, const std::string& setName) {
  return Log(sql) && inner_->RunSql(sql, setName);
}

std::string LoggingDatabase::m_error() const {
  return logError_.empty() ? inner_->m_error() : logError_;
}

std::string LoggingDatabase::getString(const std::string& setName, const std::string& columnSeparator,
                                       const std::string& rowSeparator,
                                       const std::optional<runtime::Variant>& start, int32_t count) {
  return inner_->getString(setName, columnSeparator, rowSeparator, start, count);
}

void LoggingDatabase::CloseRS(const std::string& setName) {
  inner_->CloseRS(setName);
}

void LoggingDatabase::MoveFirst(const std::string& setName) {
  inner_->MoveFirst(setName);
}

runtime::Variant LoggingDatabase::getBookmark(const std::string& setName) {
  return inner_->getBookmark(setName);
}

int32_t LoggingDatabase::Count(const std::string& setName) {
  return inner_->Count(setName);
}

bool LoggingDatabase::fieldsInRS(const std::string& setName, std::vector<std::string>& names) {
  return inner_->fieldsInRS(setName, names);
}

std::optional<host::FieldInfo> LoggingDatabase::getFieldInfo(const std::string& fieldName,
                                                             const std::string& setName) {
  return inner_->getFieldInfo(fieldName, setName);
}

std::string LoggingDatabase::schemaInfo(int32_t kind) {
  return inner_->schemaInfo(kind);
}

std::string LoggingDatabase::Execute(std::string& sql) {
  if (!Log(sql)) throw runtime::Error(kProviderError, logError_);
  return inner_->Execute(sql);
}

runtime::Variant LoggingDatabase::GetSql(const std::string& sql, const std::string& field,
                                         const runtime::Variant& def) {
  if (!Log(sql)) throw runtime::Error(kProviderError, logError_);
  return inner_->GetSql(sql, field, def);
}

}  // namespace velmoric::cli
