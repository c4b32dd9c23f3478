#include "system/process_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "system/console.h"
#include "system/posix/backend.h"
#include "system/posix/signals.h"
#include "system/posix/temporary_file.h"

namespace {

// Takes the lowest free descriptor, which is `fd`, with something that
// refuses the way it is used: /dev/null opened the other way round, so a
// console operation on it still fails with EBADF, or, where there is no
// /dev/null (a minimal chroot), the root directory as a mere path, on
// which every read and write fails with EBADF. -1 with errno when neither
// opens.
int OpenStandIn(int fd) {
  int standIn = ioBackend.openat(IoOperation::ReserveStandard, AT_FDCWD, "/dev/null",
                                 (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY, 0);
  if (standIn >= 0) return standIn;
  return ioBackend.openat(IoOperation::ReserveStandard, AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0);
}

}  // namespace

void ReserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int standIn = OpenStandIn(fd);
    // Nothing is open yet that the failure could harm, and nothing will
    // be: the source or the base would take the free descriptor.
    if (standIn < 0) FailIo(IoOperation::ReserveStandard, errno);
    if (standIn != fd) {
      dup2(standIn, fd);
      ::close(standIn);
    }
  }
}

namespace {

// What it removes is kept in static storage (system/posix/temporary_file.cpp),
// the only state a signal handler can reach.
void OnInterrupt(int) {
  RemoveTemporaryFile();
  WritePendingConsoleLines();
  _exit(255);
}

}  // namespace

void InstallSignalHandlers() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  HandleUnlessIgnored(SIGINT, OnInterrupt);
}
