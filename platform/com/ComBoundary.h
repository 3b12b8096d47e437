#pragma once

#include <windows.h>

namespace velmoric::com {

// No C++ exception may leave an exported function or an interface method: the caller is not C++ code of
// this module and cannot catch it. Whatever the body raises becomes the HRESULT the caller expects.

// Inside a catch block: E_OUTOFMEMORY for std::bad_alloc, E_UNEXPECTED for any other exception.
HRESULT CurrentExceptionResult() noexcept;

// Runs body, which gives an HRESULT; an exception that leaves it becomes CurrentExceptionResult().
template <typename Body>
HRESULT Contained(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return CurrentExceptionResult();
  }
}

}  // namespace velmoric::com
