#pragma once

#include <dispex.h>
#include <ole2.h>
#include <windows.h>
#include <wrl/client.h>

#include <initializer_list>
#include <map>
#include <string>

#include "runtime/Variant.h"

namespace velmoric::com {

// A host object reached by member name at run time, as a late-bound caller reaches it: names are resolved
// with GetIDsOfNames and called with Invoke, or, for objects that answer only IDispatchEx (script classes),
// resolved with GetDispID without regard to case and called with InvokeEx. A call that fails raises the
// runtime::Error that stands for it (ComError.h): a host object's own error keeps its number and description.
// Calling on no object is error 91.
class LateBound {
 public:
  LateBound() = default;
  explicit LateBound(IDispatch* object) : object_(object) {}

  bool IsSet() const { return object_ != nullptr; }
  IDispatch* get() const { return object_.Get(); }

  // obj.name(args...): a method call or a property read with arguments, whichever the object has.
  runtime::Variant Call(const std::string& name, std::initializer_list<runtime::Variant> args = {});
  // obj.name = value
  void Put(const std::string& name, const runtime::Variant& value);
  // obj.name(args...) that must give an object; Nothing is error 91, any other value error 424.
  LateBound Object(const std::string& name, std::initializer_list<runtime::Variant> args = {});

  // The general form: args in the order the caller writes them (they may be references the callee writes
  // through), the result into *result when it is not null.
  void Invoke(const std::string& name, WORD flags, VARIANT* args, UINT count, VARIANT* result);

 private:
  DISPID IdOf(const std::string& name);

  Microsoft::WRL::ComPtr<IDispatch> object_;
  // Set once a name was resolved through IDispatchEx: such objects are then called through InvokeEx.
  Microsoft::WRL::ComPtr<IDispatchEx> ex_;
  std::map<std::string, DISPID> ids_;
};

// The object a result VARIANT holds as a late-bound object; Nothing is error 91, any other value error 424.
LateBound ObjectOf(const VARIANT& value);

}  // namespace velmoric::com
