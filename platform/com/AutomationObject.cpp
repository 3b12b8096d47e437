/*
 * Serves the shared COM plumbing for every public class. A call through IDispatch goes InvokeImpl,
 * then Contained, then Invoked. Invoked finds the member's function description, and
 * ReferenceFixup swaps variant-reference arguments for typed references to coerced copies.
 * ITypeInfo::Invoke then runs the member, and the copies are written back. If the member failed
 * through Guard, Fail leaves the error in lastError_, which Invoked turns into DISP_E_EXCEPTION.
 * ErrorInfoSupport forwards its IUnknown calls to the owner, so ISupportErrorInfo shares the
 * object's identity and reference count.
 */
#include "AutomationObject.h"

#include <windows.h>

#include <vector>

#include "ComBoundary.h"
#include "ComError.h"
#include "Module.h"

namespace velmoric::com {

HRESULT AutomationObject::ErrorInfoSupport::QueryInterface(REFIID riid, void** object) {
  return owner_.QueryInterfaceImpl(riid, object);
}

ULONG AutomationObject::ErrorInfoSupport::AddRef() {
  return owner_.AddRefImpl();
}

ULONG AutomationObject::ErrorInfoSupport::Release() {
  return owner_.ReleaseImpl();
}

HRESULT AutomationObject::ErrorInfoSupport::InterfaceSupportsErrorInfo(REFIID riid) {
  return owner_.InterfaceSupportsErrorInfoImpl(riid);
}

namespace {

// The function description of a member for the way it is invoked (the caller may ask for a method and a
// property read at once); null when there is none. The caller releases it with ReleaseFuncDesc.
FUNCDESC* FindFunction(ITypeInfo* info, DISPID member, WORD flags) {
  // Only cFuncs is needed, so the type attributes are released before the loop.
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes))) return nullptr;
  const WORD count = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* function = nullptr;
    if (FAILED(info->GetFuncDesc(i, &function))) continue;
    // The bit test lets a combined request match. DISPATCH_METHOD|DISPATCH_PROPERTYGET (3) matches
    // a function of invkind INVOKE_PROPERTYGET (2), since 2 & 3 is 2. The match is returned
    // unreleased.
    if (function->memid == member && (static_cast<WORD>(function->invkind) & flags)) return function;
    info->ReleaseFuncDesc(function);
  }
  return nullptr;
}

// The declared pointee of a typed by-reference parameter (BSTR*, short*, IDispatch**, ...), or VT_EMPTY.
VARTYPE TypedReference(const ELEMDESC& parameter) {
  const TYPEDESC& type = parameter.tdesc;
  // Only one level of pointer to one of the listed types counts. A VARIANT* parameter gives
  // VT_EMPTY and is left as it is.
  if (type.vt != VT_PTR || !type.lptdesc) return VT_EMPTY;
  const VARTYPE pointee = type.lptdesc->vt;
  switch (pointee) {
    case VT_BSTR:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL:
    case VT_DISPATCH:
    case VT_CY:
    case VT_DATE:
      return pointee;
    default:
      return VT_EMPTY;
  }
}

// Points a typed reference of the given type at the value of holder.
void PointAt(VARIANT& argument, VARTYPE type, VARIANT& holder) {
  VariantInit(&argument);
  // For example VT_BSTR (8) | VT_BYREF (0x4000) gives 0x4008. The reference points into holder's
  // union, so holder must stay in place until the call ends.
  V_VT(&argument) = static_cast<VARTYPE>(type | VT_BYREF);
  switch (type) {
    case VT_BSTR:
      V_BSTRREF(&argument) = &V_BSTR(&holder);
      break;
    case VT_I2:
      V_I2REF(&argument) = &V_I2(&holder);
      break;
    case VT_I4:
      V_I4REF(&argument) = &V_I4(&holder);
      break;
    case VT_R8:
      V_R8REF(&argument) = &V_R8(&holder);
      break;
    case VT_BOOL:
      V_BOOLREF(&argument) = &V_BOOL(&holder);
      break;
    case VT_DISPATCH:
      V_DISPATCHREF(&argument) = &V_DISPATCH(&holder);
      break;
    case VT_CY:
      V_CYREF(&argument) = &V_CY(&holder);
      break;
    case VT_DATE:
      V_DATEREF(&argument) = &V_DATE(&holder);
      break;
    default:
      break;
  }
}

