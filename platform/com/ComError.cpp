/*
 * Translates runtime errors to automation results and back. ResultOf and NumberOf undo each other
 * for numbers 0 to 65535 under the control facility. FillExcepInfo and PublishErrorInfo carry an
 * outgoing error's number and description to an Invoke caller or to the thread. ErrorFromCall
 * rebuilds a runtime::Error from a failed call, preferring the object's own description, then the
 * thread's error info, then the standard message.
 */
#include "ComError.h"

#include <windows.h>

#include "ComText.h"

namespace velmoric::com {
namespace {

constexpr HRESULT kControlFacility = static_cast<HRESULT>(0x800A0000);

// The runtime error number of an HRESULT: the low word of the control facility's codes, the code itself else.
int32_t NumberOf(HRESULT result) {
  // 0x800A000D carries the facility's high word and gives 13, while E_NOTIMPL keeps its full
  // negative value as the number.
  if ((static_cast<uint32_t>(result) & 0xFFFF0000u) == static_cast<uint32_t>(kControlFacility))
    return static_cast<int32_t>(static_cast<uint32_t>(result) & 0xFFFFu);
  return static_cast<int32_t>(result);
}

// The description the object gave, else the thread's error info (some objects leave EXCEPINFO without one),
// else the standard text of the number.
std::string Described(int32_t number, BSTR description) {
  std::string text = FromBstr(description);
  if (!text.empty()) return text;
  IErrorInfo* info = nullptr;
  // GetErrorInfo gives S_FALSE and no object when the thread has none, hence the test for S_OK;
  // reading the error info also clears it from the thread.
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR fromInfo = nullptr;
    if (SUCCEEDED(info->GetDescription(&fromInfo))) text = FromBstr(fromInfo);
    // SysFreeString ignores null, so this line is correct even when GetDescription failed.
    SysFreeString(fromInfo);
    info->Release();
  }
  return text.empty() ? runtime::StandardMessage(number) : text;
}

}  // namespace

HRESULT ResultOf(int32_t number) {
  // A negative number is already a failing HRESULT and passes through unchanged. Otherwise only
  // the low 16 bits are kept, so 13 becomes 0x800A000D.
  if (number < 0) return static_cast<HRESULT>(number);
  return static_cast<HRESULT>(static_cast<uint32_t>(kControlFacility) |
                              (static_cast<uint32_t>(number) & 0xFFFFu));
}

void FillExcepInfo(const runtime::Error& error, EXCEPINFO* info) {
  if (!info) return;
  const std::wstring description = Widen(error.Description());  // may raise: before anything is allocated
  *info = EXCEPINFO{};
  info->scode = ResultOf(error.Number());
  info->bstrSource = SysAllocString(L"Velmoric");
  info->bstrDescription = SysAllocString(description.c_str());
}

void PublishErrorInfo(const runtime::Error& error, REFIID iid) {
  std::wstring description = Widen(error.Description());  // may raise: before anything is held
  ICreateErrorInfo* create = nullptr;
  // When no error-info object can be made, the error is not published and nothing reports it.
  if (FAILED(CreateErrorInfo(&create))) return;
  create->SetGUID(iid);
  create->SetSource(const_cast<LPOLESTR>(L"Velmoric"));
  create->SetDescription(description.data());
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    // SetErrorInfo takes its own reference, so the local one is released right after.
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
}

runtime::Error ErrorFromCall(HRESULT result, EXCEPINFO* info) {
  if (result == DISP_E_EXCEPTION && info) {
    // An object may defer filling the structure, so the callback must run before scode or the
    // description is read.
    if (info->pfnDeferredFillIn) info->pfnDeferredFillIn(info);
    // An object that set only wCode, say 13, is read as ResultOf(13) = 0x800A000D, and NumberOf
    // then brings it back to 13.
    const HRESULT code = info->scode != 0 ? info->scode : ResultOf(info->wCode);
    const int32_t number = NumberOf(code);
    return runtime::Error(number, Described(number, info->bstrDescription));
  }
  switch (result) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
    case E_NOTIMPL:
      return runtime::Error(runtime::ErrorNumber::NotSupported);
    case DISP_E_TYPEMISMATCH:
    case DISP_E_BADVARTYPE:
      return runtime::Error(runtime::ErrorNumber::TypeMismatch);
    case DISP_E_OVERFLOW:
      return runtime::Error(runtime::ErrorNumber::Overflow);
    case DISP_E_BADPARAMCOUNT:
      return runtime::Error(450, "Wrong number of arguments or invalid property assignment");
    case DISP_E_PARAMNOTOPTIONAL:
      return runtime::Error(449, "Argument not optional");
    case E_OUTOFMEMORY:
      return runtime::Error(runtime::ErrorNumber::OutOfMemory);
    default:
      break;
  }
  const int32_t number = NumberOf(result);
  // A result outside the control facility keeps the HRESULT itself as the number and gets the
  // generic text, as E_FAIL does. A result inside it gets the standard message of its low word.
  return runtime::Error(
      number, number == static_cast<int32_t>(result) ? "Automation error" : runtime::StandardMessage(number));
}

}  // namespace velmoric::com
