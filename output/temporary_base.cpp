#include "output/temporary_base.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/io_layer.h"

namespace {

constexpr unsigned kAttempts = 100;  // names tried before giving up

// Kept in static storage for the signal handlers.
int temporaryDirectory = -1;
char temporaryName[48];
volatile sig_atomic_t temporaryNamed = 0;

// Holds off every catchable signal while the temporary file's name and the
// record of it change together. Only around calls that never wait.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// A short name of its own: one made from the base's name could pass the
// file system's limit on a name where the base's own does not.
void FormatTemporaryName(unsigned attempt) {
  std::snprintf(temporaryName, sizeof temporaryName, ".kbc-%ld-%u.tmp", static_cast<long>(getpid()), attempt);
}

// The signals whose default action ends the process. Those of faults are
// among them: a crash, too, takes its temporary file along.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM,
    SIGPROF, SIGSYS, SIGTRAP, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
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

// The disposition was reset on entry, so the signal raised again ends the
// run as it would have, and the parent sees what ended it.
void OnEndingSignal(int signal) {
  RemoveTemporaryBase();
  raise(signal);
}

// Only a named temporary file needs them: an unnamed one vanishes with the
// process, and it is named only while signals are held. A run that never
// names one is spared some fifty system calls.
void RemoveOnEndingSignals() {
  static bool armed = false;
  if (armed) return;
  armed = true;
  for (int ending : kEndingSignals) HandleUnlessIgnored(ending, OnEndingSignal);
#ifdef SIGRTMIN
  // Real-time signals end the process too; those the C library keeps for
  // itself refuse a handler, which is fine.
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) HandleUnlessIgnored(realTime, OnEndingSignal);
#endif
}

// Tries names until `make` makes one that did not exist; records it.
template <typename Make>
int MakeTemporaryName(int directory, Make make) {
  SignalsHeld held;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    FormatTemporaryName(attempt);
    if (make()) {
      temporaryDirectory = directory;
      temporaryNamed = 1;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

void DescriptorPath(int fd, char (&path)[32]) { std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd); }

int NameTemporaryBase(int directory, int fd) {
  char path[32];
  DescriptorPath(fd, path);
  return MakeTemporaryName(directory, [&] {
    return ioBackend.linkat(IoOperation::RenameBase, AT_FDCWD, path, directory, temporaryName,
                            AT_SYMLINK_FOLLOW) == 0;
  });
}

int CreateTemporaryBase(int directory, int& fd) {
  RemoveOnEndingSignals();
  return MakeTemporaryName(directory, [&] {
    fd = ioBackend.openat(IoOperation::CreateBase, directory, temporaryName,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    return fd >= 0;
  });
}

int RenameTemporaryBase(const char* entry) {
  SignalsHeld held;
  if (ioBackend.renameat(IoOperation::RenameBase, temporaryDirectory, temporaryName, temporaryDirectory, entry) ==
      0) {
    temporaryNamed = 0;
    return 0;
  }
  int error = errno;
  RemoveTemporaryBase();
  return error;
}

void RemoveTemporaryBase() {
  if (!temporaryNamed) return;
  temporaryNamed = 0;
  ioBackend.unlinkat(IoOperation::RenameBase, temporaryDirectory, temporaryName, 0);
}

void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(signal, &action, nullptr);
}