// A copy of the caller's arguments in which variant references to typed by-reference parameters are replaced
// by typed references to coerced copies; written back into the caller's variables afterwards.
class ReferenceFixup {
 public:
  ReferenceFixup(const DISPPARAMS& params) : params_(params) {}
  ReferenceFixup(const ReferenceFixup&) = delete;
  ReferenceFixup& operator=(const ReferenceFixup&) = delete;
  ~ReferenceFixup() {
    // Clears only values still owned here. WriteBack re-initialises every holder it moves out, and
    // a failed Prepare leaves earlier coerced copies to be freed here.
    for (VARIANT& holder : holders_) VariantClear(&holder);
  }

  // S_OK, or DISP_E_TYPEMISMATCH with *argError set when a value cannot take its parameter's type.
  HRESULT Prepare(const FUNCDESC& function, UINT* argError) {
    const UINT count = params_.cArgs;
    // These are bitwise copies that take no references. Arguments left untouched still share the
    // caller's data and must not be cleared.
    arguments_.assign(params_.rgvarg, params_.rgvarg + count);
    holders_.resize(count);
    for (VARIANT& holder : holders_) VariantInit(&holder);
    targets_.assign(count, VT_EMPTY);
    const UINT named = params_.cNamedArgs;
    // A property put carries exactly one named argument, DISPID_PROPERTYPUT, at rgvarg[0].
    const bool put =
        named == 1 && params_.rgdispidNamedArgs && params_.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    const SHORT declared = function.cParams;
    for (UINT index = 0; index < count; ++index) {
      // Positional arguments stand last first; a property's new value is the named argument in front.
      SHORT parameter = -1;
      // With put, 3 arguments and 3 declared parameters, index 0 maps to parameter 2, index 1 to 1
      // and index 2 to 0. Other named arguments keep -1 and are skipped.
      if (put && index == 0) {
        parameter = static_cast<SHORT>(declared - 1);
      } else if (index >= named) {
        parameter = static_cast<SHORT>(count - 1 - index);
      }
      if (parameter < 0 || parameter >= declared) continue;
      const VARTYPE type = TypedReference(function.lprgelemdescParam[parameter]);
      VARIANT& argument = arguments_[index];
      // Arguments passed by value, null references and untyped parameters pass through unchanged.
      if (type == VT_EMPTY || V_VT(&argument) != (VT_VARIANT | VT_BYREF) || !V_VARIANTREF(&argument))
        continue;
      VARIANT& holder = holders_[index];
      // The caller's variable is not touched until WriteBack. On a mismatch, argError receives the
      // rgvarg index.
      if (FAILED(VariantChangeType(&holder, V_VARIANTREF(&argument), 0, type))) {
        if (argError) *argError = index;
        return DISP_E_TYPEMISMATCH;
      }
      targets_[index] = type;
      PointAt(argument, type, holder);
    }
    // Named arguments and counts stay the caller's; only rgvarg is replaced.
    fixed_ = params_;
    fixed_.rgvarg = arguments_.data();
    return S_OK;
  }

  DISPPARAMS* params() { return &fixed_; }

  // Puts the values the member left in the typed copies into the caller's variables.
  void WriteBack() {
    for (UINT index = 0; index < targets_.size(); ++index) {
      if (targets_[index] == VT_EMPTY) continue;
      // This reads the caller's original reference, because arguments_ now holds the typed
      // reference. Ownership of the value moves, and VariantInit keeps the destructor from freeing
      // it.
      VARIANT* variable = V_VARIANTREF(&params_.rgvarg[index]);
      VariantClear(variable);
      *variable = holders_[index];
      VariantInit(&holders_[index]);
    }
  }

 private:
  // A reference to the caller's DISPPARAMS, so a fixup must not outlive the Invoke call.
  const DISPPARAMS& params_;
  DISPPARAMS fixed_{};
  std::vector<VARIANT> arguments_;
  std::vector<VARIANT> holders_;
  std::vector<VARTYPE> targets_;
};

}  // namespace

AutomationObject::AutomationObject(IDispatch* self, REFIID iid) : self_(self), iid_(iid) {
  // typeInfo_ may stay null; then the IDispatch members answer E_UNEXPECTED, a count of 0 or
  // DISP_E_BADINDEX.
  typeInfo_ = InterfaceTypeInfo(iid);
  AddObject();
}

