#include "Module.h"

#include <windows.h>

#include <atomic>

#include "WindowsPlatform.h"

namespace velmoric::com {
namespace {

HINSTANCE module = nullptr;
std::atomic<long> objects{0};
std::atomic<long> locks{0};
ITypeLib* library = nullptr;  // loaded on first use, kept for the life of the process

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
  if (!library && FAILED(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, &library))) {
    library = nullptr;
    return nullptr;
  }
  ITypeInfo* info = nullptr;
  if (FAILED(library->GetTypeInfoOfGuid(iid, &info))) return nullptr;
  return info;
}

void PrepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  InstallWindowsPlatform();
}

}  // namespace velmoric::com

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    velmoric::com::module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
