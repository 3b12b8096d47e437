#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Variant.h"

namespace velmoric::host {

// What the host's database object says about one field of an open result set.
struct FieldInfo {
  runtime::Variant DataType;
};

// The host's database object. Result sets are kept under names the caller chooses. A call that fails and has
// no Boolean to say so raises a runtime::Error.
class IDatabase {
 public:
  virtual ~IDatabase() = default;

  // true: the set is open; false: m_error() holds the reason.
  virtual bool RunSql(const std::string& sql, const std::string& setName) = 0;
  // The reason of the last failure.
  virtual std::string m_error() const = 0;
  // The rows from start (a bookmark; all rows when omitted) on, count of them (0: all), fields joined by the
  // column separator and rows by the row separator, no header row.
  virtual std::string getString(const std::string& setName, const std::string& columnSeparator,
                                const std::string& rowSeparator, const std::optional<runtime::Variant>& start,
                                int32_t count) = 0;
  // Closes the set; harmless when it is not open.
  virtual void CloseRS(const std::string& setName) = 0;
  virtual void MoveFirst(const std::string& setName) = 0;
  // A position that getString takes as start.
  virtual runtime::Variant getBookmark(const std::string& setName) = 0;
  virtual int32_t Count(const std::string& setName) = 0;
  // Fills names with the field names; names[0] is the name of column 1.
  virtual bool fieldsInRS(const std::string& setName, std::vector<std::string>& names) = 0;
  // Nothing when the host has no field-info object for the field.
  virtual std::optional<FieldInfo> getFieldInfo(const std::string& fieldName, const std::string& setName) = 0;
  // The name of an open set of schema rows of the given kind.
  virtual std::string schemaInfo(int32_t kind) = 0;
  // Runs sql and gives the name of the open set; sql may come back rewritten as the host resolved it.
  virtual std::string Execute(std::string& sql) = 0;
  // The single looked-up value of field in the first row, or def.
  virtual runtime::Variant GetSql(const std::string& sql, const std::string& field,
                                  const runtime::Variant& def) = 0;
};

// The host's layout store: the layout text, or "" when the host has none.
class ILayoutStore {
 public:
  virtual ~ILayoutStore() = default;
  virtual std::string getlayout(const std::string& layoutSet, const std::string& layoutName,
                                int32_t kind) = 0;
};

// The logged-in user's context.
class IUserContext {
 public:
  virtual ~IUserContext() = default;
  // A setting of the user ("client_year", "client_number"), or def when there is none.
  virtual runtime::Variant getprop(const std::string& name, const runtime::Variant& def) = 0;
  virtual std::shared_ptr<IDatabase> db() = 0;
  virtual std::shared_ptr<ILayoutStore> stdlib() = 0;
};

// The host's progress sink: a status line and a percentage (a 16-bit whole number or a double).
class IProgressSink {
 public:
  virtual ~IProgressSink() = default;
  virtual void setInformation(const std::string& text) = 0;
  virtual void setProgress(const runtime::Variant& value) = 0;
};

// Raised where a statement that the database rejected must not pass for an empty result: it carries the
// database's own reason, which the catching step puts into its error trail.
class DatabaseFailure : public std::runtime_error {
 public:
  explicit DatabaseFailure(const std::string& reason) : std::runtime_error(reason) {}
};

// Using a host object that is not set is runtime error 91.
template <typename T>
T& Require(const std::shared_ptr<T>& object) {
  if (!object) throw runtime::Error(runtime::ErrorNumber::ObjectNotSet);
  return *object;
}

}  // namespace velmoric::host
