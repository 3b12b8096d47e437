#include "cli/Versions.h"

#include <gnu/libc-version.h>

#include <cstddef>

#include "sqlite/SqliteVersion.h"
#include "xlsx/XlsxWriterVersion.h"

// jemalloc's control call, present only when the program is linked with jemalloc (the build uses it where
// it is installed): a weak reference is null otherwise.
extern "C" int mallctl(const char* name, void* oldValue, std::size_t* oldLength, void* newValue,
                       std::size_t newLength) __attribute__((weak));

namespace velmoric::cli {

std::string AllocatorName() {
#if defined(__SANITIZE_ADDRESS__)
  return "AddressSanitizer's allocator";
#else
  if (mallctl != nullptr) {
    const char* version = nullptr;
    std::size_t length = sizeof version;
    if (mallctl("version", &version, &length, nullptr, 0) == 0 && version != nullptr)
      return std::string("jemalloc ") + version;
    return "jemalloc";
  }
  return std::string("glibc malloc ") + gnu_get_libc_version();
#endif
}

std::string VersionText(const std::string& programVersion) {
  return "velmoric " + programVersion + "\nallocator: " + AllocatorName() + "\nSQLite " +
         sqlite::SqliteVersion() + "\nlibxlsxwriter " + workbook::XlsxWriterVersion();
}

}  // namespace velmoric::cli
