#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostServices.h"

// The host's objects with every call written to a transcript (transcript/Transcript.h) as it is answered:
// the call's name, its arguments, "=" and the answer, or "!", the error number and its description when the
// call raised. The Windows test host answers the automation server from such a transcript and fails the test
// on any call that differs, so what the component sends through the server is checked as well.
namespace velmoric::comtest {

class RecordingDatabase : public host::IDatabase {
 public:
  // The transcript stream must outlive this object.
  RecordingDatabase(std::shared_ptr<host::IDatabase> inner, std::ostream& out);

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
  std::ostream& out_;
};

// The user context and its layout store, recorded; db() hands out the recording database. Made with
// std::make_shared: stdlib() hands out this object itself.
class RecordingUser : public host::IUserContext,
                      public host::ILayoutStore,
                      public std::enable_shared_from_this<RecordingUser> {
 public:
  RecordingUser(std::shared_ptr<host::IUserContext> inner, std::shared_ptr<host::IDatabase> database,
                std::ostream& out);

  runtime::Variant getprop(const std::string& name, const runtime::Variant& def) override;
  std::shared_ptr<host::IDatabase> db() override;
  std::shared_ptr<host::ILayoutStore> stdlib() override;
  std::string getlayout(const std::string& layoutSet, const std::string& layoutName, int32_t kind) override;

 private:
  std::shared_ptr<host::IUserContext> inner_;
  std::shared_ptr<host::IDatabase> database_;
  std::ostream& out_;
};

}  // namespace velmoric::comtest
