#include "cli/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "core/file_io.h"

namespace tonbo::cli {
namespace {

// The signals whose default is to end the program and that can be caught.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU};

bool Ignored(int sig) {
  struct sigaction now {};
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

[[noreturn]] void TakeSignals(sigset_t set) {
  int sig = 0;
  while (::sigwait(&set, &sig) != 0) {
  }
  RemoveUnfinishedFiles();
  // End as the signal would have: default action, delivered to this thread.
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace

void RemoveUnfinishedFilesOnSignals(bool leaveInterrupt) {
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals)
    if (!(leaveInterrupt && sig == SIGINT) && !Ignored(sig)) sigaddset(&set, sig);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(TakeSignals, set).detach();
}

void FinishNamedFilesBeforeSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  // A write into a pipe nobody reads fails with EPIPE and is said, as the
  // program that waits for its signals on a thread of its own does.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  // An ignored signal held back is still ignored when let go.
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  HoldSignalsWhileNamed(set);
}

}  // namespace tonbo::cli
