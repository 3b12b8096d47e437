#include "cli/LoggingDatabase.h"

#include <cerrno>
#include <cstring>

#include "runtime/Error.h"

namespace velmoric::cli {
namespace {

constexpr int32_t kProviderError = -2147467259;

}  // namespace

LoggingDatabase::LoggingDatabase(std::shared_ptr<host::IDatabase> inner, std::ostream& log)
    : DatabaseDecorator(std::move(inner)), log_(log) {}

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
  return Log(sql) && Inner().RunSql(sql, setName);
}

std::string LoggingDatabase::m_error() const {
  return logError_.empty() ? Inner().m_error() : logError_;
}

std::string LoggingDatabase::Execute(std::string& sql) {
  if (!Log(sql)) throw runtime::Error(kProviderError, logError_);
  return Inner().Execute(sql);
}

runtime::Variant LoggingDatabase::GetSql(const std::string& sql, const std::string& field,
                                         const runtime::Variant& def) {
  if (!Log(sql)) throw runtime::Error(kProviderError, logError_);
  return Inner().GetSql(sql, field, def);
}

}  // namespace velmoric::cli
