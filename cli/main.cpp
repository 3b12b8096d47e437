#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "cli/CommandLine.h"
#include "process/Interrupts.h"
#include "process/Terminal.h"

int main(int argc, char** argv) {
  velmoric::process::RemoveTemporaryFilesOnInterrupt();
  const velmoric::cli::Console console{std::cout, std::cerr, velmoric::process::StandardErrorIsTerminal()};
  int code = velmoric::cli::kFailed;
  try {
    code = velmoric::cli::RunCommandLine(argc, argv, console);
  } catch (const std::bad_alloc&) {
    // Out of memory outside a command: reading the options, or saying what went wrong. Nothing here may
    // need memory any more.
    std::fputs("velmoric: Out of memory\n", stderr);
    return velmoric::cli::kFailed;
  }
  // The last buffered output is written when standard output closes; a failure there is a failed run too,
  // as is one of an earlier write whose text the stream dropped.
  const bool failedBefore = std::ferror(stdout) != 0;
  if ((std::fclose(stdout) != 0 || failedBefore) && code == velmoric::cli::kSuccess) {
    std::cerr << "velmoric: cannot write the output: " << std::strerror(errno) << '\n';
    return velmoric::cli::kFailed;
  }
  return code;
}
