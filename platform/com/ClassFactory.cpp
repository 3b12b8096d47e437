/*
 * Implements the class object for one creatable class. The constructor counts the factory as a
 * live module object, and Release deletes it when its reference count reaches zero. CreateInstance
 * prepares the process once, builds the object through the create function with any exception
 * turned into an HRESULT, and then hands out the requested interface.
 */
#include "ClassFactory.h"

#include <windows.h>

#include "ComBoundary.h"
#include "Module.h"

namespace velmoric::com {

ClassFactory::ClassFactory(Create create) : create_(create) {
  AddObject();
}

ClassFactory::~ClassFactory() {
  ReleaseObject();
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG ClassFactory::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ClassFactory::Release() {
  const long left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Aggregation is refused, and *object stays null.
  if (outer) return CLASS_E_NOAGGREGATION;
  const HRESULT prepared = PrepareProcess();
  // The process preparation runs only once; a failure there is returned on every later attempt
  // that fails too.
  if (FAILED(prepared)) return prepared;
  // The new object's constructors may raise (the core's objects allocate as they are made).
  IUnknown* created = nullptr;
  const HRESULT made = Contained([&] {
    created = create_();
    return created ? S_OK : E_OUTOFMEMORY;
  });
  if (FAILED(made)) return made;
  // On success the query adds the caller's reference, so releasing the creation reference leaves
  // the caller as the only owner. On failure that release destroys the new object.
  const HRESULT result = created->QueryInterface(riid, object);
  created->Release();
  return result;
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  // Only the module lock count changes, and DllCanUnloadNow reads it.
  LockModule(lock != FALSE);
  return S_OK;
}

}  // namespace velmoric::com