AutomationObject::~AutomationObject() {
  if (typeInfo_) typeInfo_->Release();
  ReleaseObject();
}

HRESULT AutomationObject::QueryInterfaceImpl(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Every one of these interfaces yields the same pointer, which keeps the object's COM identity
  // single.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, iid_)) {
    *object = self_;
  } else if (IsEqualIID(riid, IID_ISupportErrorInfo)) {
    *object = static_cast<ISupportErrorInfo*>(&errorSupport_);
  } else {
    return E_NOINTERFACE;
  }
  AddRefImpl();
  return S_OK;
}

ULONG AutomationObject::AddRefImpl() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG AutomationObject::ReleaseImpl() {
  const long left = InterlockedDecrement(&references_);
  // Deletion at zero requires the object to have been made with new.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT AutomationObject::GetTypeInfoCountImpl(UINT* count) {
  if (!count) return E_POINTER;
  *count = typeInfo_ ? 1 : 0;
  return S_OK;
}

HRESULT AutomationObject::GetTypeInfoImpl(UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0 || !typeInfo_) return DISP_E_BADINDEX;
  typeInfo_->AddRef();
  *info = typeInfo_;
  return S_OK;
}

HRESULT AutomationObject::GetIDsOfNamesImpl(LPOLESTR* names, UINT count, DISPID* ids) {
  if (!typeInfo_) return E_UNEXPECTED;
  return DispGetIDsOfNames(typeInfo_, names, count, ids);
}

HRESULT AutomationObject::InvokeImpl(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excepInfo, UINT* argError) {
  return Contained([&] { return Invoked(member, flags, params, result, excepInfo, argError); });
}

HRESULT AutomationObject::Invoked(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* excepInfo, UINT* argError) {
  if (!typeInfo_) return E_UNEXPECTED;
  if (!params) return E_INVALIDARG;
  ReferenceFixup fixup(*params);
  DISPPARAMS* effective = params;
  // Without a matching description the caller's parameters go through as they are, and
  // ITypeInfo::Invoke makes its own checks.
  if (FUNCDESC* function = FindFunction(typeInfo_, member, flags)) {
    const HRESULT prepared = fixup.Prepare(*function, argError);
    // The description can be released before the call because Prepare has kept the types it needs
    // in targets_.
    typeInfo_->ReleaseFuncDesc(function);
    if (FAILED(prepared)) return prepared;
    effective = fixup.params();
  }
  // Cleared so that only an error raised during this call is reported as an exception.
  lastError_.reset();
  const HRESULT outcome = typeInfo_->Invoke(self_, member, flags, effective, result, excepInfo, argError);
  // Runs on failure too, so caller variables get whatever the member left in the copies.
  fixup.WriteBack();
  // Failures not raised through Fail, such as DISP_E_PARAMNOTFOUND from ITypeInfo::Invoke, are
  // returned unchanged.
  if (FAILED(outcome) && lastError_) {
    if (excepInfo) {
      // Frees any strings ITypeInfo::Invoke left before FillExcepInfo overwrites them;
      // SysFreeString accepts null.
      SysFreeString(excepInfo->bstrSource);
      SysFreeString(excepInfo->bstrDescription);
      SysFreeString(excepInfo->bstrHelpFile);
    }
    FillExcepInfo(*lastError_, excepInfo);
    return DISP_E_EXCEPTION;
  }
  return outcome;
}

HRESULT AutomationObject::InterfaceSupportsErrorInfoImpl(REFIID riid) {
  // S_FALSE for every other interface, IDispatch included.
  return IsEqualIID(riid, iid_) ? S_OK : S_FALSE;
}

HRESULT AutomationObject::Failed() noexcept {
  try {
    // Must run inside Guard's catch block so that CurrentError can see the pending exception.
    return Fail(runtime::CurrentError());
  } catch (...) {  // no memory left to describe the error
    return CurrentExceptionResult();
  }
}

HRESULT AutomationObject::Fail(const runtime::Error& error) {
  // Kept so that Invoked can answer DISP_E_EXCEPTION with this error once ITypeInfo::Invoke
  // returns.
  lastError_ = error;
  PublishErrorInfo(error, iid_);
  return ResultOf(error.Number());
}

}  // namespace velmoric::com
