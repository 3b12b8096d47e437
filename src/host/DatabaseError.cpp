/*
 * Keeps the failure kind; the reason becomes the text what() returns.
 */
#include "host/DatabaseError.h"

namespace velmoric::host {

DatabaseError::DatabaseError(DatabaseErrorKind kind, const std::string& reason)
    : std::runtime_error(reason), kind_(kind) {}

}  // namespace velmoric::host
