#include "text/io_layer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/temp_file.h"

const IoOperationInfo kIoOperations[] = {
    {IoOperation::OpenSource, 0x1A10, "open source"},
    {IoOperation::ReadSource, 0x1A24, "read source line"},
    {IoOperation::CloseSource, 0x1A38, "close source"},
    {IoOperation::WritePrompt, 0x0C10, "write prompt"},
    {IoOperation::ReadAnswer, 0x0C24, "read answer"},
    {IoOperation::CreateBase, 0x2B10, "create compiled base"},
    {IoOperation::WriteBase, 0x2B24, "write compiled base"},
    {IoOperation::CloseBase, 0x2B38, "close compiled base"},
    {IoOperation::RenameBase, 0x2B4C, "rename compiled base"},
    {IoOperation::WriteMessage, 0x0C38, "write message"},
};
const std::size_t kIoOperationCount = std::size(kIoOperations);

const IoOperationInfo& InfoFor(IoOperation operation) {
  return kIoOperations[static_cast<std::size_t>(operation)];
}

namespace {

int PosixOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int PosixStat(const char* path, struct stat* info) { return ::stat(path, info); }
int PosixLstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int PosixFstat(int fd, struct stat* info) { return ::fstat(fd, info); }

}  // namespace

const IoBackend kPosixBackend = {
    PosixOpen, ::read, ::write, ::close, ::rename, ::unlink,
    PosixFstat, PosixStat, PosixLstat, ::readlink, ::isatty,
};
IoBackend ioBackend = kPosixBackend;
int (*ioFaultHook)(IoOperation operation) = nullptr;

namespace {

// True when a directory named on the path does not exist, which turns a
// "file not found" into a "path not found".
bool DirectoryOnPathMissing(const char* path) {
  std::string_view name(path);
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  std::string directory(name.substr(0, slash));
  struct stat info;
  return ioBackend.stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
}

}  // namespace

void FailIfInjected(IoOperation operation, const char* path) {
  if (ioFaultHook == nullptr) return;
  if (int fault = ioFaultHook(operation)) FailIo(operation, fault, path);
}

int ErrorNumberFor(int error, const char* path) {
  switch (error) {
    case ENOENT:
      return path != nullptr && DirectoryOnPathMissing(path) ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;
    default:
      return 162;
  }
}

std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]) {
  int length = std::snprintf(buffer, sizeof buffer, "Runtime error %03d at 0000:%04X.",
                             errorNumber, static_cast<unsigned>(InfoFor(operation).location));
  return {buffer, static_cast<std::size_t>(length)};
}

void FailIo(IoOperation operation, int error, const char* path) {
  RemoveTemporaryBase();
  int errorNumber = ErrorNumberFor(error, path);
  // Output still pending is written first, unless the console itself is
  // what failed: its pending output is then lost already.
  if (operation == IoOperation::WriteMessage || operation == IoOperation::WritePrompt) {
    DiscardConsole();
  } else {
    TryFlushConsole();
  }
  char buffer[32];
  TryWriteConsoleLineDirect(FormatRuntimeError(errorNumber, operation, buffer));
  _exit(errorNumber);
}

int OpenForReading(const char* path, struct stat& info) {
  FailIfInjected(IoOperation::OpenSource, path);
  int fd = ioBackend.open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) FailIo(IoOperation::OpenSource, errno, path);
  if (ioBackend.fstat(fd, &info) != 0) FailIo(IoOperation::OpenSource, errno, path);
  // Reading a directory is refused the way DOS refused it: access denied.
  if (S_ISDIR(info.st_mode)) FailIo(IoOperation::OpenSource, EISDIR, path);
  return fd;
}

std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size) {
  FailIfInjected(operation);
  for (;;) {
    ssize_t got = ioBackend.read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) FailIo(operation, errno);
  }
}

void WriteToConsole(IoOperation operation, const char* bytes, std::size_t size) {
  FailIfInjected(operation);
  while (size > 0) {
    ssize_t written = ioBackend.write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) FailIo(operation, errno);
    if (written == 0) FailIo(operation, EIO);  // no progress would loop for ever
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void WriteToFile(IoOperation operation, int fd, const char* bytes, std::size_t size) {
  FailIfInjected(operation);
  ssize_t written;
  do {
    written = ioBackend.write(fd, bytes, size);
  } while (written < 0 && errno == EINTR);
  if (written < 0) FailIo(operation, errno);
  if (static_cast<std::size_t>(written) != size) FailIo(operation, ENOSPC);
}

void CloseFile(IoOperation operation, int fd) {
  FailIfInjected(operation);
  // After a failed close the descriptor is gone either way (POSIX leaves it
  // unspecified, Linux always releases it), so it is never retried.
  if (ioBackend.close(fd) != 0 && errno != EINTR) FailIo(operation, errno);
}

bool IsTerminal(int fd) { return ioBackend.isatty(fd) == 1; }

void ReserveStandardDescriptors() {
  // Each closed one is taken by /dev/null opened the other way round, so
  // a console operation on it still fails with EBADF.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int standIn = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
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

// Killed or hung up: the temporary base goes, then the signal takes its
// ordinary course, so the parent still sees what ended the run.
void OnTermination(int signal) {
  RemoveTemporaryBase();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

void InstallSignalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTermination;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}
