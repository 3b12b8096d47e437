#pragma once

#include <string>

// What `velmoric --version` answers: the program's version, the allocator it runs with and the versions of
// the libraries that shape its output.
namespace velmoric::cli {

// "jemalloc 5.3.0-...", "glibc malloc 2.36", or the sanitizers' allocator in a test build.
std::string AllocatorName();

// "velmoric VERSION" on the first line, then one line each for the allocator, SQLite and libxlsxwriter.
std::string VersionText(const std::string& programVersion);

}  // namespace velmoric::cli
