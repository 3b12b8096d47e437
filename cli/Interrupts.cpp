#include "cli/Interrupts.h"

#include <signal.h>
#include <unistd.h>

#include "workbook/TemporaryFile.h"

namespace velmoric::cli {
namespace {

void OnInterrupt(int signalNumber) {
  workbook::TemporaryFile::RemoveAllForSignal();
  ::_exit(128 + signalNumber);
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The other signal waits while the files are removed.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace velmoric::cli
