/*
 * Converts texts between UTF-8 and the UTF-16 that the wide ODBC functions take, turns a handle's
 * diagnostic records into a one-line failure reason with its SQLSTATE, and owns ODBC handles as
 * move-only objects. Both the Handle constructor and Check raise OdbcError built from Diagnostics
 * and FirstState, and the error's kind follows from that first SQLSTATE through KindOfState. When
 * allocation fails, the reason is read from the parent handle, because the new handle does not
 * exist.
 */
#include "odbc/OdbcHandles.h"

#include <string.h>

#include <stdexcept>
#include <utility>

#include "runtime/Utf16.h"

namespace velmoric::odbc {

// Wide and Narrow copy one code unit at a time, which keeps the text only when both types are 16
// bits.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the wide ODBC functions must take UTF-16");

std::basic_string<SQLWCHAR> Wide(std::string_view utf8) {
  std::u16string text = runtime::ToUtf16(utf8);
  std::basic_string<SQLWCHAR> wide(text.begin(), text.end());
  // A connection string may hold the password: the intermediate copy is overwritten before it is freed.
  explicit_bzero(text.data(), text.size() * sizeof(char16_t));
  return wide;
}

std::string Narrow(const SQLWCHAR* text, std::size_t length) {
  std::u16string units(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(text[i]);
  return runtime::ToUtf8(units);
}

host::DatabaseErrorKind KindOfState(const std::string& state) {
  // The class is the first two characters, so "08S01" is a connection failure; "42501" is matched
  // whole because the rest of class 42 is the statement's. An empty state falls through to
  // Statement.
  const std::string type = state.substr(0, 2);
  if (type == "08") return host::DatabaseErrorKind::Connection;
  if (type == "28" || state == "42501") return host::DatabaseErrorKind::Access;
  if (type == "22") return host::DatabaseErrorKind::Conversion;
  return host::DatabaseErrorKind::Statement;
}

std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string text;
  // Records are numbered from 1; the loop ends at the first call that does not succeed, normally
  // SQL_NO_DATA after the last record.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[2048];
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!Succeeded(rc)) break;
    // length is the message's full length even when it was cut, so a 3000-character message is
    // read as the 2047 units the buffer holds.
    const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(length), std::size(message) - 1);
    // Drivers break long messages over lines; the reason is shown on one.
    std::string line = Narrow(message, shown);
    for (char& c : line) {
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    // Trailing blanks and semicolons go so that the "; " joiner is not doubled; an all-blank line
    // is erased whole, since npos + 1 is 0.
    line.erase(line.find_last_not_of(" ;") + 1);
    if (!text.empty()) text += "; ";
    text += "[" + Narrow(state, 5) + "] " + line;
  }
  return text.empty() ? "the ODBC driver gave no reason" : text;
}

std::string FirstState(SQLSMALLINT handleType, SQLHANDLE handle) {
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // A null message buffer of size 0 asks for the state alone.
  if (!Succeeded(SQLGetDiagRecW(handleType, handle, 1, state, &native, nullptr, 0, &length))) return "";
  return Narrow(state, 5);
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
  if (!Succeeded(rc)) {
    handle_ = SQL_NULL_HANDLE;
    // Only the environment has no parent, and there is no handle to read a reason from.
    if (parent == SQL_NULL_HANDLE) throw OdbcError("cannot start the ODBC driver manager", "");
    // A connection is allocated under the environment, and any other handle under the connection.
    const SQLSMALLINT parentType = type == SQL_HANDLE_DBC ? SQL_HANDLE_ENV : SQL_HANDLE_DBC;
    throw OdbcError(Diagnostics(parentType, parent), FirstState(parentType, parent));
  }
}

Handle::~Handle() {
  Free();
}

Handle::Handle(Handle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, SQLHANDLE{})) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    Free();
    type_ = other.type_;
    handle_ = std::exchange(other.handle_, SQLHANDLE{});
  }
  return *this;
}

void Handle::Free() {
  if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
  handle_ = SQL_NULL_HANDLE;
}

void Handle::Check(SQLRETURN rc, const std::string& what) const {
  // SQL_NO_DATA, such as the end of the rows, is not a failure.
  if (Succeeded(rc) || rc == SQL_NO_DATA) return;
  const std::string reason = Diagnostics(type_, handle_);
  throw OdbcError(what.empty() ? reason : what + ": " + reason, FirstState(type_, handle_));
}

}  // namespace velmoric::odbc
