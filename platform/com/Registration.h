#pragma once

#include <windows.h>

namespace velmoric::com {

// Writes the registry entries of the two classes for this module's bitness and registers the type library.
HRESULT RegisterServer();

// Removes this bitness's class entries. The program identifiers are shared by the 32- and 64-bit registry
// views: they stay while the other view still has an in-process server for the class. The type library's
// registration for this bitness goes too.
HRESULT UnregisterServer();

}  // namespace velmoric::com
