#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostServices.h"

// A database object that passes every call on to another one: the base of the objects that add something
// to a database (a log, remembered field names) and override only the calls they change.
namespace velmoric::host {

class DatabaseDecorator : public IDatabase {
 public:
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
  std::optional<FieldInfo> getFieldInfo(const std::string& fieldName, const std::string& setName) override;
  std::string schemaInfo(int32_t kind) override;
  std::string Execute(std::string& sql) override;
  runtime::Variant GetSql(const std::string& sql, const std::string& field,
                          const runtime::Variant& def) override;

 protected:
  explicit DatabaseDecorator(std::shared_ptr<IDatabase> inner) : inner_(std::move(inner)) {}
  IDatabase& Inner() const { return *inner_; }

 private:
  std::shared_ptr<IDatabase> inner_;
};

}  // namespace velmoric::host
