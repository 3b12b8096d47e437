#pragma once

// What the process's standard error is: a terminal, and how wide.
namespace velmoric::process {

bool StandardErrorIsTerminal();

// The width of the terminal standard error writes to; 80 when it is no terminal or does not tell.
int TerminalColumns();

}  // namespace velmoric::process
