/*
 * Implements late-bound calls on a host object. IdOf resolves a member name once and caches its
 * DISPID. When GetIDsOfNames fails it tries IDispatchEx without regard to case, and a success
 * there makes every later call on this object go through InvokeEx. Invoke reverses the arguments,
 * names the value of a property put, and turns a failing HRESULT into the runtime::Error that
 * ErrorFromCall builds.
 */
#include "LateBound.h"

#include <dispex.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "ComError.h"
#include "ComText.h"
#include "VariantConvert.h"
#include "runtime/Error.h"

namespace velmoric::com {
namespace {

// Not in mingw-w64's uuid library.
const IID kIID_IDispatchEx = {0xa6ef9860, 0xc720, 0x11d0, {0x93, 0x37, 0x00, 0xa0, 0xc9, 0x0d, 0xca, 0xa9}};

void ClearExcepInfo(EXCEPINFO& info) {
  // Invoke starts the structure zeroed, so only strings the callee set are freed, and
  // SysFreeString ignores the null ones.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
}

}  // namespace

DISPID LateBound::IdOf(const std::string& name) {
  // A cached name skips the round trip. Only names that resolved are cached, so a failing name is
  // asked for again on each call.
  if (const auto found = ids_.find(name); found != ids_.end()) return found->second;
  std::wstring wide = Widen(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT result = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(result)) {
    Microsoft::WRL::ComPtr<IDispatchEx> ex;
    if (SUCCEEDED(object_->QueryInterface(kIID_IDispatchEx, reinterpret_cast<void**>(ex.GetAddressOf())))) {
      BSTR text = SysAllocString(wide.c_str());
      // Case-insensitive lookup lets obj.Foo find a member declared as foo.
      result = ex->GetDispID(text, fdexNameCaseInsensitive, &id);
      SysFreeString(text);
      if (SUCCEEDED(result)) ex_ = ex;
    }
  }
  // Neither interface knows the name, which is error 438 to the caller.
  if (FAILED(result)) runtime::Raise(runtime::ErrorNumber::NotSupported);
  ids_.emplace(name, id);
  return id;
}

void LateBound::Invoke(const std::string& name, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  if (!object_) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
  const DISPID id = IdOf(name);
  // IDispatch takes the arguments last first.
  std::vector<VARIANT> reversed(args, args + count);
  std::reverse(reversed.begin(), reversed.end());
  DISPID putId = DISPID_PROPERTYPUT;
  // For example, Call("f", {a, b}) sends rgvarg = {b, a} with cArgs 2.
  DISPPARAMS params{reversed.data(), nullptr, count, 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    // Automation requires the assigned value of a property put to be named DISPID_PROPERTYPUT.
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  EXCEPINFO info{};
  UINT badArgument = 0;
  const HRESULT outcome =
      ex_ ? ex_->InvokeEx(id, LOCALE_USER_DEFAULT, flags, &params, result, &info, nullptr)
          : object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &badArgument);
  if (FAILED(outcome)) {
    runtime::Error error = ErrorFromCall(outcome, &info);
    // The EXCEPINFO strings are freed before the throw because the error already holds its own
    // copy of the description.
    ClearExcepInfo(info);
    throw error;
  }
}

runtime::Variant LateBound::Call(const std::string& name, std::initializer_list<runtime::Variant> args) {
  std::vector<ScopedVariant> values(args.size());
  std::vector<VARIANT> raw(args.size());
  std::size_t i = 0;
  for (const runtime::Variant& arg : args) {
    ToVariant(arg, values[i].get());
    // raw holds shallow copies for Invoke, while values keeps the converted originals alive until
    // the call has returned.
    raw[i] = *values[i];
    ++i;
  }
  ScopedVariant result;
  Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw.data(), static_cast<UINT>(raw.size()),
         result.get());
  return FromVariant(*result);
}

void LateBound::Put(const std::string& name, const runtime::Variant& value) {
  ScopedVariant arg;
  ToVariant(value, arg.get());
  VARIANT raw = *arg;
  // A null result pointer tells the object that no return value is wanted.
  Invoke(name, DISPATCH_PROPERTYPUT, &raw, 1, nullptr);
}

LateBound LateBound::Object(const std::string& name, std::initializer_list<runtime::Variant> args) {
  std::vector<ScopedVariant> values(args.size());
  std::vector<VARIANT> raw(args.size());
  std::size_t i = 0;
  for (const runtime::Variant& arg : args) {
    ToVariant(arg, values[i].get());
    raw[i] = *values[i];
    ++i;
  }
  ScopedVariant result;
  Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, raw.data(), static_cast<UINT>(raw.size()),
         result.get());
  // The ComPtr inside the new LateBound takes its own reference, so the object outlives the result
  // VARIANT that held it.
  return ObjectOf(*result);
}

LateBound ObjectOf(const VARIANT& value) {
  const VARIANT* direct = &value;
  while (V_VT(direct) == (VT_VARIANT | VT_BYREF)) direct = V_VARIANTREF(direct);
  switch (V_VT(direct)) {
    case VT_DISPATCH:
      if (!V_DISPATCH(direct)) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
      return LateBound(V_DISPATCH(direct));
    case VT_DISPATCH | VT_BYREF:
      if (!*V_DISPATCHREF(direct)) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
      return LateBound(*V_DISPATCHREF(direct));
    case VT_UNKNOWN: {
      IDispatch* dispatch = nullptr;
      if (!V_UNKNOWN(direct)) runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
      if (FAILED(V_UNKNOWN(direct)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        runtime::Raise(runtime::ErrorNumber::ObjectRequired);
      LateBound bound(dispatch);
      // QueryInterface added one reference and the LateBound's ComPtr another, so the first is
      // dropped here.
      dispatch->Release();
      return bound;
    }
    // Empty counts as Nothing, raising 91, rather than as a wrong type, which raises 424.
    case VT_EMPTY:
      runtime::Raise(runtime::ErrorNumber::ObjectNotSet);
    default:
      runtime::Raise(runtime::ErrorNumber::ObjectRequired);
  }
}

}  // namespace velmoric::com
