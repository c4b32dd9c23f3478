// The inside of the POSIX implementation of the I/O layer: the system
// calls as a table of function pointers, and what its units share. Only
// system/ and the tests and fuzzers that play the operating system
// include it; the rest of the program sees the seam of system/*.h.
//
// Every call carries the `IoOperation` it serves, so a test can make any
// one operation fail with any errno, hold a step, or turn the file system
// under it; the fuzzer for kbc serves its source from memory the same way.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <string_view>

#include "system/file_identity.h"
#include "system/file_placement.h"
#include "system/io_layer.h"

/// The system calls the layer makes, each told which operation it serves.
/// They return what POSIX returns and set errno as POSIX does.
struct IoBackend {
  int (*openat)(IoOperation operation, int directory, const char* path, int flags, mode_t mode);
  ssize_t (*read)(IoOperation operation, int fd, void* buffer, std::size_t size);
  ssize_t (*write)(IoOperation operation, int fd, const void* buffer, std::size_t size);
  ssize_t (*writev)(IoOperation operation, int fd, const struct iovec* pieces, int count);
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
  int (*ppoll)(IoOperation operation, struct pollfd* fds, nfds_t count, const struct timespec* timeout);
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

/// The identity of the file that `info` describes.
inline FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

/// The error number reported (and used as exit status) for a failed
/// operation: the mapping of errno, where `path` (may be null) lets a
/// missing directory on the path be told from a missing file.
int ErrorNumberFor(IoOperation operation, int error, const char* path);

/// Writes the bytes of all pieces to a file, in one call for up to 512
/// pieces (any compiled base), each call retried only when interrupted.
/// Returns 0, or the errno of the failure; storing fewer bytes than asked
/// (a full disk, a file-size limit) is ENOSPC, which reports 101.
int WriteWhole(IoOperation operation, int fd, FilePieces pieces);

/// Ends the run through the failure report of `operation` for the errno
/// `error` (see system/io_layer.h). A caller that has named a temporary
/// file removes it first.
[[noreturn]] void FailIo(IoOperation operation, int error, const char* path = nullptr);
