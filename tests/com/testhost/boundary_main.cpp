// velmoric_com_boundary: calls that make the registered server fail inside its C++ code, under Wine or
// Windows. No exception may come out of the server (it would end this program or land in its handlers):
// each call must answer E_OUTOFMEMORY where memory ran out and E_UNEXPECTED for any other failure, and the
// object must go on working afterwards.
//
// The failures are made through IDispatch::Invoke with an argument count the server cannot copy: more
// arguments than a vector can hold (where the count can say so) and more than the process can allocate.
// The argument array itself is never read.
//
//   velmoric_com_boundary
//
// Prints one line per check, "N passed, N failed" and "done"; exit code 0 only when all passed.
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  ok ? ++passed : ++failed;
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
}

std::string Named(HRESULT hr) {
  if (hr == E_UNEXPECTED) return "E_UNEXPECTED";
  if (hr == E_OUTOFMEMORY) return "E_OUTOFMEMORY";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(hr));
  return buffer;
}

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// What OpenRs called with count arguments answers; the server copies the argument array before it looks
// at it.
std::string InvokeWithCount(IDispatch* report, UINT count) {
  VARIANT argument;
  VariantInit(&argument);
  DISPPARAMS params{&argument, nullptr, count, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argError = 0;
  try {
    return Named(report->Invoke(IdOf(report, L"OpenRs"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                &params, &result, &exception, &argError));
  } catch (...) {
    return "an exception";
  }
}

// The count of arguments whose copy the process cannot allocate: the most a vector may hold, as far as the
// count reaches. False when this machine could allocate even that much.
bool UnallocatableCount(UINT& count) {
  const std::size_t most = std::vector<VARIANT>().max_size();
  count = most < UINT_MAX ? static_cast<UINT>(most) : UINT_MAX;
  void* block = std::malloc(static_cast<std::size_t>(count) * sizeof(VARIANT));
  std::free(block);
  return block == nullptr;
}

// hentkolonneNavn(27) is "AA": the object still answers.
bool StillWorks(IDispatch* report) {
  LONG column = 27;
  VARIANT argument;
  VariantInit(&argument);
  V_VT(&argument) = VT_I4 | VT_BYREF;
  V_I4REF(&argument) = &column;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = report->Invoke(IdOf(report, L"hentkolonneNavn"), IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  const bool ok = SUCCEEDED(hr) && V_VT(&result) == VT_BSTR && std::wstring(V_BSTR(&result)) == L"AA";
  VariantClear(&result);
  return ok;
}

void Run() {
  CLSID clsid;
  IDispatch* report = nullptr;
  const bool created = SUCCEEDED(CLSIDFromProgID(L"Velmoric.MainClass", &clsid)) &&
                       SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                                  reinterpret_cast<void**>(&report)));
  Check(created, "Velmoric.MainClass created");
  if (!created) return;

  const std::size_t most = std::vector<VARIANT>().max_size();
  if (most < UINT_MAX) {
    const std::string outcome = InvokeWithCount(report, static_cast<UINT>(most + 1));
    Check(outcome == "E_UNEXPECTED",
          "more arguments than a vector holds: E_UNEXPECTED (got " + outcome + ")");
  } else {
    std::printf("skipped: an argument count cannot exceed what a vector holds here\n");
  }
  UINT count = 0;
  if (UnallocatableCount(count)) {
    const std::string outcome = InvokeWithCount(report, count);
    Check(outcome == "E_OUTOFMEMORY",
          std::to_string(count) + " arguments, more than memory holds: E_OUTOFMEMORY (got " + outcome + ")");
  } else {
    std::printf("skipped: this machine can allocate %u arguments\n", count);
  }
  Check(StillWorks(report), "the object still answers afterwards");
  report->Release();
}

}  // namespace

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAILED: CoInitializeEx\n");
    return 1;
  }
  Run();
  CoUninitialize();
  std::printf("%d passed, %d failed\ndone\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
