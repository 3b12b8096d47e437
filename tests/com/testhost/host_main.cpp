// velmoric_com_host: a Windows host of the automation server for its end-to-end test. It creates
// Velmoric.MainClass as the host application does (registered in the test's Wine prefix), hands it its user
// context, progress sink and a spreadsheet application, all its own objects reached by name, and runs
// OpenRs with the parameter string of the transcript. The user context and the database answer from the
// transcript that the command line's run recorded on Linux; the spreadsheet calls go to CALLS.
//
//   velmoric_com_host HOST-TRANSCRIPT CALLS
//
// Exit code 0 when the report was written, every call matched the transcript and the transcript was used up;
// the last line of the output is then "done". 1 otherwise, with the reasons on standard error.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testhost/Dispatch.h"
#include "testhost/ExcelDispatch.h"
#include "testhost/HostReplay.h"
#include "transcript/Transcript.h"
#include "workbook/MemoryWorkbook.h"

namespace {

using namespace velmoric;
using velmoric::comtest::NewBstr;
using velmoric::comtest::Utf8;

std::string HresultText(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(hr));
  return buffer;
}

// Calls a member of the component by name. args are left to right and stay the caller's to clear. Gives
// "" on success, else what failed.
std::string Invoke(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT>& args,
                   VARIANT* result) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  const std::string member = Utf8(name, wcslen(name));
  if (FAILED(hr)) return member + ": GetIDsOfNames failed with " + HresultText(hr);
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception{};
  UINT argError = 0;
  if (result) VariantInit(result);
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &argError);
  // Arguments passed by reference may have come back changed.
  for (std::size_t i = 0; i < args.size(); ++i) args[i] = reversed[args.size() - 1 - i];
  if (SUCCEEDED(hr)) return "";
  std::string reason = member + ": Invoke failed with " + HresultText(hr);
  if (hr == DISP_E_EXCEPTION) {
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    reason += " (" + std::to_string(exception.wCode ? exception.wCode : HRESULT_CODE(exception.scode)) + " " +
              Utf8(exception.bstrDescription) + ")";
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  } else if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND) {
    reason += " at argument " + std::to_string(argError);
  }
  return reason;
}

// us and SetMother are object members the host sets by reference (Set report.us = us).
std::string SetObjectMember(IDispatch* report, const wchar_t* name, IDispatch* value) {
  IDispatch* held = value;
  std::vector<VARIANT> args(1);
  V_VT(&args[0]) = VT_BYREF | VT_DISPATCH;
  V_DISPATCHREF(&args[0]) = &held;
  return Invoke(report, name, DISPATCH_PROPERTYPUTREF, args, nullptr);
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "velmoric_com_host: %s\n", reason.c_str());
  return 1;
}

int Run(const std::string& transcriptPath, const std::string& callsPath) {
  comtest::Replay replay(comtest::ReadTranscript(transcriptPath));
  std::ofstream calls(callsPath, std::ios::binary | std::ios::trunc);
  if (!calls) return Fail("cannot write " + callsPath);

  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"Velmoric.MainClass", &clsid);
  if (FAILED(hr)) return Fail("Velmoric.MainClass is not registered: " + HresultText(hr));
  IDispatch* report = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                        reinterpret_cast<void**>(&report));
  if (FAILED(hr)) return Fail("cannot create Velmoric.MainClass: " + HresultText(hr));

  workbook::Application excel;
  IDispatch* user = comtest::MakeUser(replay);
  IDispatch* progress = comtest::MakeProgress(replay);
  IDispatch* application = comtest::MakeExcel(excel, calls);
  std::vector<std::string> problems;
  bool written = false;
  std::string trail;
  const auto check = [&](const std::string& problem) {
    if (!problem.empty()) problems.push_back(problem);
    return problem.empty();
  };
  if (check(SetObjectMember(report, L"us", user)) && check(SetObjectMember(report, L"SetMother", progress))) {
    IDispatch* held = application;
    std::vector<VARIANT> args(1);
    V_VT(&args[0]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&args[0]) = &held;
    VARIANT ignored;
    if (check(Invoke(report, L"setExcelObj", DISPATCH_METHOD, args, &ignored))) {
      VariantClear(&ignored);
      BSTR params = NewBstr(replay.Params());
      args.assign(1, VARIANT{});
      V_VT(&args[0]) = VT_BYREF | VT_BSTR;
      V_BSTRREF(&args[0]) = &params;
      VARIANT result;
      if (check(Invoke(report, L"OpenRs", DISPATCH_METHOD, args, &result))) {
        written = V_VT(&result) == VT_BOOL && V_BOOL(&result) == VARIANT_TRUE;
        if (!written)
          problems.push_back("OpenRs did not return True (kind " + std::to_string(V_VT(&result)) + ")");
        VariantClear(&result);
      }
      SysFreeString(params);
      std::vector<VARIANT> none;
      VARIANT error;
      if (check(Invoke(report, L"m_error", DISPATCH_PROPERTYGET, none, &error))) {
        if (V_VT(&error) == VT_BSTR) trail = Utf8(V_BSTR(&error));
        VariantClear(&error);
      }
    }
  }
  report->Release();
  application->Release();
  progress->Release();
  user->Release();

  for (const auto& failure : replay.Failures()) problems.push_back(failure);
  if (!trail.empty()) problems.push_back("m_error: " + trail);
  if (replay.Failures().empty() && replay.Left() > 0) {
    problems.push_back(std::to_string(replay.Left()) + " call(s) of the transcript were never made");
  }
  if (!problems.empty()) {
    for (const auto& problem : problems) Fail(problem);
    return 1;
  }
  std::printf("report written through Velmoric.MainClass\ndone\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmoric_com_host HOST-TRANSCRIPT CALLS\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("CoInitializeEx failed");
  int code = 1;
  try {
    code = Run(argv[1], argv[2]);
  } catch (const std::exception& error) {
    code = Fail(error.what());
  }
  CoUninitialize();
  return code;
}
