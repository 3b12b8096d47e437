#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Interrupts.h"
#include "console/ConsoleProgress.h"

int main(int argc, char** argv) {
  velmoric::cli::RemoveTemporaryFilesOnInterrupt();
  const velmoric::cli::Console console{std::cout, std::cerr, velmoric::console::StandardErrorIsTerminal()};
  const int code = velmoric::cli::RunCommandLine(argc, argv, console);
  // The last buffered output is written when standard output closes; a failure there is a failed run too.
  if (std::fclose(stdout) != 0 && code == velmoric::cli::kSuccess) {
    std::cerr << "velmoric: cannot write the output: " << std::strerror(errno) << '\n';
    return velmoric::cli::kFailed;
  }
  return code;
}
