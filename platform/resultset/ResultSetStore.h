#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostServices.h"
#include "resultset/ResultSet.h"

// What every host database object does alike once a statement has given its rows: it keeps the result sets
// in memory under the names callers choose and answers the members of host::IDatabase that read them, the
// last failure's reason and the errors as the embedded host raises them. A host adds how a component
// statement runs, how Execute resolves names, and its schema list.
namespace velmoric::resultset {

// The numbers the host's database objects raise their errors with.
inline constexpr int32_t kProviderError =
    -2147467259;                                // a statement failed: the description is the database's
inline constexpr int32_t kNotCapable = 3251;    // an operation this database object does not offer
inline constexpr int32_t kItemNotFound = 3265;  // no column of the requested name
inline constexpr int32_t kSetClosed = 3704;     // the set name is not open
inline constexpr int32_t kSchemaTables = 20;    // the schema kind that lists the tables and views

// A value as the host's database object hands it to the component: whole numbers that fit 32 bits as Long,
// larger ones as Double, NULL as Null, texts and blobs as text.
runtime::Variant VariantOf(const SqlValue& value);

class ResultSetStore : public host::IDatabase {
 public:
  // A database failure (host::DatabaseError) is a false result, or a runtime::Error (kProviderError) where
  // the member has no result to say it with, and m_error() holds its reason; any other exception is a
  // fault of the program and goes on as it is. RunSql replaces a set of the same name; after a failure the
  // name is closed, so that no earlier result passes for the failed one, and m_error() holds the reason.
  // getString without start reads from the first row; the bookmark is a row number from 1. Execute keeps the
  // rows under a new name "$executeN" and hands back sql with its names resolved. GetSql gives def when there
  // is no row or the value is NULL.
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
  std::string Execute(std::string& sql) override;
  runtime::Variant GetSql(const std::string& sql, const std::string& field,
                          const runtime::Variant& def) override;

  // Runs a component statement and hands its rows to sink as they are read, keeping none of them, for a
  // caller that only passes them on. False with the reason in m_error() when the statement fails; the rows
  // handed on before the failure stay handed on.
  bool StreamSql(const std::string& sql, RowSink& sink);
  // StreamSql for one statement in the database's own SQL, sent unchanged: no translation from SQL Server's
  // dialect, but the same checks of a read-only connection.
  bool StreamNativeSql(const std::string& sql, RowSink& sink);

 protected:
  ResultSetStore() = default;
  ~ResultSetStore() override = default;

  // Runs a component statement, handing its rows to sink; raises host::DatabaseError with the reason.
  virtual void StreamComponent(const std::string& sql, RowSink& sink) = 0;
  // Runs one statement of the database's own SQL unchanged, handing its rows to sink; raises
  // host::DatabaseError with the reason.
  virtual void StreamNative(const std::string& sql, RowSink& sink) = 0;
  // A component statement's rows, all read.
  ResultSet RunComponent(const std::string& sql);
  // The statement with its database names resolved as the database knows them, as Execute hands it back;
  // raises host::DatabaseError.
  virtual std::string ResolveNames(const std::string& sql) const = 0;
  // A failure's reason as callers see it.
  virtual std::string Reason(const std::string& what) const { return what; }

  // The set under setName; raises runtime::Error (kSetClosed) when that name is not open.
  ResultSet& OpenSet(const std::string& setName);
  // Keeps rows under setName, replacing what stood there.
  void Keep(const std::string& setName, ResultSet rows);
  void Forget(const std::string& setName);
  void ForgetAll();
  // Notes the reason of a failed statement and raises it as runtime::Error (kProviderError).
  [[noreturn]] void Fail(const std::string& what);

 private:
  std::map<std::string, std::unique_ptr<ResultSet>> sets_;
  std::string error_;
  int32_t executed_ = 0;
};

}  // namespace velmoric::resultset
