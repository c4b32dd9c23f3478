// libFuzzer harness: compiles arbitrary bytes as a knowledge-base source,
// through RunCompiler exactly as the program does, but in memory. The I/O
// layer's backend serves the source from the input, in pieces of varying
// size so that lines and line ends fall across reads; it swallows the
// console and the compiled base; links, renames and removals of files do
// nothing, and only the new, unnamed base can be looked up. No file is touched, and the signal handlers of the program
// are not installed.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/run.h"
#include "system/posix/backend.h"

namespace {

constexpr int kSourceFd = 100;
constexpr int kBaseFd = 101;

const std::uint8_t* sourceBytes = nullptr;
std::size_t sourceSize = 0;
std::size_t sourceOffset = 0;
std::size_t readCount = 0;

constexpr int kDirectoryFd = 102;

// The source is served from the input; the base's directory opens, no
// file is under the base's name, and the new base is made unnamed.
int MemoryOpen(IoOperation operation, int, const char*, int flags, mode_t) {
  if (operation == IoOperation::OpenSource) {
    sourceOffset = 0;
    readCount = 0;
    return kSourceFd;
  }
  if ((flags & O_DIRECTORY) != 0 && (flags & O_TMPFILE) != O_TMPFILE) return kDirectoryFd;
  if ((flags & O_TMPFILE) == O_TMPFILE) return kBaseFd;
  errno = ENOENT;
  return -1;
}

ssize_t MemoryRead(IoOperation, int fd, void* buffer, std::size_t size) {
  if (fd != kSourceFd) return 0;  // standard input is empty
  constexpr std::size_t kPieces[] = {1, 2, 3, 5, 8, 13, 254, 255, 256, 4096, 1 << 17};
  std::size_t piece = kPieces[readCount++ % std::size(kPieces)];
  std::size_t length = std::min({size, piece, sourceSize - sourceOffset});
  if (length > 0) std::memcpy(buffer, sourceBytes + sourceOffset, length);
  sourceOffset += length;
  return static_cast<ssize_t>(length);
}

ssize_t MemoryWrite(IoOperation, int, const void*, std::size_t size) { return static_cast<ssize_t>(size); }
ssize_t MemoryWritev(IoOperation, int, const struct iovec* pieces, int count) {
  ssize_t size = 0;
  for (int i = 0; i < count; ++i) size += static_cast<ssize_t>(pieces[i].iov_len);
  return size;
}
int MemoryClose(IoOperation, int) { return 0; }
int Succeed(IoOperation, int, const char*, int, const char*, int) { return 0; }
int SucceedRename(IoOperation, int, const char*, int, const char*) { return 0; }
int SucceedUnlink(IoOperation, int, const char*, int) { return 0; }
int SucceedTruncate(IoOperation, int, off_t) { return 0; }
int SucceedChown(IoOperation, int, uid_t, gid_t) { return 0; }
int SucceedChmod(IoOperation, int, mode_t) { return 0; }
int SucceedPoll(IoOperation, struct pollfd*, nfds_t, int) { return 1; }

int MemoryFstat(IoOperation, int, struct stat* info) {
  *info = {};
  info->st_mode = S_IFREG | 0644;
  info->st_dev = 1;
  info->st_ino = 1;
  info->st_nlink = 1;
  return 0;
}

// Only the unnamed base can be looked up (to be linked in, through the
// path that follows the descriptor); no other file exists, so the base
// never names its source.
int MemoryFstatat(IoOperation operation, int, const char*, struct stat* info, int flags) {
  if ((flags & AT_SYMLINK_NOFOLLOW) == 0) return MemoryFstat(operation, kBaseFd, info);
  errno = ENOENT;
  return -1;
}
int MemoryIsatty(int) { return 0; }
// A directory without attributes, files without extended attributes or
// inode flags; locks, reservations and flushes succeed.
int MemoryStatx(IoOperation, int, const char*, int, unsigned, struct statx* info) {
  *info = {};
  return 0;
}
ssize_t NoAttributes(IoOperation, int, char*, std::size_t) { return 0; }
ssize_t NoAttribute(IoOperation, int, const char*, void*, std::size_t) {
  errno = ENODATA;
  return -1;
}
int SucceedSetAttribute(IoOperation, int, const char*, const void*, std::size_t, int) { return 0; }
int SucceedRemoveAttribute(IoOperation, int, const char*) { return 0; }
int NoFlags(IoOperation, int, unsigned long, int* flags) {
  *flags = 0;
  return 0;
}
int SucceedLock(IoOperation, int, int) { return 0; }
int SucceedAllocate(IoOperation, int, int, off_t, off_t) { return 0; }
int SucceedSync(IoOperation, int) { return 0; }

const IoBackend kMemoryBackend = {
    .openat = MemoryOpen,
    .read = MemoryRead,
    .write = MemoryWrite,
    .writev = MemoryWritev,
    .close = MemoryClose,
    .fstat = MemoryFstat,
    .fstatat = MemoryFstatat,
    .linkat = Succeed,
    .renameat = SucceedRename,
    .unlinkat = SucceedUnlink,
    .ftruncate = SucceedTruncate,
    .fchown = SucceedChown,
    .fchmod = SucceedChmod,
    .poll = SucceedPoll,
    .isatty = MemoryIsatty,
    .statx = MemoryStatx,
    .flistxattr = NoAttributes,
    .fgetxattr = NoAttribute,
    .fsetxattr = SucceedSetAttribute,
    .fremovexattr = SucceedRemoveAttribute,
    .inodeFlags = NoFlags,
    .flock = SucceedLock,
    .fallocate = SucceedAllocate,
    .fdatasync = SucceedSync,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ioBackend = kMemoryBackend;
  sourceBytes = data;
  sourceSize = size;
  const char* argv[] = {"kbc", "kb.txt", nullptr};
  // One record for every input, its base and state made fresh each time
  // (the run sets the rest itself).
  static CompilerRun run;
  run.base = KnowledgeBase{};
  run.state = CompileState{};
  RunCompiler(run, 2, argv);
  return 0;
}
