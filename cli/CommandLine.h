#pragma once

#include "cli/Console.h"

// `velmoric <command> [options]`: parses the command line, runs the command and turns every outcome into an
// exit code (see ExitCode) with the reason on the error stream. Never throws.
namespace velmoric::cli {

int RunCommandLine(int argc, const char* const* argv, const Console& console);

}  // namespace velmoric::cli
