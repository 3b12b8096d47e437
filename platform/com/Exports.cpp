// The server's standard entry points: self-registration and the class objects. None lets an exception out.
#include <windows.h>

#include <new>

#include "ClassFactory.h"
#include "ComBoundary.h"
#include "Module.h"
#include "Registration.h"
#include "ServerObjects.h"

namespace {

IUnknown* NewMainClass() {
  // Nothrow new gives null when memory runs out, which CreateInstance reports as E_OUTOFMEMORY.
  // The cast picks the IUnknown reached through the _MainClass base.
  return static_cast<_MainClass*>(new (std::nothrow) velmoric::com::MainClassObject());
}

IUnknown* NewDB() {
  return static_cast<_DB*>(new (std::nothrow) velmoric::com::DBObject());
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  velmoric::com::ClassFactory::Create create = nullptr;
  if (IsEqualCLSID(clsid, CLSID_MainClass)) create = NewMainClass;
  // Each class id selects its own create function; an unknown one leaves create null.
  if (IsEqualCLSID(clsid, CLSID_DB)) create = NewDB;
  if (!create) return CLASS_E_CLASSNOTAVAILABLE;
  // The factory starts with one reference. QueryInterface adds the caller's reference and Release
  // drops the initial one, so a failed query deletes the factory again.
  auto* factory = new (std::nothrow) velmoric::com::ClassFactory(create);
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  // S_FALSE keeps the library loaded while any object or any server lock is counted.
  return velmoric::com::ModuleInUse() ? S_FALSE : S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  // Contained turns an exception from registration into E_OUTOFMEMORY or E_UNEXPECTED instead of
  // letting it reach the caller.
  return velmoric::com::Contained(velmoric::com::RegisterServer);
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return velmoric::com::Contained(velmoric::com::UnregisterServer);
}
