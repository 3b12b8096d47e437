/*
 * Implements the IDispatch side shared by every test host object: GetIDsOfNames maps a name,
 * without regard to case, to its index in Members() plus one, and Invoke turns that id back into
 * the index, puts the arguments in left-to-right order and hands them to the subclass's Call.
 * Anything Call throws becomes DISP_E_EXCEPTION with an EXCEPINFO built from the error's number
 * and text. The free functions convert between VARIANT and runtime::Variant and between UTF-8 and
 * BSTR, and they coerce arguments by kind for the Call implementations.
 */
#include "testhost/Dispatch.h"

#include <cstdio>

#include "runtime/Error.h"
#include "runtime/Strings.h"

namespace velmoric::comtest {
namespace {

constexpr int32_t kTypeMismatch = 13;

[[noreturn]] void Mismatch(const std::string& what) {
  throw DispatchError{kTypeMismatch, "Type mismatch: " + what};
}

// The VARIANT a reference leads to, or the argument itself.
const VARIANT* Target(const VARIANT* argument) {
  // Only one level of VT_BYREF|VT_VARIANT is followed here; a reference to a scalar is left to
  // ValueOf's own byref cases.
  if (V_VT(argument) == (VT_BYREF | VT_VARIANT)) return V_VARIANTREF(argument);
  return argument;
}

// A copy of the argument coerced to vt (references followed).
VARIANT Coerced(const VARIANT* argument, VARTYPE vt, const char* what) {
  VARIANT out;
  VariantInit(&out);
  // VariantChangeType writes a converted copy into out and leaves the caller's VARIANT as it was;
  // if the conversion fails, the call fails as Type mismatch naming what was wanted. The caller
  // must clear out when it holds a BSTR.
  if (FAILED(VariantChangeType(&out, const_cast<VARIANT*>(Target(argument)), 0, vt))) Mismatch(what);
  return out;
}

void FillException(EXCEPINFO* exception, int32_t number, const std::string& description) {
  if (!exception) return;
  ZeroMemory(exception, sizeof *exception);
  // Only the low 16 bits of the number are used: for 13, MAKE_HRESULT(1, FACILITY_CONTROL, 13)
  // gives 0x800A000D.
  exception->scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number & 0xffff);
  // Both BSTRs are allocated here and belong to the EXCEPINFO handed back to the caller.
  exception->bstrSource = NewBstr("velmoric test host");
  exception->bstrDescription = NewBstr(description);
}

}  // namespace

// Only IUnknown and IDispatch are answered here; Range overrides this method to add its own
// interface.
HRESULT DispatchObject::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The count starts at 1, so an object made with new or Make belongs to its creator until that
// reference is released.
ULONG DispatchObject::AddRef() {
  return ++references_;
}

