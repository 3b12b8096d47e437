#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise found by a fuzz target: said on standard error, then the process stops as a crash does,
// so that libFuzzer keeps the input and the regression run fails.
namespace velmoric::fuzz {

[[noreturn]] inline void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "fuzz check failed: %s\ninput: %s\n", what.c_str(), input.c_str());
  std::abort();
}

inline void Check(bool holds, const std::string& what, const std::string& input) {
  if (!holds) Fail(what, input);
}

}  // namespace velmoric::fuzz
