#include "system/io_layer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/posix/backend.h"

namespace {

// True when a directory named on the path does not exist, which turns a
// "file not found" into a "path not found".
bool DirectoryOnPathMissing(IoOperation operation, const char* path) {
  std::string_view name(path);
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return false;
  std::string directory(name.substr(0, slash));
  struct stat info;
  return ioBackend.fstatat(operation, AT_FDCWD, directory.c_str(), &info, 0) != 0 ||
         !S_ISDIR(info.st_mode);
}

// The errors of a system without removable media have no such code.
#ifndef ENOMEDIUM
#define ENOMEDIUM ENODEV
#endif

}  // namespace

int ErrorNumberFor(IoOperation operation, int error, const char* path) {
  switch (error) {
    case ENOENT:
      return path != nullptr && DirectoryOnPathMissing(operation, path) ? 3 : 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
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
#if ENOMEDIUM != ENODEV
    case ENOMEDIUM:
#endif
      return 152;
    default:
      return 162;
  }
}

void FailIo(IoOperation operation, int error, const char* path) {
  int errorNumber = ErrorNumberFor(operation, error, path);
  WriteRuntimeErrorReport(errorNumber, operation);
  if (ioFailureNote.write != nullptr) ioFailureNote.write(ioFailureNote.context, operation, std::strerror(error));
  _exit(errorNumber);
}

int OpenForReading(IoOperation operation, const char* path, FileIdentity& identity) {
  struct stat info;
  int fd = ioBackend.openat(operation, AT_FDCWD, path, O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) FailIo(operation, errno, path);
  if (ioBackend.fstat(operation, fd, &info) != 0) FailIo(operation, errno, path);
  // Reading a directory is refused the way DOS refused it: access denied.
  if (S_ISDIR(info.st_mode)) FailIo(operation, EISDIR, path);
  identity = IdentityOf(info);
  return fd;
}

void IdentifyFile(IoOperation operation, int fd, FileIdentity& identity) {
  struct stat info;
  if (ioBackend.fstat(operation, fd, &info) != 0) FailIo(operation, errno);
  identity = IdentityOf(info);
}

namespace {

// Waits until a non-blocking descriptor has bytes to read, or its end
// (a writer that set O_NONBLOCK on a shared pipe, or one not there yet).
bool AwaitInput(IoOperation operation, int fd) {
  pollfd input = {fd, POLLIN, 0};
  for (;;) {
    if (ioBackend.poll(operation, &input, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool TryReadSome(IoOperation operation, int fd, char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    ssize_t read = ioBackend.read(operation, fd, buffer, size);
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return true;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && AwaitInput(operation, fd)) continue;
    return false;
  }
}

std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size) {
  std::size_t got = 0;
  if (!TryReadSome(operation, fd, buffer, size, got)) FailIo(operation, errno);
  return got;
}

namespace {

// Waits until a non-blocking console descriptor takes bytes again.
int AwaitConsole(IoOperation operation, int fd) {
  pollfd console = {fd, POLLOUT, 0};
  for (;;) {
    if (ioBackend.poll(operation, &console, 1, -1) >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// Writes every byte to standard output (or error): 0, or the errno that
// stopped it, with `taken` telling how many went out before.
int WriteAllCounting(IoOperation operation, std::string_view bytes, int fd, std::size_t& taken) {
  taken = 0;
  while (!bytes.empty()) {
    ssize_t written = ioBackend.write(operation, fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (int error = AwaitConsole(operation, fd)) return error;
      continue;
    }
    if (written < 0) return errno;
    if (written == 0) return EIO;  // no progress would loop for ever
    bytes.remove_prefix(static_cast<std::size_t>(written));
    taken += static_cast<std::size_t>(written);
  }
  return 0;
}

int WriteAllToConsole(IoOperation operation, std::string_view bytes, int fd = STDOUT_FILENO) {
  std::size_t taken = 0;
  return WriteAllCounting(operation, bytes, fd, taken);
}

}  // namespace

void WriteToConsole(IoOperation operation, std::string_view bytes) {
  if (int error = WriteAllToConsole(operation, bytes)) FailIo(operation, error);
}

bool TryWriteToConsole(IoOperation operation, std::string_view bytes) {
  return WriteAllToConsole(operation, bytes) == 0;
}

void WriteToConsoleCounted(IoOperation operation, std::string_view bytes,
                           void (*beforeFailing)(std::size_t written)) {
  std::size_t written = 0;
  if (int error = WriteAllCounting(operation, bytes, STDOUT_FILENO, written)) {
    beforeFailing(written);
    FailIo(operation, error);
  }
}

void TryWriteToStandardError(std::string_view bytes) {
  WriteAllToConsole(IoOperation::WriteMessage, bytes, STDERR_FILENO);
}

// A question whose failure fails nothing (the streams are then taken for
// two), asked of the system itself as ReserveStandardDescriptors asks of
// the standard descriptors: no operation of the table stands for it.
bool ConsoleStreamsShareAFile() {
  struct stat output;
  struct stat error;
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
         IdentityOf(output) == IdentityOf(error);
}

namespace {

// The pieces one call is given at most: within the system's limit, and
// more than the 402 of a compiled base of 200 statements, its texts
// pieces of their own, so that a base is one call. Two calls of 256 took
// the largest base 13 microseconds longer than one, though the vectors of
// 512 touch two more pages of the stack.
constexpr std::size_t kPiecesPerCall = 512;
static_assert(kPiecesPerCall <= IOV_MAX);

}  // namespace

int WriteWhole(IoOperation operation, int fd, FilePieces pieces) {
  do {
    iovec vectors[kPiecesPerCall];
    std::size_t count = std::min(pieces.size(), kPiecesPerCall);
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
      vectors[i] = {const_cast<char*>(pieces[i].data()), pieces[i].size()};
      size += pieces[i].size();
    }
    ssize_t written;
    do {
      written = ioBackend.writev(operation, fd, vectors, static_cast<int>(count));
    } while (written < 0 && errno == EINTR);
    if (written < 0) return errno;
    if (static_cast<std::size_t>(written) != size) return ENOSPC;
    pieces = pieces.subspan(count);
  } while (!pieces.empty());
  return 0;
}

void CloseFile(IoOperation operation, int fd) {
  // After a failed close the descriptor is gone either way (POSIX leaves it
  // unspecified, Linux always releases it), so it is never retried.
  if (ioBackend.close(operation, fd) != 0 && errno != EINTR) FailIo(operation, errno);
}

bool IsTerminal(int fd) { return ioBackend.isatty(fd) == 1; }

bool InputWaiting(IoOperation operation, int fd, std::uint32_t waitMicroseconds) {
  pollfd input = {fd, POLLIN, 0};
  timespec wait = {static_cast<time_t>(waitMicroseconds / 1000000), static_cast<long>(waitMicroseconds % 1000000) * 1000};
  // Interrupted, it says no: the caller then goes on as if nothing came.
  return ioBackend.ppoll(operation, &input, 1, &wait) > 0;
}