ULONG DispatchObject::Release() {
  const ULONG left = --references_;
  // The object deletes itself when the last reference goes, so no pointer to it may be used after
  // a Release that returned 0.
  if (left == 0) delete this;
  return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  // Reporting no type information leaves callers to late binding through GetIDsOfNames and Invoke.
  if (count) *count = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

// Only names[0], the member, is looked up; a request with no names succeeds and writes nothing.
HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0) return S_OK;
  const std::string wanted = runtime::LCase(Utf8(names[0], wcslen(names[0])));
  const auto& members = Members();
  HRESULT answer = DISP_E_UNKNOWNNAME;
  ids[0] = DISPID_UNKNOWN;
  // Every member is compared, so when two names match without regard to case the later index wins;
  // member k gets id k + 1, so ids start at 1.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (runtime::LCase(members[i]) == wanted) {
      ids[0] = static_cast<DISPID>(i + 1);
      answer = S_OK;
    }
  }
  // The remaining names are parameter names; each gets DISPID_UNKNOWN, and a request that includes
  // any of them fails even when the member was found.
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (answer != S_OK) {
    std::fprintf(stderr, "test host: %s has no member %s\n", name_.c_str(), wanted.c_str());
  } else if (count > 1) {
    answer = DISP_E_UNKNOWNNAME;  // named arguments other than the property value are not taken
  }
  return answer;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argError) {
  const auto& members = Members();
  // Ids outside 1..Members().size() are refused, DISPID_VALUE (0) included, so no object has a
  // default member.
  if (id < 1 || static_cast<std::size_t>(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
  if (argError) *argError = 0;
  Args args;
  if (params) {
    // rgvarg holds the named arguments first and the positional ones last to first.
    for (UINT i = params->cArgs; i > params->cNamedArgs; --i) args.push_back(&params->rgvarg[i - 1]);
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
      // The only named argument accepted is a property put's value, which is appended last, after
      // the positional ones.
      if (params->rgdispidNamedArgs[i] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
      args.push_back(&params->rgvarg[i]);
    }
  }
  // Cleared before Call so that a member which sets no result returns Empty.
  if (result) VariantInit(result);
  const std::string member = members[static_cast<std::size_t>(id - 1)];
  try {
    Call(static_cast<std::size_t>(id - 1), flags, args, result);
    return S_OK;
  } catch (const DispatchError& error) {
    // Host errors get the object and member names in front; a runtime::Error keeps its own number
    // and text; any other std::exception is given number 51.
    FillException(exception, error.number, name_ + "." + member + ": " + error.description);
  } catch (const runtime::Error& error) {
    FillException(exception, error.Number(), error.Description());
  } catch (const std::exception& error) {
    FillException(exception, 51, name_ + "." + member + ": " + error.what());
  }
  return DISP_E_EXCEPTION;
}

std::string Utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return "";
  // Two passes: the first gets the UTF-8 byte count and the second converts into a string of that
  // size; the length is passed in, so no terminator is read or written.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
  return out;
}

std::string Utf8(BSTR text) {
  return text ? Utf8(text, SysStringLen(text)) : std::string();
}

BSTR NewBstr(const std::string& utf8) {
  // Empty text still gives an allocated, non-null BSTR; the caller owns every BSTR returned here
  // and frees it with SysFreeString.
  if (utf8.empty()) return SysAllocStringLen(L"", 0);
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  // With a null source SysAllocStringLen reserves size characters plus a terminator, which the
  // second conversion fills.
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out, size);
  return out;
}

runtime::Variant ValueOf(const VARIANT* argument) {
  const VARIANT* v = Target(argument);
  // The switch keys on the exact kind, so a byref scalar is dereferenced here and the kind
  // survives: VT_I2 stays Integer and does not become Long.
  switch (V_VT(v)) {
    case VT_EMPTY:
      return runtime::Variant();
    case VT_NULL:
      return runtime::Variant::Null();
    case VT_I2:
      return runtime::Variant(static_cast<int16_t>(V_I2(v)));
    case VT_I2 | VT_BYREF:
      return runtime::Variant(static_cast<int16_t>(*V_I2REF(v)));
    case VT_I4:
      return runtime::Variant(static_cast<int32_t>(V_I4(v)));
    case VT_I4 | VT_BYREF:
      return runtime::Variant(static_cast<int32_t>(*V_I4REF(v)));
    case VT_R8:
      return runtime::Variant(V_R8(v));
    case VT_R8 | VT_BYREF:
      return runtime::Variant(*V_R8REF(v));
    case VT_CY:
      // The raw 64-bit currency value is carried over unchanged.
      return runtime::Variant(runtime::Currency::FromRaw(V_CY(v).int64));
    case VT_CY | VT_BYREF:
      return runtime::Variant(runtime::Currency::FromRaw(V_CYREF(v)->int64));
    case VT_BOOL:
      return runtime::Variant(V_BOOL(v) != VARIANT_FALSE);
    case VT_BOOL | VT_BYREF:
      return runtime::Variant(*V_BOOLREF(v) != VARIANT_FALSE);
    case VT_DATE:
      return runtime::Variant(runtime::Date{V_DATE(v)});
    case VT_DATE | VT_BYREF:
      return runtime::Variant(runtime::Date{*V_DATEREF(v)});
    case VT_BSTR:
      return runtime::Variant(Utf8(V_BSTR(v)));
    case VT_BSTR | VT_BYREF:
      return runtime::Variant(Utf8(*V_BSTRREF(v)));
    default:
      Mismatch("a value of kind " + std::to_string(V_VT(v)));
  }
}

