/*
 * Passes the I/O layer's calls on to the system, one thin wrapper for each, gathered in a constant
 * table. A wrapper drops the operation it is told, which matters only to a substitute, and returns
 * the result with errno as the system left it. Retrying after EINTR, handling short counts and
 * choosing the error to report are thus left to the callers, which have to read errno before their
 * next call. The layer calls through ioBackend, a writable copy of that table.
 */
#include "system/posix/backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The mode is passed on every call and has an effect only when the flags can create a file
// (O_CREAT or O_TMPFILE).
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
// Fails with EEXIST when the new name is taken, where renameat would replace the file.
// CommitUnnamed relies on this to notice a name made meanwhile.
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
// A change of owner can clear the set-user-ID and set-group-ID bits, so a mode that holds them has
// to be set afterwards.
int PosixFchown(IoOperation, int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int PosixFchmod(IoOperation, int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixPoll(IoOperation, struct pollfd* fds, nfds_t count, int timeout) { return ::poll(fds, count, timeout); }
// The null signal mask leaves the thread's mask as it is, so this differs from poll only in its
// finer timeout.
int PosixPpoll(IoOperation, struct pollfd* fds, nfds_t count, const struct timespec* timeout) {
  return ::ppoll(fds, count, timeout, nullptr);
}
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
// ioctl takes its last argument untyped, so the int pointer in this signature is what holds
// callers to the right type.
int PosixInodeFlags(IoOperation, int fd, unsigned long request, int* flags) { return ::ioctl(fd, request, flags); }
int PosixFlock(IoOperation, int fd, int how) { return ::flock(fd, how); }
// Takes a length above zero only, which is why ReserveRoom returns early for an empty file.
int PosixFallocate(IoOperation, int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}
int PosixFdatasync(IoOperation, int fd) { return ::fdatasync(fd); }
ssize_t PosixWritev(IoOperation, int fd, const struct iovec* pieces, int count) { return ::writev(fd, pieces, count); }

}  // namespace

// The initializers have to stand in the order of the fields of IoBackend, and a field left out
// would be a null pointer that fails only when called. isatty goes in directly, as its field takes
// no operation.
const IoBackend kPosixBackend = {
    .openat = PosixOpenat,
    .read = PosixRead,
    .write = PosixWrite,
    .writev = PosixWritev,
    .close = PosixClose,
    .fstat = PosixFstat,
    .fstatat = PosixFstatat,
    .linkat = PosixLinkat,
    .renameat = PosixRenameat,
    .unlinkat = PosixUnlinkat,
    .ftruncate = PosixFtruncate,
    .fchown = PosixFchown,
    .fchmod = PosixFchmod,
    .poll = PosixPoll,
    .ppoll = PosixPpoll,
    .isatty = ::isatty,
    .statx = PosixStatx,
    .flistxattr = PosixFlistxattr,
    .fgetxattr = PosixFgetxattr,
    .fsetxattr = PosixFsetxattr,
    .fremovexattr = PosixFremovexattr,
    .inodeFlags = PosixInodeFlags,
    .flock = PosixFlock,
    .fallocate = PosixFallocate,
    .fdatasync = PosixFdatasync,
};
// A copy, so one call can be replaced here while kPosixBackend keeps the real one to forward to or
// restore. It stands after the table it is copied from.
IoBackend ioBackend = kPosixBackend;
