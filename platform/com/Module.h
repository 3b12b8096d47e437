#pragma once

#include <ole2.h>
#include <windows.h>

#include <string>

namespace velmoric::com {

// The server module: its handle, the count of live objects and locks that decides DllCanUnloadNow, and the
// type library embedded in it.
//
// Threads. The classes are registered Apartment: each object lives on the thread of the single-threaded
// apartment that created it and is called only there, but objects of several apartments, on several
// threads, may live and run at the same time. So every function here may be called from any thread at any
// time, and none but ModulePath throws:
// - ModuleHandle and ModulePath read the handle DllMain stored before any other call could come;
// - AddObject, ReleaseObject and LockModule come from the threads that create and release objects and
//   class objects, ModuleInUse from the thread COM asks DllCanUnloadNow on; the counts are atomic;
// - InterfaceTypeInfo and PrepareProcess come from every apartment that creates an object. Each does its
//   one-time work (loading the type library; installing the platform) once for the process, with Windows'
//   one-time initialisation: the first caller does it, callers at the same time wait for it, and a failed
//   attempt leaves it to the next caller to try again. The type library and the platform's state installed
//   into the core are shared by all apartments; neither differs per caller.
HINSTANCE ModuleHandle();
// The module's file name, without the "\\?\" prefix some loaders give it; std::bad_alloc when there is no
// memory for it.
std::wstring ModulePath();

void AddObject();
void ReleaseObject();
void LockModule(bool lock);
bool ModuleInUse();

// The type information of one interface of the embedded type library (addref'ed), or null when the library
// cannot be loaded.
ITypeInfo* InterfaceTypeInfo(REFIID iid);

// Prepares the process for the component once: the platform's user-interface services and the user's
// regional settings. S_OK once done, else the failure of this attempt.
HRESULT PrepareProcess();

}  // namespace velmoric::com
