#include "output/base_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "output/temporary_base.h"
#include "system/io_layer.h"

namespace {

constexpr int kAttempts = 100;  // at opening a file that keeps changing

bool IsSameFile(const struct stat& info, const FileIdentity& file) {
  return info.st_dev == file.device && info.st_ino == file.inode;
}

// A directory keeps its entries from being replaced: the rename of a new
// file over the name is refused, and the base is written in place instead.
bool EntryCannotBeReplaced(int error) {
  return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

void CloseQuietly(int fd) {
  if (fd >= 0) ioBackend.close(IoOperation::CloseBase, fd);
}

// --- Opening. ---

// Holds the name's directory open, so that every later step works in the
// very directory the name was found in, and keeps the last component.
void OpenDirectory(const std::string& name, BaseFile& file) {
#ifdef O_PATH
  constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  std::size_t slash = name.rfind('/');
  std::string directory = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  file.entry = slash == std::string::npos ? name : name.substr(slash + 1);
  file.directory = ioBackend.openat(IoOperation::CreateBase, AT_FDCWD, directory.c_str(), kDirectoryFlags, 0);
  if (file.directory < 0) FailIo(IoOperation::CreateBase, errno, name.c_str());
  // A name cut after a '/' or a '.' of its own names a directory.
  if (file.entry.empty() || file.entry == "." || file.entry == "..") FailIo(IoOperation::CreateBase, EISDIR);
}

// Opens the file under the name for writing, with the kernel following any
// link, and neither creates nor truncates it: nothing changes before the
// descriptor has been checked. Without a file the route is Create; a
// dangling link gets its target made, as any open for writing makes it.
void OpenExisting(BaseFile& file) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    file.existing = ioBackend.openat(IoOperation::CreateBase, file.directory, file.entry.c_str(),
                                     O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (file.existing >= 0) return;
    if (errno != ENOENT) FailIo(IoOperation::CreateBase, errno);
    struct stat entry;
    if (ioBackend.fstatat(IoOperation::CreateBase, file.directory, file.entry.c_str(), &entry,
                          AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) FailIo(IoOperation::CreateBase, errno);
      file.route = BaseRoute::Create;
      return;
    }
    if (S_ISLNK(entry.st_mode)) {
      file.existing = ioBackend.openat(IoOperation::CreateBase, file.directory, file.entry.c_str(),
                                       O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, kNewFileMode);
      if (file.existing >= 0) return;
      // O_CREAT fails with ENOENT only where a directory is missing, here
      // on the path that the link names: path not found.
      FailIo(IoOperation::CreateBase, errno == ENOENT ? ENOTDIR : errno);
    }
    // A file has appeared under the name since the open: open it.
  }
  FailIo(IoOperation::CreateBase, EAGAIN);
}

// An existing regular file with one link, under its own entry (not behind
// a link), is replaced; every other file is written in place.
void ChooseRoute(BaseFile& file) {
  if (ioBackend.fstat(IoOperation::CreateBase, file.existing, &file.existingInfo) != 0) {
    FailIo(IoOperation::CreateBase, errno);
  }
  file.route = BaseRoute::InPlace;
  if (!S_ISREG(file.existingInfo.st_mode) || file.existingInfo.st_nlink != 1) return;
  struct stat entry;
  if (ioBackend.fstatat(IoOperation::CreateBase, file.directory, file.entry.c_str(), &entry,
                        AT_SYMLINK_NOFOLLOW) != 0) {
    FailIo(IoOperation::CreateBase, errno);
  }
  if (entry.st_dev == file.existingInfo.st_dev && entry.st_ino == file.existingInfo.st_ino) {
    file.route = BaseRoute::Replace;
  }
}

// The new file takes the older one's owner, group and mode (owner first:
// a change of owner clears the set-user-ID bit). Returns 0, EPERM where we
// may not give it that owner or group, or another errno.
int TakeOwnerAndMode(int fd, const struct stat& older) {
  if (ioBackend.fchown(IoOperation::CreateBase, fd, older.st_uid, older.st_gid) != 0) return errno;
  if (ioBackend.fchmod(IoOperation::CreateBase, fd, older.st_mode & 07777) != 0) return errno;
  return 0;
}

// Opens the new file in the directory without a name, so that nothing is
// left behind whatever ends the run, not even SIGKILL. Returns 0 with
// file.unnamed -1 where the file system (or a system without /proc to
// link it through) has no such files: a named temporary file serves then.
int OpenUnnamed(BaseFile& file) {
#ifdef O_TMPFILE
  int fd = ioBackend.openat(IoOperation::CreateBase, file.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC,
                            kNewFileMode);
  if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? 0 : errno;
  char path[32];
  DescriptorPath(fd, path);
  struct stat info;
  if (ioBackend.fstatat(IoOperation::CreateBase, AT_FDCWD, path, &info, 0) != 0) {
    CloseQuietly(fd);
    return 0;
  }
  file.unnamed = fd;
#else
  (void)file;
#endif
  return 0;
}

// Makes the file that will be written for the Create and Replace routes;
// a directory that refuses it leaves an existing file to be written in
// place.
void OpenNewFile(BaseFile& file) {
  int error = OpenUnnamed(file);
  if (error != 0 && file.route == BaseRoute::Replace && EntryCannotBeReplaced(error)) {
    file.route = BaseRoute::InPlace;
    return;
  }
  if (error != 0) FailIo(IoOperation::CreateBase, error);
  if (file.unnamed < 0 || file.route != BaseRoute::Replace) return;
  error = TakeOwnerAndMode(file.unnamed, file.existingInfo);
  if (error == EPERM) {
    CloseQuietly(file.unnamed);
    file.unnamed = -1;
    file.route = BaseRoute::InPlace;
  } else if (error != 0) {
    FailIo(IoOperation::CreateBase, error);
  }
}

// --- Committing. ---

[[noreturn]] void FailRemovingTemporary(IoOperation operation, int error) {
  RemoveTemporaryBase();
  FailIo(operation, error);
}

// Closes the written temporary file; a failure may mean lost bytes.
void CloseTemporary(int fd) {
  if (ioBackend.close(IoOperation::CloseBase, fd) != 0 && errno != EINTR) {
    FailRemovingTemporary(IoOperation::CloseBase, errno);
  }
}

// False when the directory would not let the name be replaced.
bool PutTemporaryInPlace(BaseFile& file) {
  int error = RenameTemporaryBase(file.entry.c_str());
  if (error == 0) return true;
  if (file.route == BaseRoute::Replace && EntryCannotBeReplaced(error)) return false;
  FailIo(IoOperation::RenameBase, error);
}

// The unnamed file, written, is linked in under the name when there was
// none (which fails, rather than replaces, should one have appeared), or
// renamed over the older base through a temporary name.
bool CommitUnnamed(BaseFile& file, std::string_view bytes) {
  if (int error = WriteWhole(IoOperation::WriteBase, file.unnamed, bytes)) FailIo(IoOperation::WriteBase, error);
  if (file.route == BaseRoute::Create) {
    char path[32];
    DescriptorPath(file.unnamed, path);
    if (ioBackend.linkat(IoOperation::RenameBase, AT_FDCWD, path, file.directory, file.entry.c_str(),
                         AT_SYMLINK_FOLLOW) != 0) {
      FailIo(IoOperation::RenameBase, errno);
    }
    if (ioBackend.close(IoOperation::CloseBase, file.unnamed) != 0 && errno != EINTR) {
      int error = errno;
      ioBackend.unlinkat(IoOperation::CloseBase, file.directory, file.entry.c_str(), 0);
      FailIo(IoOperation::CloseBase, error);
    }
    return true;
  }
  if (int error = NameTemporaryBase(file.directory, file.unnamed)) FailIo(IoOperation::RenameBase, error);
  CloseTemporary(file.unnamed);
  file.unnamed = -1;
  return PutTemporaryInPlace(file);
}

// The same through a named temporary file, removed on every failure and
// by the signal handlers.
bool CommitNamed(BaseFile& file, std::string_view bytes) {
  int fd = -1;
  int error = CreateTemporaryBase(file.directory, fd);
  if (error != 0 && file.route == BaseRoute::Replace && EntryCannotBeReplaced(error)) return false;
  if (error != 0) FailIo(IoOperation::CreateBase, error);
  if (file.route == BaseRoute::Replace && (error = TakeOwnerAndMode(fd, file.existingInfo)) != 0) {
    CloseQuietly(fd);
    if (error == EPERM) {
      RemoveTemporaryBase();
      return false;
    }
    FailRemovingTemporary(IoOperation::CreateBase, error);
  }
  if ((error = WriteWhole(IoOperation::WriteBase, fd, bytes)) != 0) {
    CloseQuietly(fd);
    FailRemovingTemporary(IoOperation::WriteBase, error);
  }
  CloseTemporary(fd);
  return PutTemporaryInPlace(file);
}

// Through the descriptor opened at the start: a regular file is emptied
// first, as creating it anew would; a device or FIFO just takes the bytes.
void WriteInPlace(BaseFile& file, std::string_view bytes) {
  if (S_ISREG(file.existingInfo.st_mode) && ioBackend.ftruncate(IoOperation::WriteBase, file.existing, 0) != 0) {
    FailIo(IoOperation::WriteBase, errno);
  }
  if (int error = WriteWhole(IoOperation::WriteBase, file.existing, bytes)) FailIo(IoOperation::WriteBase, error);
  CloseFile(IoOperation::CloseBase, file.existing);
  file.existing = -1;
}

}  // namespace

bool OpenBaseFile(const std::string& name, const FileIdentity& source, BaseFile& file) {
  OpenDirectory(name, file);
  OpenExisting(file);
  if (file.existing >= 0) {
    ChooseRoute(file);
    // Checked on the descriptor that is written in place, or on the file
    // whose own entry the rename replaces: a link made to the source later
    // is a link the rename replaces, never the source.
    if (IsSameFile(file.existingInfo, source)) {
      CloseQuietly(file.existing);
      CloseQuietly(file.directory);
      return false;
    }
  }
  if (file.route != BaseRoute::InPlace) OpenNewFile(file);
  return true;
}

void CommitBaseFile(BaseFile& file, std::string_view bytes) {
  bool placed = false;
  if (file.route != BaseRoute::InPlace) {
    placed = file.unnamed >= 0 ? CommitUnnamed(file, bytes) : CommitNamed(file, bytes);
  }
  if (!placed) WriteInPlace(file, bytes);
  CloseQuietly(file.existing);
  CloseQuietly(file.directory);
}