void SetResult(VARIANT* result, const runtime::Variant& value) {
  if (!result) return;
  // VariantInit leaves VT_EMPTY, which is the whole answer for an Empty value.
  VariantInit(result);
  using Type = runtime::Variant::Type;
  switch (value.type()) {
    case Type::Empty:
      break;
    case Type::Null:
      V_VT(result) = VT_NULL;
      break;
    case Type::Boolean:
      V_VT(result) = VT_BOOL;
      V_BOOL(result) = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case Type::Integer:
      V_VT(result) = VT_I2;
      V_I2(result) = value.AsInteger();
      break;
    case Type::Long:
      V_VT(result) = VT_I4;
      V_I4(result) = value.AsLong();
      break;
    case Type::Double:
      V_VT(result) = VT_R8;
      V_R8(result) = value.AsDouble();
      break;
    case Type::Currency:
      V_VT(result) = VT_CY;
      V_CY(result).int64 = value.AsCurrency().Raw();
      break;
    case Type::Date:
      V_VT(result) = VT_DATE;
      V_DATE(result) = value.AsDate().serial;
      break;
    case Type::String:
      V_VT(result) = VT_BSTR;
      V_BSTR(result) = NewBstr(value.AsString());
      break;
    case Type::Object:
      Mismatch("an object where a value was expected");
  }
}

void SetObject(VARIANT* result, IDispatch* object) {
  // Without a place for the result, the reference handed in is released at once, which deletes an
  // object made only for this call.
  if (!result) {
    if (object) object->Release();
    return;
  }
  VariantInit(result);
  V_VT(result) = VT_DISPATCH;
  // The VARIANT takes over the reference; a null object gives VT_DISPATCH holding null, which
  // callers read as Nothing.
  V_DISPATCH(result) = object;
}

std::string TextArg(const VARIANT* argument) {
  VARIANT v = Coerced(argument, VT_BSTR, "a text");
  std::string text = Utf8(V_BSTR(&v));
  // Frees the BSTR copy made by Coerced; the number and Boolean copies hold nothing that needs
  // clearing.
  VariantClear(&v);
  return text;
}

int32_t LongArg(const VARIANT* argument) {
  VARIANT v = Coerced(argument, VT_I4, "a whole number");
  return static_cast<int32_t>(V_I4(&v));
}

double DoubleArg(const VARIANT* argument) {
  VARIANT v = Coerced(argument, VT_R8, "a number");
  return V_R8(&v);
}

bool BoolArg(const VARIANT* argument) {
  VARIANT v = Coerced(argument, VT_BOOL, "a Boolean");
  // Any nonzero VARIANT_BOOL counts as true.
  return V_BOOL(&v) != VARIANT_FALSE;
}

IDispatch* ObjectArg(const VARIANT* argument) {
  const VARIANT* v = Target(argument);
  if (V_VT(v) == VT_DISPATCH) return V_DISPATCH(v);
  if (V_VT(v) == (VT_DISPATCH | VT_BYREF)) return *V_DISPATCHREF(v);
  if (V_VT(v) == VT_UNKNOWN || V_VT(v) == (VT_UNKNOWN | VT_BYREF)) {
    IUnknown* unknown = V_VT(v) == VT_UNKNOWN ? V_UNKNOWN(v) : *V_UNKNOWNREF(v);
    if (!unknown) return nullptr;
    IDispatch* object = nullptr;
    // A VT_UNKNOWN argument must also answer IDispatch, or the call fails as Type mismatch.
    if (FAILED(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)))) {
      Mismatch("an object without IDispatch");
    }
    // The returned pointer is borrowed and stays valid only while the caller's VARIANT keeps its
    // reference.
    object->Release();  // the caller still holds it
    return object;
  }
  Mismatch("an object (kind " + std::to_string(V_VT(v)) + ")");
}

bool IsMissing(const VARIANT* argument) {
  const VARIANT* v = Target(argument);
  return V_VT(v) == VT_ERROR && V_ERROR(v) == DISP_E_PARAMNOTFOUND;
}

void RequireArgs(const Args& args, std::size_t count, const std::string& member) {
  // Only the exact count passes: Cells with one argument against 2 fails with "Cells takes 2
  // argument(s), got 1".
  if (args.size() != count) {
    throw DispatchError{
        450, member + " takes " + std::to_string(count) + " argument(s), got " + std::to_string(args.size())};
  }
}

}  // namespace velmoric::comtest
