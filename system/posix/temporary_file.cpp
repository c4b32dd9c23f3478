#include "system/posix/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/posix/backend.h"
#include "system/posix/signals.h"

namespace {

constexpr unsigned kNamesTried = 100;  // temporary names tried before giving up

// Global on purpose: a signal handler reaches nothing but static storage,
// and may only read what a signal cannot find half written (the name is
// made and recorded with every signal held, and the flag is a
// sig_atomic_t), so the record of the name cannot be passed as a run's
// state.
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

// A short name of its own: one made from the file's name could pass the
// file system's limit on a name where the file's own does not.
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
  RemoveTemporaryFile();
  raise(signal);
}

// Only a temporary file that has a name while the run may wait (one made
// named, where the file system has no unnamed files: it is written and
// flushed under that name) needs them: an unnamed one vanishes with the
// process, and one named only for its rename never meets a signal (see
// RenameUnnamedOver). They are armed before the name is made, because a
// signal held while it is made arrives as soon as it is made. A run that
// never makes one is spared a hundred system calls.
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

// Tries names until `make` makes one that did not exist (returning 0, or
// the errno); records it. With every signal held, by the caller.
template <typename Make>
int MakeTemporaryName(int directory, Make make) {
  for (unsigned attempt = 0; attempt < kNamesTried; ++attempt) {
    FormatTemporaryName(attempt);
    int error = make();
    if (error == 0) {
      temporaryDirectory = directory;
      temporaryNamed = 1;
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

void DescriptorPath(int fd, char (&path)[32]) { std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd); }

// 0 when the path reaches the very file, kUnnamedUnreachable when it
// reaches another or none, or the errno of the descriptor's own fstat.
int CheckPath(IoOperation operation, int fd, const char* path) {
  struct stat file;
  if (ioBackend.fstat(operation, fd, &file) != 0) return errno;
  struct stat reached;
  if (ioBackend.fstatat(operation, AT_FDCWD, path, &reached, 0) != 0) return kUnnamedUnreachable;
  return IdentityOf(reached) == IdentityOf(file) ? 0 : kUnnamedUnreachable;
}

}  // namespace

bool PathReachesFile(IoOperation operation, int fd) {
  char path[32];
  DescriptorPath(fd, path);
  return CheckPath(operation, fd, path) == 0;
}

int LinkUnnamed(int fd, bool byPath, int directory, const char* name) {
  if (!byPath) {
    // Without the privilege the kernel answers as if the file were gone.
    if (ioBackend.linkat(IoOperation::RenameBase, fd, "", directory, name, AT_EMPTY_PATH) == 0) return 0;
    return errno == ENOENT ? kUnnamedUnreachable : errno;
  }
  char path[32];
  DescriptorPath(fd, path);
  if (int error = CheckPath(IoOperation::RenameBase, fd, path)) return error;
  if (ioBackend.linkat(IoOperation::RenameBase, AT_FDCWD, path, directory, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

namespace {

// As RenameTemporaryFile, with every signal held by the caller.
int RenameHeldTemporaryFile(const char* entry) {
  if (ioBackend.renameat(IoOperation::RenameBase, temporaryDirectory, temporaryName, temporaryDirectory, entry) ==
      0) {
    temporaryNamed = 0;
    return 0;
  }
  int error = errno;
  RemoveTemporaryFile();
  return error;
}

// Whether a signal held now would end the run once let through: one of
// those that end the process, or the interrupt, not ignored. What the
// parent left ignored stays ignored, and a signal that only stops the
// process or is of no matter to it lets the rename go on.
bool EndingSignalPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  auto ends = [&](int signal) {
    struct sigaction current;
    return sigismember(&pending, signal) == 1 && sigaction(signal, nullptr, &current) == 0 &&
           current.sa_handler != SIG_IGN;
  };
  if (ends(SIGINT)) return true;
  for (int ending : kEndingSignals) {
    if (ends(ending)) return true;
  }
#ifdef SIGRTMIN
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) {
    if (ends(realTime)) return true;
  }
#endif
  return false;
}

}  // namespace

UnnamedRename RenameUnnamedOver(int directory, int fd, bool byPath, const char* entry, int& error) {
  SignalsHeld held;
  error = MakeTemporaryName(directory, [&] { return LinkUnnamed(fd, byPath, directory, temporaryName); });
  if (error == kUnnamedUnreachable) return UnnamedRename::Unreachable;
  if (error != 0) return UnnamedRename::NameFailed;
  // A failed close may mean lost bytes.
  if (ioBackend.close(IoOperation::CloseBase, fd) != 0 && errno != EINTR) {
    error = errno;
    RemoveTemporaryFile();
    return UnnamedRename::CloseFailed;
  }
  if (EndingSignalPending()) {
    RemoveTemporaryFile();
    return UnnamedRename::Interrupted;
  }
  error = RenameHeldTemporaryFile(entry);
  return error == 0 ? UnnamedRename::Done : UnnamedRename::RenameFailed;
}

int CreateTemporaryFile(int directory, int& fd) {
  RemoveOnEndingSignals();
  SignalsHeld held;
  return MakeTemporaryName(directory, [&] {
    fd = ioBackend.openat(IoOperation::CreateBase, directory, temporaryName,
                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kNewFileMode);
    return fd >= 0 ? 0 : errno;
  });
}

int RenameTemporaryFile(const char* entry) {
  SignalsHeld held;
  return RenameHeldTemporaryFile(entry);
}

void RemoveTemporaryFile() {
  if (!temporaryNamed) return;
  temporaryNamed = 0;
  ioBackend.unlinkat(IoOperation::RenameBase, temporaryDirectory, temporaryName, 0);
}

void FailRemovingTemporary(IoOperation operation, int error) {
  RemoveTemporaryFile();
  FailIo(operation, error);
}

