#include "system/process_setup.h"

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

void OnInterrupt(int) {
  RemoveTemporaryBase();
  _exit(255);
}

}  // namespace

void InstallSignalHandlers() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  HandleUnlessIgnored(SIGINT, OnInterrupt);
}
