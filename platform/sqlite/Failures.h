#pragma once

// The database object's boundary for failures: what the SQL adaptation raises for a statement it cannot
// take leaves the object as the one database error (host::DatabaseError).
namespace velmoric::sqlite {

// Inside a catch block: raises the exception being handled as host::DatabaseError when it is a statement
// failure (DialectError: the dialect kind; ConversionError: the conversion kind); any other exception, a
// fault of the program's own, goes on as it is.
[[noreturn]] void RaiseAsDatabaseError();

}  // namespace velmoric::sqlite
