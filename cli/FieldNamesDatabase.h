#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/HostServices.h"

// A database object that keeps the field names of the last result set a statement opened, so that a caller
// which gets only the rows' text back (the report object's SQL pass-through) can still print a header row.
// Everything passes through unchanged.
namespace velmoric::cli {

class FieldNamesDatabase : public host::IDatabase {
 public:
  explicit FieldNamesDatabase(std::shared_ptr<host::IDatabase> inner);

  // The names of the set the last successful RunSql opened, in column order; empty before that.
  const std::vector<std::string>& LastFieldNames() const { return names_; }

  bool RunSql(const std::string& sql, const std::string& setName) override;
  std::string m_error() const override;
  std::string getString(const std::string& setName, const std::string& columnSeparator,
                        const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                        int32_t count) override;
  void CloseRS(const std::string& setName) override;
  void MoveFirst(const std::string& setName) override;
  runtime::Variant getBookmark(const std::string& setName) override;
  int32_t Count(const std::string& setName) override;
  bool fieldsInRS(const std::string& setName, std::vector<std::string>& names) override;
  std::optional<host::FieldInfo> getFieldInfo(const std::string& fieldName,
                                              const std::string& setName) override;
  std::string schemaInfo(int32_t kind) override;
  std::string Execute(std::string& sql) override;
  runtime::Variant GetSql(const std::string& sql, const std::string& field,
                          const runtime::Variant& def) override;

 private:
  std::shared_ptr<host::IDatabase> inner_;
  std::vector<std::string> names_;
};

}  // namespace velmoric::cli
