#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "host/DatabaseDecorator.h"

// A database object that writes every statement it is given to a log before passing it on, exactly as the
// caller sent it (line ends and all, before the database adapts its dialect), each statement followed by a
// line holding only GO, so the log reads as a script for SQL Server's own tools. Everything else passes
// through unchanged. A statement whose log line cannot be written is not run, nor any after it: RunSql
// returns false with the reason in m_error, Execute and GetSql raise it.
namespace velmoric::cli {

class LoggingDatabase : public host::DatabaseDecorator {
 public:
  // The log stream must outlive this object.
  LoggingDatabase(std::shared_ptr<host::IDatabase> inner, std::ostream& log);

  bool RunSql(const std::string& sql, const std::string& setName) override;
  std::string m_error() const override;
  std::string Execute(std::string& sql) override;
  runtime::Variant GetSql(const std::string& sql, const std::string& field,
                          const runtime::Variant& def) override;

 private:
  bool Log(const std::string& sql);

  std::ostream& log_;
  std::string logError_;  // why the log could not be written; "" while it can
};

}  // namespace velmoric::cli
