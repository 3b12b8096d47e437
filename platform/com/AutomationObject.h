#pragma once

#include <ole2.h>
#include <windows.h>

#include <optional>

#include "runtime/Error.h"

namespace velmoric::com {

// The automation plumbing every public class shares: reference counting, QueryInterface for its dual
// interface, IDispatch served by the type library's ITypeInfo::Invoke, and the error of a failed call.
//
// A member that raises a runtime::Error fails with 0x800A0000 + number and publishes the error info; through
// IDispatch the call answers DISP_E_EXCEPTION with the number and the description in EXCEPINFO.
//
// Script hosts pass their variables by reference as VARIANT references. A parameter declared as a typed
// reference (BSTR*, short*, ...) receives such an argument as a reference to a copy coerced to the declared
// type; after the call the copy is written back into the caller's variable. Arguments by value keep working.
//
// No C++ exception leaves the object. Inside a member every exception is a runtime error (std::bad_alloc is
// error 7, runtime/Error.h); where not even that can be made, and in Invoke's own work around the member, the
// call answers E_OUTOFMEMORY for std::bad_alloc and E_UNEXPECTED for anything else (ComBoundary.h).
class AutomationObject {
 public:
  AutomationObject(const AutomationObject&) = delete;
  AutomationObject& operator=(const AutomationObject&) = delete;

 protected:
  AutomationObject(IDispatch* self, REFIID iid);
  virtual ~AutomationObject();

  HRESULT QueryInterfaceImpl(REFIID riid, void** object);
  ULONG AddRefImpl();
  ULONG ReleaseImpl();
  HRESULT GetTypeInfoCountImpl(UINT* count);
  HRESULT GetTypeInfoImpl(UINT index, ITypeInfo** info);
  HRESULT GetIDsOfNamesImpl(LPOLESTR* names, UINT count, DISPID* ids);
  HRESULT InvokeImpl(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                     UINT* argError);
  HRESULT InterfaceSupportsErrorInfoImpl(REFIID riid);

  // Runs a member's body: S_OK, or the failure of the runtime error it raised. Nothing leaves it.
  template <typename Body>
  HRESULT Guard(Body&& body) noexcept {
    lastError_.reset();
    try {
      body();
      return S_OK;
    } catch (...) {
      return Failed();
    }
  }

 private:
  // ISupportErrorInfo as a part of the object: its IUnknown is the object's.
  class ErrorInfoSupport : public ISupportErrorInfo {
   public:
    explicit ErrorInfoSupport(AutomationObject& owner) : owner_(owner) {}
    virtual ~ErrorInfoSupport() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

   private:
    AutomationObject& owner_;
  };

  // Inside Guard's catch block: the failure of the pending exception, published as the call's error.
  HRESULT Failed() noexcept;
  HRESULT Fail(const runtime::Error& error);
  HRESULT Invoked(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                  UINT* argError);

  IDispatch* self_;
  IID iid_;
  long references_ = 1;
  ITypeInfo* typeInfo_ = nullptr;
  std::optional<runtime::Error> lastError_;
  ErrorInfoSupport errorSupport_{*this};
};

// The IUnknown and IDispatch members of a class that derives from its dual interface and AutomationObject.
#define VELMORIC_AUTOMATION_MEMBERS                                                                          \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {                            \
    return QueryInterfaceImpl(riid, object);                                                                 \
  }                                                                                                          \
  ULONG STDMETHODCALLTYPE AddRef() override {                                                                \
    return AddRefImpl();                                                                                     \
  }                                                                                                          \
  ULONG STDMETHODCALLTYPE Release() override {                                                               \
    return ReleaseImpl();                                                                                    \
  }                                                                                                          \
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {                                         \
    return GetTypeInfoCountImpl(count);                                                                      \
  }                                                                                                          \
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {                       \
    return GetTypeInfoImpl(index, info);                                                                     \
  }                                                                                                          \
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override { \
    return GetIDsOfNamesImpl(names, count, ids);                                                             \
  }                                                                                                          \
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,              \
                                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override {         \
    return InvokeImpl(member, flags, params, result, excepInfo, argError);                                   \
  }

}  // namespace velmoric::com
