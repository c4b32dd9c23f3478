// Which file a name or an open file stands for, as the operating system
// tells it.
#pragma once

#include <cstdint>

/// A file as the system knows it, whatever its names (on POSIX, its device
/// and inode): the source, so that the compiled base never replaces it,
/// or the file a name reaches.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}
