#include "driver/process_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "output/temporary_base.h"

void ReserveStandardDescriptors() {
  // Each closed one is taken by /dev/null opened the other way round, so
  // a console operation on it still fails with EBADF.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int standIn = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      ::close(standIn);
    }
  }
}

namespace {

// The signals whose default action ends the process. Those of faults are
// among them: a crash, too, takes its temporary file along.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGQUIT, SIGTERM, SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGSYS,  SIGTRAP, SIGABRT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void OnInterrupt(int) {
  RemoveTemporaryBase();
  _exit(255);
}

// The disposition was reset on entry, so the signal raised again ends the
// run as it would have, and the parent sees what ended it.
void OnEndingSignal(int signal) {
  RemoveTemporaryBase();
  raise(signal);
}

// Handles `signal` unless it is ignored or another handler already has it
// (a sanitizer's, say).
void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  HandleUnlessIgnored(SIGINT, OnInterrupt);
  for (int ending : kEndingSignals) HandleUnlessIgnored(ending, OnEndingSignal);
#ifdef SIGRTMIN
  // Real-time signals end the process too; those the C library keeps for
  // itself refuse a handler, which is fine.
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) HandleUnlessIgnored(realTime, OnEndingSignal);
#endif
}
