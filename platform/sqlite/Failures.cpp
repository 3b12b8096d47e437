/*
 * Turns the exception being handled into host::DatabaseError by rethrowing it and catching it by
 * type.
 */
#include "sqlite/Failures.h"

#include "host/DatabaseError.h"
#include "sqlfront/SqlTokens.h"
#include "sqlite/TextComparand.h"

namespace velmoric::sqlite {

using sqlfront::DialectError;

void RaiseAsDatabaseError() {
  try {
    // Rethrows the current exception.
    throw;
  } catch (const DialectError& e) {
    throw host::DatabaseError(host::DatabaseErrorKind::Dialect, e.what());
  } catch (const ConversionError& e) {
    throw host::DatabaseError(host::DatabaseErrorKind::Conversion, e.what());
  }
}

}  // namespace velmoric::sqlite
