#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/DatabaseDecorator.h"

// A database object that keeps the field names of the last result set a statement opened, so that a caller
// which gets only the rows' text back (the report object's SQL pass-through) can still print a header row.
// Everything passes through unchanged.
namespace velmoric::cli {

class FieldNamesDatabase : public host::DatabaseDecorator {
 public:
  explicit FieldNamesDatabase(std::shared_ptr<host::IDatabase> inner);

  // The names of the set the last successful RunSql opened, in column order; empty before that.
  const std::vector<std::string>& LastFieldNames() const { return names_; }

  bool RunSql(const std::string& sql, const std::string& setName) override;

 private:
  std::vector<std::string> names_;
};

}  // namespace velmoric::cli
