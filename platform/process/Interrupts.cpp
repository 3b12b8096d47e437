#include "process/Interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "process/TemporaryFile.h"

namespace velmoric::process {
namespace {

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,   SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGXFSZ, SIGPIPE, SIGVTALRM, SIGPROF};

void OnEndingSignal(int signalNumber) {
  TemporaryFile::RemoveAllForSignal();
  // The signal again with its default action, no longer blocked: the process ends as it would have.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signalNumber);
  pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  raise(signalNumber);
  ::_exit(128 + signalNumber);  // not reached
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  // The other signals wait while the files are removed.
  for (const int signalNumber : kEndingSignals) sigaddset(&action.sa_mask, signalNumber);
  for (const int signalNumber : kEndingSignals) {
    struct sigaction before {};
    if (sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

void WritesToClosedPipesFail() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace velmoric::process
