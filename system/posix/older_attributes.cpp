#include "system/posix/older_attributes.h"

#include <linux/fs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "system/posix/backend.h"
#include "system/posix/temporary_file.h"

namespace {

// The flags chattr may change. Append-only and immutable are left out: a
// file that has them was never opened for writing.
constexpr int kCarriedFlags = FS_FL_USER_MODIFIABLE & ~(FS_IMMUTABLE_FL | FS_APPEND_FL);

// The file system keeps no attributes or no flags of this kind at all.
bool NoneKept(int error) { return error == ENOTSUP || error == EOPNOTSUPP || error == ENOTTY || error == ENOSYS; }

// Reads all of an attribute's value, or the list of names (`name` null),
// growing the buffer while another process makes it longer. Returns 0,
// ENODATA for an attribute gone meanwhile, or the errno.
int ReadWhole(int fd, const char* name, std::string& bytes) {
  for (;;) {
    ssize_t size = name == nullptr ? ioBackend.flistxattr(IoOperation::CopyAttributes, fd, nullptr, 0)
                                   : ioBackend.fgetxattr(IoOperation::CopyAttributes, fd, name, nullptr, 0);
    if (size < 0) return errno;
    bytes.resize(static_cast<std::size_t>(size));
    // Asked for no bytes, the kernel would answer with a size, not ERANGE.
    if (size == 0) return 0;
    size = name == nullptr ? ioBackend.flistxattr(IoOperation::CopyAttributes, fd, bytes.data(), bytes.size())
                           : ioBackend.fgetxattr(IoOperation::CopyAttributes, fd, name, bytes.data(), bytes.size());
    if (size >= 0) {
      bytes.resize(static_cast<std::size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return errno;
  }
}

// The names of the file's extended attributes; none where the file
// system keeps none.
std::vector<std::string> AttributeNames(int fd) {
  std::string list;
  int error = ReadWhole(fd, nullptr, list);
  if (error != 0 && !NoneKept(error)) FailRemovingTemporary(IoOperation::CopyAttributes, error);
  std::vector<std::string> names;
  for (std::size_t start = 0, end; start < list.size(); start = end + 1) {
    end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& each : names) {
    if (each == name) return true;
  }
  return false;
}

// The new file ends with exactly the older one's attributes: those it got
// on its own (a default ACL of the directory, say) and the older lacks go,
// then each of the older's is set where its value differs.
bool TakeAttributes(int older, int fd) {
  std::vector<std::string> olderNames = AttributeNames(older);
  std::vector<std::string> newNames = AttributeNames(fd);
  for (const std::string& name : newNames) {
    if (Contains(olderNames, name)) continue;
    if (ioBackend.fremovexattr(IoOperation::CopyAttributes, fd, name.c_str()) != 0 && errno != ENODATA) {
      return false;
    }
  }
  for (const std::string& name : olderNames) {
    std::string value;
    int error = ReadWhole(older, name.c_str(), value);
    if (error == ENODATA) continue;
    if (error != 0) FailRemovingTemporary(IoOperation::CopyAttributes, error);
    std::string present;
    if (Contains(newNames, name) && ReadWhole(fd, name.c_str(), present) == 0 && present == value) continue;
    if (ioBackend.fsetxattr(IoOperation::CopyAttributes, fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  return true;
}

// The older file's chattr flags on the new one, confirmed by reading them
// back: a file system may drop a flag it does not keep without a word.
bool TakeFlags(int older, int fd) {
  int olderFlags = 0;
  if (ioBackend.inodeFlags(IoOperation::CopyAttributes, older, FS_IOC_GETFLAGS, &olderFlags) != 0) {
    if (NoneKept(errno) || errno == EINVAL) return true;
    FailRemovingTemporary(IoOperation::CopyAttributes, errno);
  }
  int flags = 0;
  if (ioBackend.inodeFlags(IoOperation::CopyAttributes, fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  if (((flags ^ olderFlags) & kCarriedFlags) == 0) return true;
  int wanted = (flags & ~kCarriedFlags) | (olderFlags & kCarriedFlags);
  if (ioBackend.inodeFlags(IoOperation::CopyAttributes, fd, FS_IOC_SETFLAGS, &wanted) != 0) return false;
  if (ioBackend.inodeFlags(IoOperation::CopyAttributes, fd, FS_IOC_GETFLAGS, &flags) != 0) return false;
  return ((flags ^ olderFlags) & kCarriedFlags) == 0;
}

}  // namespace

bool TakeWhatTheOlderHad(int older, const struct stat& olderInfo, int fd) {
  // Owner first (a change of owner clears the set-user-ID bit and file
  // capabilities), the mode last: it sets the ACL's mask to the group
  // bits, which on the older file are that mask already.
  if (ioBackend.fchown(IoOperation::CreateBase, fd, olderInfo.st_uid, olderInfo.st_gid) != 0) {
    if (errno == EPERM) return false;
    FailRemovingTemporary(IoOperation::CreateBase, errno);
  }
  if (!TakeAttributes(older, fd)) return false;
  if (ioBackend.fchmod(IoOperation::CreateBase, fd, olderInfo.st_mode & 07777) != 0) {
    if (errno == EPERM) return false;
    FailRemovingTemporary(IoOperation::CreateBase, errno);
  }
  return TakeFlags(older, fd);
}
