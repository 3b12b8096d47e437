#pragma once

#include <ole2.h>
#include <windows.h>

#include "runtime/Variant.h"

namespace velmoric::com {

// Converts between the automation VARIANT and the component's runtime::Variant, in both directions, in this
// one place.
//
// A value the component has no type for (an object, an array, an error code, a 64-bit integer that is not a
// number the platform reads) travels through the component as an object reference that holds a copy of the
// VARIANT, so a host's value such as a bookmark comes back to the host unchanged. 64-bit and unsigned numbers
// and decimals that fit are read as doubles; references are followed.
runtime::Variant FromVariant(const VARIANT& value);

// Writes value into *out, which must be empty or cleared; the caller owns what it then holds. An object
// reference that this unit did not make is error 13.
void ToVariant(const runtime::Variant& value, VARIANT* out);

// The variant as an object reference: a held copy of the VARIANT (addref'ed).
runtime::ObjectRef HoldVariant(const VARIANT& value);

// The dispatch interface of an object variant of the component (not addref'ed; null for Nothing), or error
// 424 when the variant holds no object.
IDispatch* DispatchOf(const runtime::Variant& value);

// A VARIANT that clears itself.
class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&value_); }
  ~ScopedVariant() { VariantClear(&value_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  VARIANT* get() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace velmoric::com
