#include <iostream>

#include "cli/CommandLine.h"
#include "console/ConsoleProgress.h"

int main(int argc, char** argv) {
  const velmoric::cli::Console console{std::cout, std::cerr, velmoric::console::StandardErrorIsTerminal()};
  return velmoric::cli::RunCommandLine(argc, argv, console);
}
