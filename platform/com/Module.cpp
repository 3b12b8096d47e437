#include "Module.h"

#include <windows.h>

#include <atomic>

#include "ComBoundary.h"
#include "WindowsPlatform.h"

namespace velmoric::com {
namespace {

HINSTANCE module = nullptr;  // set by DllMain before anything else runs
std::atomic<long> objects{0};
std::atomic<long> locks{0};

// Loaded on first use and kept for the life of the process; read only after libraryOnce completed.
INIT_ONCE libraryOnce = INIT_ONCE_STATIC_INIT;
ITypeLib* library = nullptr;

INIT_ONCE platformOnce = INIT_ONCE_STATIC_INIT;

// The callbacks of InitOnceExecuteOnce: TRUE when done. Their parameter receives the HRESULT of the attempt;
// no exception may leave them, since they are called from Windows' own code.

BOOL CALLBACK LoadLibraryOnce(PINIT_ONCE, PVOID outcome, PVOID*) {
  HRESULT& result = *static_cast<HRESULT*>(outcome);
  result = Contained([] {
    const std::wstring path = ModulePath();
    if (path.empty()) return E_UNEXPECTED;
    const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (FAILED(loaded)) library = nullptr;
    return loaded;
  });
  return SUCCEEDED(result);
}

BOOL CALLBACK PreparePlatformOnce(PINIT_ONCE, PVOID outcome, PVOID*) {
  HRESULT& result = *static_cast<HRESULT*>(outcome);
  result = Contained([] {
    InstallWindowsPlatform();
    return S_OK;
  });
  return SUCCEEDED(result);
}

// Runs callback once for the process; the HRESULT of this caller's attempt, or S_OK when it was done before.
HRESULT Once(INIT_ONCE& once, PINIT_ONCE_FN callback) {
  HRESULT outcome = S_OK;
  if (InitOnceExecuteOnce(&once, callback, &outcome, nullptr)) return S_OK;
  return FAILED(outcome) ? outcome : HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace

HINSTANCE ModuleHandle() {
  return module;
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  return path;
}

void AddObject() {
  ++objects;
}

void ReleaseObject() {
  --objects;
}

void LockModule(bool lock) {
  if (lock) {
    ++locks;
  } else {
    --locks;
  }
}

bool ModuleInUse() {
  return objects > 0 || locks > 0;
}

ITypeInfo* InterfaceTypeInfo(REFIID iid) {
  if (FAILED(Once(libraryOnce, LoadLibraryOnce))) return nullptr;
  ITypeInfo* info = nullptr;
  if (FAILED(library->GetTypeInfoOfGuid(iid, &info))) return nullptr;
  return info;
}

HRESULT PrepareProcess() {
  return Once(platformOnce, PreparePlatformOnce);
}

}  // namespace velmoric::com

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    velmoric::com::module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
