/*
 * Registers and unregisters the module's two creatable classes under HKLM\Software\Classes.
 * RegisterServer first registers the type library embedded in the module file, then writes each
 * class's CLSID, in-process server and ProgID keys in turn; the first failure stops it and leaves
 * what was already written. UnregisterServer removes each class's CLSID tree and, unless the other
 * registry view still has a server for the class, both ProgID trees. It carries on past failures
 * and then drops the type library's registration for this bitness.
 */
#include "Registration.h"

#include <oleauto.h>

#include <string>

#include "Module.h"
#include "Velmoric.h"

namespace velmoric::com {
namespace {

struct ClassEntry {
  const CLSID& clsid;
  const wchar_t* progId;  // version-independent; the versioned one adds ".1"
};

// Registration and unregistration both walk this table in order, so a class added here gets every
// key RegisterClass writes.
const ClassEntry kClasses[] = {
    {CLSID_MainClass, L"Velmoric.MainClass"},
    {CLSID_DB, L"Velmoric.DB"},
};

const wchar_t kClassesRoot[] = L"Software\\Classes\\";

#ifdef _WIN64
// The view opposite to this build's own: a 64-bit module looks into the 32-bit view, and the
// reverse; kSysKind names its own bitness to the type library.
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
constexpr SYSKIND kSysKind = SYS_WIN64;
#else
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
constexpr SYSKIND kSysKind = SYS_WIN32;
#endif

// The braced registry form of a GUID; its 38 characters plus the terminator fit in 40.
std::wstring Text(const GUID& guid) {
  wchar_t buffer[40] = {};
  StringFromGUID2(guid, buffer, 40);
  return buffer;
}

std::wstring ClassKey(const CLSID& clsid) {
  return std::wstring(kClassesRoot) + L"CLSID\\" + Text(clsid);
}

// Sets the value (the key's default value for an empty name) below HKLM, creating the key.
LSTATUS SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  LSTATUS status =
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The byte count includes the terminating null: a 5-character path takes (5 + 1) * 2 = 12 bytes.
  status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status;
}

LSTATUS RegisterClass(const ClassEntry& entry, const std::wstring& path) {
  const std::wstring progId = entry.progId;
  const std::wstring versioned = progId + L".1";
  const std::wstring clsid = Text(entry.clsid);
  const std::wstring key = ClassKey(entry.clsid);
  const std::wstring progKey = kClassesRoot + progId;
  const std::wstring versionedKey = kClassesRoot + versioned;
  // The versioned ProgID points at the same CLSID as the independent one, and CurVer leads from
  // the independent one to it, e.g. Velmoric.DB to Velmoric.DB.1.
  const struct {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
  } values[] = {
      {key, nullptr, progId},
      {key + L"\\InprocServer32", nullptr, path},
      {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {key + L"\\ProgID", nullptr, versioned},
      {key + L"\\VersionIndependentProgID", nullptr, progId},
      {key + L"\\TypeLib", nullptr, Text(LIBID_Velmoric)},
      {key + L"\\Version", nullptr, L"1.0"},
      {key + L"\\Programmable", nullptr, L""},
      {progKey, nullptr, progId},
      {progKey + L"\\CLSID", nullptr, clsid},
      {progKey + L"\\CurVer", nullptr, versioned},
      {versionedKey, nullptr, progId},
      {versionedKey + L"\\CLSID", nullptr, clsid},
  };
  for (const auto& value : values) {
    const LSTATUS status = SetValue(value.key, value.name, value.value);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

bool OtherViewServes(const CLSID& clsid) {
  HKEY handle = nullptr;
  const std::wstring key = ClassKey(clsid) + L"\\InprocServer32";
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | kOtherView, &handle) != ERROR_SUCCESS)
    return false;
  RegCloseKey(handle);
  return true;
}

LSTATUS DeleteTree(const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  // The second delete's status is ignored, and a missing key counts as success, so unregistering
  // twice succeeds.
  if (status == ERROR_SUCCESS) RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LSTATUS UnregisterClass(const ClassEntry& entry) {
  LSTATUS status = DeleteTree(ClassKey(entry.clsid));
  if (status != ERROR_SUCCESS) return status;
  if (OtherViewServes(entry.clsid)) return ERROR_SUCCESS;
  const std::wstring progKey = kClassesRoot + std::wstring(entry.progId);
  status = DeleteTree(progKey);
  if (status != ERROR_SUCCESS) return status;
  return DeleteTree(progKey + L".1");
}

}  // namespace

HRESULT RegisterServer() {
  const std::wstring path = ModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  ITypeLib* library = nullptr;
  // REGKIND_REGISTER registers the library while loading it; only that side effect is needed, so
  // the library is released at once. A failure here returns before any class key is written.
  const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_REGISTER, &library);
  if (FAILED(loaded)) return loaded;
  library->Release();
  for (const ClassEntry& entry : kClasses) {
    const LSTATUS status = RegisterClass(entry, path);
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  }
  return S_OK;
}

HRESULT UnregisterServer() {
  HRESULT outcome = S_OK;
  for (const ClassEntry& entry : kClasses) {
    const LSTATUS status = UnregisterClass(entry);
    if (status != ERROR_SUCCESS) outcome = HRESULT_FROM_WIN32(status);
  }
  const HRESULT library = UnRegisterTypeLib(LIBID_Velmoric, 1, 0, LOCALE_NEUTRAL, kSysKind);
  // outcome keeps the status of the last class that failed; the type library's failure is reported
  // only when no class failed, and TYPE_E_REGISTRYACCESS never is.
  if (FAILED(library) && library != TYPE_E_REGISTRYACCESS && SUCCEEDED(outcome)) outcome = library;
  return outcome;
}

}  // namespace velmoric::com
