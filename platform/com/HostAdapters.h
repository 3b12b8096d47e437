#pragma once

#include <memory>

#include "LateBound.h"
#include "host/HostServices.h"

namespace velmoric::com {

// The host's objects behind the component's host interfaces, reached by member name. Each adapter keeps its
// own reference to the host object and releases it when it goes away.

class UserContextAdapter : public host::IUserContext {
 public:
  explicit UserContextAdapter(IDispatch* us) : us_(us) {}
  runtime::Variant getprop(const std::string& name, const runtime::Variant& def) override;
  // us.db and us.stdlib are read at every call, as the component reads them.
  std::shared_ptr<host::IDatabase> db() override;
  std::shared_ptr<host::ILayoutStore> stdlib() override;

 private:
  LateBound us_;
};

class DatabaseAdapter : public host::IDatabase {
 public:
  explicit DatabaseAdapter(LateBound db) : db_(std::move(db)) {}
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
  mutable LateBound db_;
};

class LayoutStoreAdapter : public host::ILayoutStore {
 public:
  explicit LayoutStoreAdapter(LateBound stdlib) : stdlib_(std::move(stdlib)) {}
  std::string getlayout(const std::string& layoutSet, const std::string& layoutName, int32_t kind) override;

 private:
  LateBound stdlib_;
};

class ProgressSinkAdapter : public host::IProgressSink {
 public:
  explicit ProgressSinkAdapter(IDispatch* sink) : sink_(sink) {}
  void setInformation(const std::string& text) override;
  void setProgress(const runtime::Variant& value) override;

 private:
  LateBound sink_;
};

// The text of a host's answer as the component reads it (a string conversion: Null is error 94).
std::string TextOf(const runtime::Variant& value);

}  // namespace velmoric::com
