/*
 * Implements the conversion between automation VARIANTs and the runtime's Variant. A value the
 * runtime has no type for is copied into a heap VARIANT owned by a shared_ptr with
 * HeldVariantDeleter; that deleter type is the mark by which ToVariant and DispatchOf later
 * recognise the reference and hand the VARIANT back. FromVariant unwraps references first and maps
 * each scalar type to the nearest runtime type, reading wide and unsigned numbers as doubles.
 */
#include "VariantConvert.h"

#include <windows.h>

#include <memory>

#include "ComText.h"
#include "runtime/Error.h"

namespace velmoric::com {
namespace {

using runtime::Variant;

// The owner of a VARIANT held in an object reference; its type marks the references this unit made.
struct HeldVariantDeleter {
  // Clears the held VARIANT, releasing any interface or string in it, before freeing it.
  void operator()(void* held) const {
    auto* value = static_cast<VARIANT*>(held);
    VariantClear(value);
    delete value;
  }
};

const VARIANT* HeldOf(const runtime::ObjectRef& ref) {
  // get_deleter finds this deleter only on pointers HoldVariant made, so any other object
  // reference gives null.
  if (!ref.object || !std::get_deleter<HeldVariantDeleter>(ref.object)) return nullptr;
  return static_cast<const VARIANT*>(ref.object.get());
}

// A number the component has no exact type for, read as a double; otherwise held as it is.
Variant AsDouble(const VARIANT& value) {
  VARIANT converted;
  VariantInit(&converted);
  // On a failed conversion the original value is kept as a held reference; a VT_R8 result holds
  // nothing that needs clearing.
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_R8)))
    return Variant(HoldVariant(value));
  return Variant(V_R8(&converted));
}

}  // namespace

runtime::ObjectRef HoldVariant(const VARIANT& value) {
  auto copy = std::make_unique<VARIANT>();
  VariantInit(copy.get());
  // VariantCopyInd follows a by-reference value and copies its target, so the held copy does not
  // point into the caller's VARIANT.
  const HRESULT result = VariantCopyInd(copy.get(), const_cast<VARIANT*>(&value));
  if (FAILED(result))
    runtime::Raise(result == E_OUTOFMEMORY ? runtime::ErrorNumber::OutOfMemory
                                           : runtime::ErrorNumber::TypeMismatch);
  // The unique_ptr owns the allocation until here, so a raise above frees it.
  return runtime::ObjectRef{std::shared_ptr<void>(copy.release(), HeldVariantDeleter{})};
}

Variant FromVariant(const VARIANT& value) {
  // A VARIANT reference is followed recursively; a null one reads as Empty.
  if (V_VT(&value) == (VT_VARIANT | VT_BYREF)) {
    if (!V_VARIANTREF(&value)) return Variant();
    return FromVariant(*V_VARIANTREF(&value));
  }
  // Other by-reference scalars are copied to a direct value, converted and cleared; by-reference
  // arrays fall through to the default case and are held.
  if ((V_VT(&value) & VT_BYREF) && !(V_VT(&value) & VT_ARRAY)) {
    VARIANT direct;
    VariantInit(&direct);
    if (FAILED(VariantCopyInd(&direct, const_cast<VARIANT*>(&value))))
      runtime::Raise(runtime::ErrorNumber::TypeMismatch);
    Variant result = FromVariant(direct);
    VariantClear(&direct);
    return result;
  }
  switch (V_VT(&value)) {
    case VT_EMPTY:
      return Variant();
    case VT_NULL:
      return Variant::Null();
    case VT_BOOL:
      return Variant(V_BOOL(&value) != VARIANT_FALSE);
    case VT_I1:
      return Variant(static_cast<int16_t>(V_I1(&value)));
    // An unsigned byte fits Integer, but an unsigned 16-bit value up to 65535 needs Long.
    case VT_UI1:
      return Variant(static_cast<int16_t>(V_UI1(&value)));
    case VT_I2:
      return Variant(static_cast<int16_t>(V_I2(&value)));
    case VT_UI2:
      return Variant(static_cast<int32_t>(V_UI2(&value)));
    case VT_I4:
      return Variant(static_cast<int32_t>(V_I4(&value)));
    case VT_INT:
      return Variant(static_cast<int32_t>(V_INT(&value)));
    case VT_R4:
      return Variant(static_cast<double>(V_R4(&value)));
    case VT_R8:
      return Variant(V_R8(&value));
    case VT_CY:
      return Variant(runtime::Currency::FromRaw(V_CY(&value).int64));
    case VT_DATE:
      return Variant(runtime::Date{V_DATE(&value)});
    case VT_BSTR:
      return Variant(FromBstr(V_BSTR(&value)));
    case VT_UI4:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_DECIMAL:
      // These types can exceed Long, so they are read as doubles where the conversion succeeds.
      return AsDouble(value);
    default:
      return Variant(HoldVariant(value));
  }
}

void ToVariant(const Variant& value, VARIANT* out) {
  VariantInit(out);
  switch (value.type()) {
    case Variant::Type::Empty:
      return;
    case Variant::Type::Null:
      V_VT(out) = VT_NULL;
      return;
    case Variant::Type::Boolean:
      V_VT(out) = VT_BOOL;
      V_BOOL(out) = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case Variant::Type::Integer:
      V_VT(out) = VT_I2;
      V_I2(out) = value.AsInteger();
      return;
    case Variant::Type::Long:
      V_VT(out) = VT_I4;
      V_I4(out) = value.AsLong();
      return;
    case Variant::Type::Double:
      V_VT(out) = VT_R8;
      V_R8(out) = value.AsDouble();
      return;
    case Variant::Type::Currency:
      V_VT(out) = VT_CY;
      V_CY(out).int64 = value.AsCurrency().Raw();
      return;
    case Variant::Type::Date:
      V_VT(out) = VT_DATE;
      V_DATE(out) = value.AsDate().serial;
      return;
    case Variant::Type::String:
      // The string is stored before the type is set, so if ToBstr raises, out stays Empty.
      V_BSTR(out) = ToBstr(value.AsString());
      V_VT(out) = VT_BSTR;
      return;
    case Variant::Type::Object: {
      // Only references HoldVariant made can go back; VariantCopy addrefs a held interface for the
      // caller.
      const VARIANT* held = HeldOf(value.AsObject());
      if (!held) runtime::Raise(runtime::ErrorNumber::TypeMismatch);
      if (FAILED(VariantCopy(out, const_cast<VARIANT*>(held))))
        runtime::Raise(runtime::ErrorNumber::OutOfMemory);
      return;
    }
  }
}

IDispatch* DispatchOf(const Variant& value) {
  if (!value.IsObject()) runtime::Raise(runtime::ErrorNumber::ObjectRequired);
  const VARIANT* held = HeldOf(value.AsObject());
  if (!held) runtime::Raise(runtime::ErrorNumber::ObjectRequired);
  if (V_VT(held) == VT_DISPATCH) return V_DISPATCH(held);
  // Empty and a null IUnknown count as Nothing, like a null IDispatch.
  if (V_VT(held) == VT_EMPTY || (V_VT(held) == VT_UNKNOWN && !V_UNKNOWN(held))) return nullptr;
  runtime::Raise(runtime::ErrorNumber::ObjectRequired);
}

}  // namespace velmoric::com
