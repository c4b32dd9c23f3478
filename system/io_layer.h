// The one layer through which the compiler touches files and the console.
//
// Every system call names the `IoOperation` it serves, and each operation
// has one fixed code location that the failure report names, so a user
// (or a test) can tell from "Runtime error NNN at 0000:XXXX." which
// operation failed. The calls go through `ioBackend`, a table of function
// pointers that defaults to POSIX; tests and the fuzzer replace it, and
// because every call carries its operation, a test can make any one
// operation fail with any errno, or turn the file system under it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class IoOperation : std::uint8_t {
  OpenSource,
  ReadSource,
  CloseSource,
  WritePrompt,
  ReadAnswer,
  CreateBase,
  WriteBase,
  CloseBase,
  RenameBase,
  WriteMessage,
  CopyAttributes,
  LockBase,
  FlushBase,
  ReserveStandard,
};

struct IoOperationInfo {
  IoOperation operation;
  std::uint16_t location;  // second group of the reported code location
  const char* name;        // for tests and diagnostics
};

/// Every operation of the layer with its fixed code location.
extern const IoOperationInfo kIoOperations[];
extern const std::size_t kIoOperationCount;

const IoOperationInfo& InfoFor(IoOperation operation);

/// The system calls the layer makes, each told which operation it serves.
/// They return what POSIX returns and set errno as POSIX does.
struct IoBackend {
  int (*openat)(IoOperation operation, int directory, const char* path, int flags, mode_t mode);
  ssize_t (*read)(IoOperation operation, int fd, void* buffer, std::size_t size);
  ssize_t (*write)(IoOperation operation, int fd, const void* buffer, std::size_t size);
  int (*close)(IoOperation operation, int fd);
  int (*fstat)(IoOperation operation, int fd, struct stat* info);
  int (*fstatat)(IoOperation operation, int directory, const char* path, struct stat* info, int flags);
  int (*linkat)(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to,
                int flags);
  int (*renameat)(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to);
  int (*unlinkat)(IoOperation operation, int directory, const char* path, int flags);
  int (*ftruncate)(IoOperation operation, int fd, off_t length);
  int (*fchown)(IoOperation operation, int fd, uid_t owner, gid_t group);
  int (*fchmod)(IoOperation operation, int fd, mode_t mode);
  int (*poll)(IoOperation operation, struct pollfd* fds, nfds_t count, int timeout);
  int (*isatty)(int fd);
  int (*statx)(IoOperation operation, int directory, const char* path, int flags, unsigned mask,
               struct statx* info);
  ssize_t (*flistxattr)(IoOperation operation, int fd, char* names, std::size_t size);
  ssize_t (*fgetxattr)(IoOperation operation, int fd, const char* name, void* value, std::size_t size);
  int (*fsetxattr)(IoOperation operation, int fd, const char* name, const void* value, std::size_t size,
                   int flags);
  int (*fremovexattr)(IoOperation operation, int fd, const char* name);
  /// FS_IOC_GETFLAGS or FS_IOC_SETFLAGS, the inode flags in `flags`.
  int (*inodeFlags)(IoOperation operation, int fd, unsigned long request, int* flags);
  int (*flock)(IoOperation operation, int fd, int how);
  int (*fallocate)(IoOperation operation, int fd, int mode, off_t offset, off_t length);
  int (*fdatasync)(IoOperation operation, int fd);
};

extern IoBackend ioBackend;
extern const IoBackend kPosixBackend;

/// The error number reported (and used as exit status) for a failed
/// operation: the mapping of errno, where `path` (may be null) lets a
/// missing directory on the path be told from a missing file.
int ErrorNumberFor(IoOperation operation, int error, const char* path);

/// Formats "Runtime error NNN at 0000:XXXX." without the line end.
std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]);

/// Called by FailIo right after the failure report with the operation and
/// the errno of the failure, to tell on standard error which file it was
/// and why; none until a run sets one.
extern void (*ioFailureNote)(IoOperation operation, int error);

/// Ends the run: the runtime error line on the console (on standard error
/// when the console cannot take it) and the failure note, then exit with
/// the error number. Console lines are written
/// as they are made, so nothing is pending. A caller that has named a
/// temporary file removes it first.
[[noreturn]] void FailIo(IoOperation operation, int error, const char* path = nullptr);

// --- Operations. Each either succeeds or ends the run through FailIo. ---

/// Opens the source for reading; a directory is refused as access denied.
int OpenForReading(const char* path, struct stat& info);
/// The file behind an open descriptor, for its identity.
void IdentifyFile(IoOperation operation, int fd, struct stat& info);
/// Reads up to `size` bytes; 0 means the physical end. A non-blocking
/// descriptor with nothing to read yet is waited for.
std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size);
/// The same without ending the run: the count, or -1 with errno set.
ssize_t TryReadSome(IoOperation operation, int fd, char* buffer, std::size_t size);
/// Writes all bytes to standard output. A short write is retried, never an
/// error, and a non-blocking standard output is waited for.
void WriteToConsole(IoOperation operation, std::string_view bytes);
/// The same, for the failure report: true when every byte was written.
bool TryWriteToConsole(IoOperation operation, std::string_view bytes);
/// Writes all bytes to standard error, for a note; a failure is ignored.
void TryWriteToStandardError(std::string_view bytes);
/// Closes `fd`; a failure (a write the file system could not finish, say)
/// ends the run.
void CloseFile(IoOperation operation, int fd);
/// True when `fd` is a terminal, where a typed line ends at LF.
bool IsTerminal(int fd);

/// Writes all bytes to a file in one call, retried only when interrupted.
/// Returns 0, or the errno of the failure; storing fewer bytes than asked
/// (a full disk, a file-size limit) is ENOSPC, which reports 101.
int WriteWhole(IoOperation operation, int fd, std::string_view bytes);
