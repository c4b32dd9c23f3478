/*
 * Carries file and console calls to the operating system and turns a failure into a numbered
 * report that ends the process. Calls go through the table ioBackend, all but isatty with the
 * operation they serve, and that operation also selects the location printed if they fail. Reads
 * and console writes first retry interrupted calls and wait on descriptors that would block. What
 * still fails is either handed back to the caller or given to FailIo, which writes the report,
 * calls the optional note and exits with the error number.
 */
#include "system/io_layer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

// InfoFor uses the enumerator's value as the index into this table, so the rows must stand in the
// order of IoOperation's values. A row out of place would print another operation's location.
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
    {IoOperation::CopyAttributes, 0x2B60, "copy compiled base attributes"},
    {IoOperation::LockBase, 0x2B74, "lock compiled base"},
    {IoOperation::FlushBase, 0x2B88, "flush compiled base"},
    {IoOperation::ReserveStandard, 0x0C4C, "reserve standard descriptor"},
};
const std::size_t kIoOperationCount = std::size(kIoOperations);

const IoOperationInfo& InfoFor(IoOperation operation) {
  return kIoOperations[static_cast<std::size_t>(operation)];
}

namespace {

// These wrappers drop the operation, pass the other arguments on and return the system's result
// with errno as it was set. Retries, waits and short counts are left to the code that calls
// through ioBackend.
int PosixOpenat(IoOperation, int directory, const char* path, int flags, mode_t mode) {
  return ::openat(directory, path, flags, mode);
}
ssize_t PosixRead(IoOperation, int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t PosixWrite(IoOperation, int fd, const void* buffer, std::size_t size) {
  return ::write(fd, buffer, size);
}
int PosixClose(IoOperation, int fd) { return ::close(fd); }
int PosixFstat(IoOperation, int fd, struct stat* info) { return ::fstat(fd, info); }
int PosixFstatat(IoOperation, int directory, const char* path, struct stat* info, int flags) {
  return ::fstatat(directory, path, info, flags);
}
int PosixLinkat(IoOperation, int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  return ::linkat(fromDirectory, from, toDirectory, to, flags);
}
int PosixRenameat(IoOperation, int fromDirectory, const char* from, int toDirectory, const char* to) {
  return ::renameat(fromDirectory, from, toDirectory, to);
}
int PosixUnlinkat(IoOperation, int directory, const char* path, int flags) {
  return ::unlinkat(directory, path, flags);
}
int PosixFtruncate(IoOperation, int fd, off_t length) { return ::ftruncate(fd, length); }
int PosixFchown(IoOperation, int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int PosixFchmod(IoOperation, int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixPoll(IoOperation, struct pollfd* fds, nfds_t count, int timeout) { return ::poll(fds, count, timeout); }
int PosixStatx(IoOperation, int directory, const char* path, int flags, unsigned mask, struct statx* info) {
  return ::statx(directory, path, flags, mask, info);
}
ssize_t PosixFlistxattr(IoOperation, int fd, char* names, std::size_t size) {
  return ::flistxattr(fd, names, size);
}
ssize_t PosixFgetxattr(IoOperation, int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int PosixFsetxattr(IoOperation, int fd, const char* name, const void* value, std::size_t size, int flags) {
  return ::fsetxattr(fd, name, value, size, flags);
}
int PosixFremovexattr(IoOperation, int fd, const char* name) { return ::fremovexattr(fd, name); }
int PosixInodeFlags(IoOperation, int fd, unsigned long request, int* flags) { return ::ioctl(fd, request, flags); }
int PosixFlock(IoOperation, int fd, int how) { return ::flock(fd, how); }
int PosixFallocate(IoOperation, int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}
int PosixFdatasync(IoOperation, int fd) { return ::fdatasync(fd); }

}  // namespace

// The initialisers are matched to IoBackend's members by position, so this order must follow the
// struct's. Since isatty takes no operation, the system's function stands here without a wrapper.
const IoBackend kPosixBackend = {
    PosixOpenat,      PosixRead,        PosixWrite,        PosixClose,     PosixFstat,
    PosixFstatat,     PosixLinkat,      PosixRenameat,     PosixUnlinkat,  PosixFtruncate,
    PosixFchown,      PosixFchmod,      PosixPoll,         ::isatty,       PosixStatx,
    PosixFlistxattr,  PosixFgetxattr,   PosixFsetxattr,    PosixFremovexattr, PosixInodeFlags,
    PosixFlock,       PosixFallocate,   PosixFdatasync,
};
// A modifiable copy of the table: replacing an entry redirects the calls made through it, while
// kPosixBackend keeps the originals.
IoBackend ioBackend = kPosixBackend;
// FailIo calls this after its report line and before the exit; null means no note.
void (*ioFailureNote)(IoOperation operation, int error) = nullptr;

namespace {

// True when a directory named on the path does not exist, which turns a
// "file not found" into a "path not found".
bool DirectoryOnPathMissing(IoOperation operation, const char* path) {
  std::string_view name(path);
  std::size_t slash = name.rfind('/');
  // A bare name has no directory to check, and for "/kb.txt" the directory is the root, which
  // exists.
  if (slash == std::string_view::npos || slash == 0) return false;
  std::string directory(name.substr(0, slash));
  struct stat info;
  // With flags 0 symbolic links are followed, so a link to a directory counts as one. A stat that
  // fails for whatever reason counts as a missing directory.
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
      // For "data/kb.txt" the result is 3 when "data" is missing or no directory, and 2 when only
      // the file is absent. Without a path the two cannot be told apart, and 2 is returned.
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
    // Compiled only where the two codes differ, because equal case labels in one switch would not
    // compile.
    case ENOMEDIUM:
#endif
      return 152;
    default:
      return 162;
  }
}

// The text fills the buffer exactly: "Runtime error 162 at 0000:2B10." has 31 characters, and the
// terminating NUL is the 32nd. An error number above three digits or a location above four hex
// digits would make snprintf return more than was stored, and the view would reach past the
// buffer.
std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]) {
  int length = std::snprintf(buffer, sizeof buffer, "Runtime error %03d at 0000:%04X.",
                             errorNumber, static_cast<unsigned>(InfoFor(operation).location));
  return {buffer, static_cast<std::size_t>(length)};
}

// Ends the process, so code after a call to it can rely on the operation having succeeded. The
// report is written with the Try functions because WriteToConsole would come back here on a failed
// write and recurse.
void FailIo(IoOperation operation, int error, const char* path) {
  int errorNumber = ErrorNumberFor(operation, error, path);
  char report[32];
  std::string_view text = FormatRuntimeError(errorNumber, operation, report);
  // Two bytes beyond the report's room take the CR LF; text.copy adds no NUL, and none is needed
  // since the length is passed along.
  char line[sizeof report + 2];
  text.copy(line, text.size());
  line[text.size()] = '\r';
  line[text.size() + 1] = '\n';
  // The report line belongs to the console's messages; where standard
  // output cannot take it (a full device), standard error shows it.
  if (!TryWriteToConsole(IoOperation::WriteMessage, {line, text.size() + 2})) {
    TryWriteToStandardError({line, text.size() + 2});
  }
  if (ioFailureNote != nullptr) ioFailureNote(operation, error);
  // _exit runs no atexit handlers or static destructors and flushes no stdio buffers. The numbers
  // from ErrorNumberFor are at most 162, so they fit the eight bits of an exit status.
  _exit(errorNumber);
}

// Returns an open descriptor that the caller must close, with info filled from that descriptor
// rather than from the name, so both describe the same file. O_NOCTTY keeps a terminal given as
// the source from becoming the controlling one. The directory check is needed because a read-only
// open of a directory succeeds.
int OpenForReading(const char* path, struct stat& info) {
  int fd = ioBackend.openat(IoOperation::OpenSource, AT_FDCWD, path, O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) FailIo(IoOperation::OpenSource, errno, path);
  if (ioBackend.fstat(IoOperation::OpenSource, fd, &info) != 0) FailIo(IoOperation::OpenSource, errno, path);
  // Reading a directory is refused the way DOS refused it: access denied.
  if (S_ISDIR(info.st_mode)) FailIo(IoOperation::OpenSource, EISDIR, path);
  return fd;
}

void IdentifyFile(IoOperation operation, int fd, struct stat& info) {
  if (ioBackend.fstat(operation, fd, &info) != 0) FailIo(operation, errno);
}

namespace {

// Waits until a non-blocking descriptor has bytes to read, or its end
// (a writer that set O_NONBLOCK on a shared pipe, or one not there yet).
bool AwaitInput(IoOperation operation, int fd) {
  // The timeout of -1 waits without limit. A hangup also ends the wait, and the read that follows
  // then finds the end or the error. On false, errno holds poll's failure.
  pollfd input = {fd, POLLIN, 0};
  for (;;) {
    if (ioBackend.poll(operation, &input, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// Returns as soon as one read succeeds, possibly with fewer bytes than asked; 0 is the end of
// input. On -1, errno comes from the read, or from poll if the wait failed.
ssize_t TryReadSome(IoOperation operation, int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ioBackend.read(operation, fd, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && AwaitInput(operation, fd)) continue;
    return -1;
  }
}

// As TryReadSome, but a failure ends the process, so the count is never negative and 0 means the
// end of input.
std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size) {
  ssize_t got = TryReadSome(operation, fd, buffer, size);
  if (got < 0) FailIo(operation, errno);
  return static_cast<std::size_t>(got);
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
// stopped it.
int WriteAllToConsole(IoOperation operation, std::string_view bytes, int fd = STDOUT_FILENO) {
  // A write may take only part: if 60 of 100 bytes go out, the next round starts at the 61st with
  // 40 left. Empty input makes no call and returns 0.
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
  }
  return 0;
}

}  // namespace

// Bytes accepted before the failure stay written; the report from FailIo follows them.
void WriteToConsole(IoOperation operation, std::string_view bytes) {
  if (int error = WriteAllToConsole(operation, bytes)) FailIo(operation, error);
}

bool TryWriteToConsole(IoOperation operation, std::string_view bytes) {
  return WriteAllToConsole(operation, bytes) == 0;
}

// The result is dropped on purpose: a closed or full standard error must not end the run, nor
// bring FailIo back into itself.
void TryWriteToStandardError(std::string_view bytes) {
  WriteAllToConsole(IoOperation::WriteMessage, bytes, STDERR_FILENO);
}

// Returns 0 or an errno and leaves the reaction to the caller. Unlike the console's loop it does
// not continue after a short count: that is returned as ENOSPC, which ErrorNumberFor turns into
// 101. Only an interrupted call that wrote nothing is repeated.
int WriteWhole(IoOperation operation, int fd, std::string_view bytes) {
  ssize_t written;
  do {
    written = ioBackend.write(operation, fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return errno;
  return static_cast<std::size_t>(written) == bytes.size() ? 0 : ENOSPC;
}

void CloseFile(IoOperation operation, int fd) {
  // After a failed close the descriptor is gone either way (POSIX leaves it
  // unspecified, Linux always releases it), so it is never retried.
  if (ioBackend.close(operation, fd) != 0 && errno != EINTR) FailIo(operation, errno);
}

bool IsTerminal(int fd) { return ioBackend.isatty(fd) == 1; }
