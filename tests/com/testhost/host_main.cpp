// velmoric_com_host: a Windows host of the automation server for its end-to-end test. It creates
// Velmoric.MainClass as the host application does (registered in the test's Wine prefix), hands it its user
// context, progress sink and a spreadsheet application, all its own objects reached by name, and runs
// OpenRs with the parameter string of the transcript. The user context and the database answer from the
// transcript that the command line's run recorded on Linux; the spreadsheet calls go to CALLS.
//
//   velmoric_com_host [--setlocale NAME] HOST-TRANSCRIPT CALLS [HOST-TRANSCRIPT-2 CALLS-2]
//
// With --setlocale the host first sets the C runtime's locale of the process, as a program with a user
// interface does (setlocale(LC_ALL, "") for the user's own: NAME ""), before it creates the server. The
// locale must write a decimal comma; the spreadsheet calls must still be those made under the C locale.
//
// With a second pair, two threads each enter their own single-threaded apartment, create Velmoric.MainClass
// at the same moment and run their reports at the same time, each answering from its own transcript into its
// own calls; the two OpenRs calls must overlap in time.
//
// Exit code 0 when every report was written, every call matched its transcript and the transcripts were used
// up; the last line of the output is then "done". 1 otherwise, with the reasons on standard error.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testhost/Dispatch.h"
#include "testhost/ExcelDispatch.h"
#include "testhost/HostReplay.h"
#include "transcript/Transcript.h"

// After Dispatch.h, which takes back the macros of windows.h that the model's names would meet.
#include "sheet/MemoryWorkbook.h"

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

// Lets the runs of several threads start together: each arrives once, and all go on when the last arrived.
class StartGate {
 public:
  explicit StartGate(LONG runs) : waiting_(runs), open_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  ~StartGate() { CloseHandle(open_); }

  void Arrive() {
    if (InterlockedDecrement(&waiting_) == 0) SetEvent(open_);
    WaitForSingleObject(open_, INFINITE);
  }

 private:
  LONG waiting_;
  HANDLE open_;
};

// One report run: its files, and what it found wrong; began and ended frame its OpenRs call (milliseconds).
struct ReportRun {
  std::string transcriptPath;
  std::string callsPath;
  StartGate* gate = nullptr;  // arrived at just before Velmoric.MainClass is created
  bool arrived = false;
  std::vector<std::string> problems;
  ULONGLONG began = 0;
  ULONGLONG ended = 0;

  void Arrive() {
    if (gate && !arrived) gate->Arrive();
    arrived = true;
  }
};

void RunReport(ReportRun& run) {
  std::vector<std::string>& problems = run.problems;
  comtest::Replay replay(comtest::ReadTranscript(run.transcriptPath));
  std::ofstream calls(run.callsPath, std::ios::binary | std::ios::trunc);
  if (!calls) {
    problems.push_back("cannot write " + run.callsPath);
    return;
  }

  run.Arrive();
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"Velmoric.MainClass", &clsid);
  if (FAILED(hr)) {
    problems.push_back("Velmoric.MainClass is not registered: " + HresultText(hr));
    return;
  }
  IDispatch* report = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                        reinterpret_cast<void**>(&report));
  if (FAILED(hr)) {
    problems.push_back("cannot create Velmoric.MainClass: " + HresultText(hr));
    return;
  }

  workbook::Application excel;
  IDispatch* user = comtest::MakeUser(replay);
  IDispatch* progress = comtest::MakeProgress(replay);
  IDispatch* application = comtest::MakeExcel(excel, calls);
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
      run.began = GetTickCount64();
      const bool answered = check(Invoke(report, L"OpenRs", DISPATCH_METHOD, args, &result));
      run.ended = GetTickCount64();
      if (answered) {
        if (V_VT(&result) != VT_BOOL || V_BOOL(&result) != VARIANT_TRUE)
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
}

// A report run in the calling thread's apartment, which it enters and leaves.
void RunInApartment(ReportRun& run) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    run.problems.push_back("CoInitializeEx failed");
  } else {
    try {
      RunReport(run);
    } catch (const std::exception& error) {
      run.problems.push_back(error.what());
    }
    CoUninitialize();
  }
  run.Arrive();  // never leave the other run waiting
}

DWORD WINAPI ApartmentThread(void* run) {
  RunInApartment(*static_cast<ReportRun*>(run));
  return 0;
}

// Both runs, each on its own thread in its own apartment, started together.
void RunSideBySide(std::vector<ReportRun>& runs) {
  StartGate gate(static_cast<LONG>(runs.size()));
  std::vector<HANDLE> threads;
  for (ReportRun& run : runs) {
    run.gate = &gate;
    HANDLE thread = CreateThread(nullptr, 0, ApartmentThread, &run, 0, nullptr);
    if (!thread) {
      run.problems.push_back("cannot start a thread");
      run.Arrive();
      continue;
    }
    threads.push_back(thread);
  }
  WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
  for (HANDLE thread : threads) CloseHandle(thread);
}

// How long the OpenRs calls of the runs overlapped (milliseconds), or -1 when they did not.
long long Overlap(const std::vector<ReportRun>& runs) {
  ULONGLONG latestStart = 0;
  ULONGLONG earliestEnd = ~0ULL;
  for (const ReportRun& run : runs) {
    latestStart = std::max(latestStart, run.began);
    earliestEnd = std::min(earliestEnd, run.ended);
  }
  return earliestEnd > latestStart ? static_cast<long long>(earliestEnd - latestStart) : -1;
}

// Sets the process's C locale as a host program may; "" when it took and writes a decimal comma, else why
// not.
std::string SetProcessLocale(const char* name) {
  const char* set = std::setlocale(LC_ALL, name);
  if (set == nullptr) return std::string("setlocale(LC_ALL, \"") + name + "\") failed";
  char half[16];
  std::snprintf(half, sizeof half, "%.1f", 0.5);
  if (std::strcmp(half, "0,5") != 0) return std::string("the locale ") + set + " writes 0.5 as " + half;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const char* locale = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--setlocale") == 0) {
    locale = argv[2];
    first = 3;
  }
  const int files = argc - first;
  if (files != 2 && files != 4) {
    std::fprintf(
        stderr,
        "usage: velmoric_com_host [--setlocale NAME] HOST-TRANSCRIPT CALLS [HOST-TRANSCRIPT-2 CALLS-2]\n");
    return 2;
  }
  if (locale != nullptr) {
    const std::string problem = SetProcessLocale(locale);
    if (!problem.empty()) return Fail(problem);
    std::printf("the process's locale: %s\n", std::setlocale(LC_ALL, nullptr));
  }
  std::vector<ReportRun> runs(static_cast<std::size_t>(files / 2));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    runs[i].transcriptPath = argv[first + 2 * i];
    runs[i].callsPath = argv[first + 2 * i + 1];
  }
  if (runs.size() == 1) {
    RunInApartment(runs[0]);
  } else {
    RunSideBySide(runs);
  }
  int code = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string prefix = runs.size() > 1 ? "apartment " + std::to_string(i + 1) + ": " : "";
    for (const auto& problem : runs[i].problems) code = Fail(prefix + problem);
  }
  if (code != 0) return code;
  if (runs.size() == 1) {
    std::printf("report written through Velmoric.MainClass\ndone\n");
    return 0;
  }
  const long long overlap = Overlap(runs);
  if (overlap < 0) return Fail("the two reports did not run at the same time");
  std::printf(
      "%zu reports written through Velmoric.MainClass in as many apartments, at the same time for %lld ms\n"
      "done\n",
      runs.size(), overlap);
  return 0;
}
