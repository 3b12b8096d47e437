#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <oleauto.h>
// The spreadsheet model has a function of this name; nothing here needs the macro.
#undef RGB

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The IDispatch plumbing of the Windows test host: objects that answer by name the way an automation
// application answers late binding (GetIDsOfNames, then Invoke with property get, put, putref or a method
// call), and the conversions between VARIANT and the component's values.
namespace velmoric::comtest {

// The arguments of one Invoke, left to right as the caller wrote them; for a property put the value is the
// last one. Each points at the caller's VARIANT, which may hold a reference (VT_BYREF).
using Args = std::vector<VARIANT*>;

// An error the object raises to its caller: Invoke answers DISP_E_EXCEPTION with this number and text.
struct DispatchError {
  int32_t number;
  std::string description;
};

// IDispatch has no virtual destructor: objects are deleted by their own Release, through this class.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DispatchObject : public IDispatch {
 public:
  // name: what the object is, for messages ("Range", "db").
  explicit DispatchObject(std::string name) : name_(std::move(name)) {}
  virtual ~DispatchObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

  const std::string& Name() const { return name_; }

 protected:
  // The member names, matched without regard to case; member k has the dispatch id k + 1.
  virtual const std::vector<std::string>& Members() const = 0;
  // Runs member (its index in Members()); result may be null when the caller wants none. Raises
  // DispatchError (or runtime::Error) to fail the call.
  virtual void Call(std::size_t member, WORD flags, const Args& args, VARIANT* result) = 0;

 private:
  ULONG references_ = 1;
  std::string name_;
};
#pragma GCC diagnostic pop

// The object new with one reference, which the caller owns.
template <typename T, typename... A>
T* Make(A&&... args) {
  return new T(std::forward<A>(args)...);
}

std::string Utf8(const wchar_t* text, std::size_t length);
std::string Utf8(BSTR text);
BSTR NewBstr(const std::string& utf8);

// The value a VARIANT holds, references followed; its kind kept (VT_I2 Integer, VT_I4 Long, VT_R8 Double,
// VT_CY Currency, VT_BOOL Boolean, VT_DATE Date, VT_BSTR String, VT_EMPTY, VT_NULL). Raises DispatchError
// (Type mismatch) for any other kind.
runtime::Variant ValueOf(const VARIANT* argument);
// A VARIANT holding the value (Object is refused).
void SetResult(VARIANT* result, const runtime::Variant& value);
void SetObject(VARIANT* result, IDispatch* object);  // takes over one reference; null: Nothing

// Arguments by kind, coerced as the automation runtime coerces them; Type mismatch when they cannot be.
std::string TextArg(const VARIANT* argument);
int32_t LongArg(const VARIANT* argument);
double DoubleArg(const VARIANT* argument);
bool BoolArg(const VARIANT* argument);
// An object argument (null for Nothing); the caller does not own it.
IDispatch* ObjectArg(const VARIANT* argument);
// An optional argument the caller left out (VT_ERROR with DISP_E_PARAMNOTFOUND).
bool IsMissing(const VARIANT* argument);

void RequireArgs(const Args& args, std::size_t count, const std::string& member);

}  // namespace velmoric::comtest
