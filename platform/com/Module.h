#pragma once

#include <ole2.h>
#include <windows.h>

#include <string>

namespace velmoric::com {

// The server module: its handle, the count of live objects and locks that decides DllCanUnloadNow, and the
// type library embedded in it.
HINSTANCE ModuleHandle();
// The module's file name, without the "\\?\" prefix some loaders give it.
std::wstring ModulePath();

void AddObject();
void ReleaseObject();
void LockModule(bool lock);
bool ModuleInUse();

// The type information of one interface of the embedded type library (addref'ed), or null when the library
// cannot be loaded.
ITypeInfo* InterfaceTypeInfo(REFIID iid);

// Prepares the process for the component once: the platform's user-interface services and the user's
// regional settings.
void PrepareProcess();

}  // namespace velmoric::com
