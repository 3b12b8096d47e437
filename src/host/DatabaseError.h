#pragma once

#include <stdexcept>
#include <string>

// The one way a database failure travels out of a database object: what failed, and the reason as the user
// reads it. The result-set store turns it into a false result and m_error(); anything else raised while a
// statement runs is a fault of the program and goes on as it is.
namespace velmoric::host {

enum class DatabaseErrorKind {
  Dialect,     // the statement cannot be translated for this database, or names what this database lacks
  Statement,   // the database refused the statement or failed while it ran
  Access,      // the database cannot be read or written: a lock, a read-only file, missing permissions
  Connection,  // the connection to the server failed or was lost
  Conversion,  // a value does not convert to the type the statement needs
};

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DatabaseErrorKind kind, const std::string& reason);
  DatabaseErrorKind Kind() const { return kind_; }

 private:
  DatabaseErrorKind kind_;
};

}  // namespace velmoric::host
