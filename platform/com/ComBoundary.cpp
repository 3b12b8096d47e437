/*
 * Maps the exception in flight to an HRESULT by rethrowing it and catching it by type.
 */
#include "ComBoundary.h"

#include <new>

namespace velmoric::com {

HRESULT CurrentExceptionResult() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace velmoric::com
