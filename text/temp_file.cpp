#include "text/temp_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text/io_layer.h"

namespace {

// Kept in static storage so the SIGINT handler can remove the file.
char temporaryPath[PATH_MAX + 32];
volatile sig_atomic_t temporaryExists = 0;

// Blocks the signals that remove the temporary file while the file and
// the record of it disagree.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    sigprocmask(SIG_BLOCK, &blocked, &saved_);
  }
  ~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;
};

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info;
    if (ioBackend.lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    char target[PATH_MAX];
    ssize_t length = ioBackend.readlink(current.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) break;
    std::string next(target, static_cast<std::size_t>(length));
    current = next.front() == '/' ? next : DirectoryPart(current) + next;
  }
  return current;
}

int CreateTemporaryBase(const std::string& target) {
  InterruptsBlocked blocked;
  for (unsigned attempt = 0;; ++attempt) {
    // A short name of its own: one made from the target's name could pass
    // the file system's limit on a name where the target itself does not.
    std::snprintf(temporaryPath, sizeof temporaryPath, "%s.kbc-%ld-%u.tmp", DirectoryPart(target).c_str(),
                  static_cast<long>(getpid()), attempt);
    FailIfInjected(IoOperation::CreateBase, temporaryPath);
    int fd = ioBackend.open(temporaryPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporaryExists = 1;
      return fd;
    }
    if (errno != EEXIST || attempt >= 100) FailIo(IoOperation::CreateBase, errno, temporaryPath);
  }
}

void CommitTemporaryBase(const std::string& target) {
  InterruptsBlocked blocked;
  FailIfInjected(IoOperation::RenameBase, target.c_str());
  if (ioBackend.rename(temporaryPath, target.c_str()) != 0) {
    FailIo(IoOperation::RenameBase, errno, target.c_str());
  }
  temporaryExists = 0;
}

void RemoveTemporaryBase() {
  if (temporaryExists) {
    ioBackend.unlink(temporaryPath);
    temporaryExists = 0;
  }
}
