/*
 * Supplies the Windows side of the platform's user-interface services and reads the user's
 * regional settings; InstallWindowsPlatform installs both into the core.
 */
#include "WindowsPlatform.h"

#include <windows.h>
#undef MessageBox  // the member of the platform interface, not the Windows macro

#include <memory>

#include "ComText.h"

namespace velmoric::com {
namespace {

std::string LocaleText(LCTYPE type, const std::string& fallback) {
  wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, LOCALE_NAME_MAX_LENGTH);
  // GetLocaleInfoEx counts the terminating null and returns 0 on failure, so 1 or less means no
  // text; the terminator is dropped from the copy.
  if (length <= 1) return fallback;
  return Narrow(buffer, static_cast<std::size_t>(length - 1));
}

}  // namespace

void WindowsUi::ResetMousePointer() {
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void WindowsUi::MessageBox(const std::string& text) {
  MessageBoxW(nullptr, Widen(text).c_str(), L"Velmoric", MB_OK);
}

void WindowsUi::DoEvents() {
  MSG message;
  // Drains every message already queued for this thread, so window procedures may run inside this
  // call.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

runtime::RegionalSettings UserRegionalSettings() {
  // Starts from the Norwegian defaults; each field is replaced only when the user's locale
  // supplies it.
  runtime::RegionalSettings settings = runtime::Norwegian();
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 1) settings.name = Narrow(std::wstring(name));
  settings.decimalSeparator = LocaleText(LOCALE_SDECIMAL, settings.decimalSeparator);
  settings.groupSeparator = LocaleText(LOCALE_STHOUSAND, settings.groupSeparator);
  settings.dateSeparator = LocaleText(LOCALE_SDATE, settings.dateSeparator);
  // LOCALE_IDATE is "0" for month-day-year, "1" for day-month-year and "2" for year-month-day;
  // when unreadable, "1" selects day-month-year.
  const std::string order = LocaleText(LOCALE_IDATE, "1");
  if (order == "0") settings.dateOrder = runtime::DateOrder::MonthDayYear;
  if (order == "1") settings.dateOrder = runtime::DateOrder::DayMonthYear;
  if (order == "2") settings.dateOrder = runtime::DateOrder::YearMonthDay;
  return settings;
}

void InstallWindowsPlatform() {
  host::SetPlatformUi(std::make_shared<WindowsUi>());
  runtime::SetRegional(UserRegionalSettings());
}

}  // namespace velmoric::com
