#pragma once

#include <sql.h>
#include <sqlext.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/DatabaseError.h"

// The ODBC call layer: owned handles, the UTF-8 <-> UTF-16 texts of the wide (W) functions, and the
// driver's diagnostic records as the reason of a failure.
namespace velmoric::odbc {

// UTF-16 text as the W functions take it (unixODBC's SQLWCHAR is 16 bits).
std::basic_string<SQLWCHAR> Wide(std::string_view utf8);
std::string Narrow(const SQLWCHAR* text, std::size_t length);

// The diagnostic records of a handle (SQLGetDiagRecW), each as "[SQLSTATE] message", joined by "; ". A
// fallback text when the driver left none.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
// The SQLSTATE of the first diagnostic record, "" when there is none.
std::string FirstState(SQLSMALLINT handleType, SQLHANDLE handle);

inline bool Succeeded(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// One ODBC handle, freed with its owner's lifetime.
class Handle {
 public:
  Handle() = default;
  // Allocates a handle of the type under parent; raises OdbcError with the parent's diagnostics.
  Handle(SQLSMALLINT type, SQLHANDLE parent);
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  // Raises OdbcError with this handle's diagnostics, prefixed with what, when rc is a failure.
  void Check(SQLRETURN rc, const std::string& what) const;

 private:
  void Free();

  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// The kind of failure an SQLSTATE's class names: 08 the connection, 28 and 42501 the rights, 22 a value
// that does not convert, any other the statement.
host::DatabaseErrorKind KindOfState(const std::string& state);

// A failed ODBC call; the text is the driver's diagnostics.
class OdbcError : public host::DatabaseError {
 public:
  OdbcError(const std::string& message, std::string state)
      : host::DatabaseError(KindOfState(state), message), state_(std::move(state)) {}
  const std::string& State() const { return state_; }

 private:
  std::string state_;
};

}  // namespace velmoric::odbc
