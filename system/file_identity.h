// Which file a name or a descriptor stands for, as the kernel tells it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

/// A file as the kernel knows it, whatever its names: the source, so that
/// the compiled base never replaces it, or the file a name reaches.
struct FileIdentity {
  dev_t device;
  ino_t inode;
};

/// The identity of the file that `info` describes.
inline FileIdentity IdentityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}
