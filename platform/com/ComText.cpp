/*
 * Converts between the component's UTF-8 texts and UTF-16 for automation with the Windows
 * code-page functions. Each conversion first asks for the output size and then fills a buffer of
 * exactly that size.
 */
#include "ComText.h"

#include <windows.h>

#include "runtime/Error.h"

namespace velmoric::com {

std::wstring Widen(const std::string& text) {
  // Empty input returns early because a zero input length makes the size query fail.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

std::string Narrow(const std::wstring& text) {
  return Narrow(text.data(), text.size());
}

std::string FromBstr(BSTR text) {
  // The length comes from SysStringLen rather than a search for NUL, so embedded NULs survive and
  // a null BSTR gives the empty text.
  return text ? Narrow(text, SysStringLen(text)) : std::string();
}

BSTR ToBstr(const std::string& text) {
  const std::wstring wide = Widen(text);
  // An empty text still yields a zero-length BSTR, not null, so null here means only that
  // allocation failed.
  BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!result) runtime::Raise(runtime::ErrorNumber::OutOfMemory);
  return result;
}

}  // namespace velmoric::com
