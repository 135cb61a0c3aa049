#include "cli/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <semaphore>
#include <thread>

#include "core/file_io.h"

namespace tonbo::cli {
namespace {

// The signals whose default is to end the program and that can be caught.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGXCPU};

bool Ignored(int sig) {
  struct sigaction now {};
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// The program sends itself this signal as it ends (EndAfterSignals). The
// kernel hands out the lowest-numbered pending signal first, and the real-time
// signals come after every ending one, so the thread meets it only after
// any ending signal sent before it.
int EndSignal() { return SIGRTMIN; }

bool signalsTaken = false;
std::binary_semaphore endSeen{0};

[[noreturn]] void TakeSignals(sigset_t set) {
  int sig = 0;
  for (;;) {
    if (::sigwait(&set, &sig) != 0) continue;
    if (sig != EndSignal()) break;
    endSeen.release();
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
  sigaddset(&set, EndSignal());
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(TakeSignals, set).detach();
  signalsTaken = true;
}

int EndAfterSignals(int status) {
  if (!signalsTaken) return status;
  ::kill(::getpid(), EndSignal());
  endSeen.acquire();
  return status;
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
