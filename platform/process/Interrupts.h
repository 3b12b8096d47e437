#pragma once

// What the program does when a signal ends it: Ctrl-C (SIGINT), SIGTERM, a hang-up, SIGQUIT, a timer, a user
// signal, a resource limit, or a write to a pipe whose reader has gone (SIGPIPE). It removes the temporary
// files it is writing (a workbook being saved, a demo database being made) and then ends as that signal ends
// a process, so that the shell reports 128 + the signal's number (130 for SIGINT, 143 for SIGTERM, 141 for
// SIGPIPE). A signal the program was started with ignored (nohup) stays ignored. The faults (SIGSEGV,
// SIGBUS, SIGABRT, SIGFPE, SIGILL) keep their default action and the sanitizers' handlers.
namespace velmoric::process {

void RemoveTemporaryFilesOnInterrupt();

// From here on, a write to a pipe whose reader has gone fails (EPIPE) instead of ending the process, so that
// the command can go on without that reader or say what happened.
void WritesToClosedPipesFail();

}  // namespace velmoric::process
