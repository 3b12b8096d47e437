#pragma once

// What the program does when it is interrupted (Ctrl-C, SIGINT) or asked to stop (SIGTERM): it removes the
// temporary files it is writing (a workbook being saved, a demo database being made) and ends at once with
// exit code 128 + the signal's number, 130 and 143, as shells report a process ended by that signal.
namespace velmoric::cli {

void RemoveTemporaryFilesOnInterrupt();

}  // namespace velmoric::cli
