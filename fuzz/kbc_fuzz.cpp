// libFuzzer harness: compiles arbitrary bytes as a knowledge-base source,
// through RunCompiler exactly as the program does, but in memory. The I/O
// layer's backend serves the source from the input, in pieces of varying
// size so that lines and line ends fall across reads; it swallows the
// console and the compiled base; renames, removals and lookups of files
// do nothing. No file is touched, and the signal handlers of the program
// are not installed.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/driver.h"
#include "text/io_layer.h"

namespace {

constexpr int kSourceFd = 100;
constexpr int kBaseFd = 101;

const std::uint8_t* sourceBytes = nullptr;
std::size_t sourceSize = 0;
std::size_t sourceOffset = 0;
std::size_t readCount = 0;

int MemoryOpen(const char*, int flags, mode_t) {
  if ((flags & O_ACCMODE) != O_RDONLY) return kBaseFd;
  sourceOffset = 0;
  readCount = 0;
  return kSourceFd;
}

ssize_t MemoryRead(int fd, void* buffer, std::size_t size) {
  if (fd != kSourceFd) return 0;  // standard input is empty
  constexpr std::size_t kPieces[] = {1, 2, 3, 5, 8, 13, 254, 255, 256, 4096, 1 << 17};
  std::size_t piece = kPieces[readCount++ % std::size(kPieces)];
  std::size_t length = std::min({size, piece, sourceSize - sourceOffset});
  if (length > 0) std::memcpy(buffer, sourceBytes + sourceOffset, length);
  sourceOffset += length;
  return static_cast<ssize_t>(length);
}

ssize_t MemoryWrite(int, const void*, std::size_t size) { return static_cast<ssize_t>(size); }
int MemoryClose(int) { return 0; }
int MemoryRename(const char*, const char*) { return 0; }
int MemoryUnlink(const char*) { return 0; }

int MemoryFstat(int, struct stat* info) {
  *info = {};
  info->st_mode = S_IFREG | 0644;
  info->st_dev = 1;
  info->st_ino = 1;
  return 0;
}

// No other file exists: the base never names its source, links are none.
int MemoryStat(const char*, struct stat*) {
  errno = ENOENT;
  return -1;
}
ssize_t MemoryReadlink(const char*, char*, std::size_t) {
  errno = EINVAL;
  return -1;
}
int MemoryIsatty(int) { return 0; }

const IoBackend kMemoryBackend = {
    MemoryOpen,  MemoryRead,  MemoryWrite, MemoryClose,    MemoryRename, MemoryUnlink,
    MemoryFstat, MemoryStat,  MemoryStat,  MemoryReadlink, MemoryIsatty,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ioBackend = kMemoryBackend;
  sourceBytes = data;
  sourceSize = size;
  const char* argv[] = {"kbc", "kb.txt", nullptr};
  RunCompiler(2, argv);
  return 0;
}
