#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "fakes/TempFolder.h"

// The process's locale as a host program with a user interface sets it: setlocale(LC_ALL, "") under
// Norwegian or German settings, whose decimal mark is a comma. The locales are built with localedef (the
// Debian package `locales`) once per test process into a temporary folder, which LOCPATH points the C
// library to, so that the test needs nothing installed system-wide.
namespace velmoric::fakes {

// The locales a test runs under: each writes 0.5 as "0,5".
inline const std::vector<std::string>& HostLocaleNames() {
  static const std::vector<std::string> names = {"nb_NO.UTF-8", "de_DE.UTF-8"};
  return names;
}

// Sets the process's locale to name for the scope's life (every category, as setlocale(LC_ALL, "") does
// under that name), and back to "C" after it. A locale that cannot be built or set fails the test.
class HostLocale {
 public:
  explicit HostLocale(const std::string& name) {
    if (!Build(name)) return;
    const char* set = std::setlocale(LC_ALL, name.c_str());
    if (set == nullptr) {
      ADD_FAILURE() << "setlocale(LC_ALL, \"" << name << "\") failed with LOCPATH=" << Folder().Path();
      return;
    }
    char half[16];
    std::snprintf(half, sizeof half, "%.1f", 0.5);
    if (std::string(half) != "0,5") {
      ADD_FAILURE() << name << " writes 0.5 as " << half << ": the test would show nothing";
      return;
    }
    set_ = true;
  }
  ~HostLocale() { std::setlocale(LC_ALL, "C"); }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;

  bool Set() const { return set_; }

 private:
  static TempFolder& Folder() {
    static TempFolder folder;
    return folder;
  }

  // localedef -i nb_NO -f UTF-8 FOLDER/nb_NO.UTF-8, once per locale and process.
  static bool Build(const std::string& name) {
    const std::filesystem::path target = Folder().Path() / name;
    if (!std::filesystem::exists(target / "LC_NUMERIC")) {
      const std::string source = name.substr(0, name.find('.'));
      const std::string command =
          "localedef -i " + source + " -f UTF-8 '" + target.string() + "' >/dev/null 2>&1";
      std::system(command.c_str());  // may warn and still write the locale
      if (!std::filesystem::exists(target / "LC_NUMERIC")) {
        ADD_FAILURE() << "localedef could not build " << name
                      << " (the Debian package locales, scripts/packages.sh): " << command;
        return false;
      }
    }
    setenv("LOCPATH", Folder().Path().c_str(), 1);
    return true;
  }

  bool set_ = false;
};

// Runs check under each of the host locales in turn (given the locale's name where it takes one), the name
// in the trace of every failure.
template <typename Check>
void UnderEachHostLocale(Check check) {
  for (const std::string& name : HostLocaleNames()) {
    SCOPED_TRACE(name);
    const HostLocale locale(name);
    if (!locale.Set()) return;  // the failure is reported
    if constexpr (std::is_invocable_v<Check, const std::string&>) {
      check(name);
    } else {
      check();
    }
  }
}

}  // namespace velmoric::fakes
