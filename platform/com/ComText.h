#pragma once

#include <ole2.h>
#include <windows.h>

#include <string>

namespace velmoric::com {

// The component's texts are UTF-8; the automation boundary speaks UTF-16.
std::wstring Widen(const std::string& text);
std::string Narrow(const wchar_t* text, std::size_t length);
std::string Narrow(const std::wstring& text);
// A BSTR may hold NULs and is null for the empty text.
std::string FromBstr(BSTR text);
// A new BSTR the caller owns; error 7 when there is no memory for it.
BSTR ToBstr(const std::string& text);

}  // namespace velmoric::com
