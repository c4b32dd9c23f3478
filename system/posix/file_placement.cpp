#include "system/file_placement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "system/posix/backend.h"
#include "system/posix/older_attributes.h"
#include "system/posix/temporary_file.h"

namespace {

constexpr int kRaceAttempts = 100;  // at opening a file, or naming one, while others change it

enum class Route { Create, Replace, InPlace };

// What the bytes go to, found and opened by OpenRoute.
struct Placement {
  int directory = -1;         // the name's directory, held open
  std::string entry;          // the name's last component
  Route route = Route::Create;
  int existing = -1;          // the file under the name, open for writing
  struct stat existingInfo {};
  int unnamed = -1;           // the new file while it is in no directory
  bool unnamedByPath = false;  // linked through /proc/self/fd, else by descriptor
  bool noUnnamed = false;     // one could not be linked: named files only
  bool keepsNames = false;    // the directory lets no name go (append-only)
  FileIdentity keep{};
};

// A directory keeps its entries from being replaced: the rename of a new
// file over the name is refused, and the file is written in place instead.
bool EntryCannotBeReplaced(int error) {
  return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

void CloseQuietly(int fd) {
  if (fd >= 0) ioBackend.close(IoOperation::CloseBase, fd);
}

// --- Opening. ---

// Holds the name's directory open, so that every later step works in the
// very directory the name was found in, and keeps the last component.
void OpenDirectory(const std::string& name, Placement& file) {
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

// A directory that keeps every name made in it: an append-only one lets
// no entry be removed or renamed over, an immutable one none be made. A
// kernel that cannot tell counts as no.
void ReadDirectoryAttributes(Placement& file) {
  struct statx info;
  if (ioBackend.statx(IoOperation::CreateBase, file.directory, "", AT_EMPTY_PATH, 0, &info) != 0) {
    if (errno == ENOSYS || errno == EINVAL) return;
    FailIo(IoOperation::CreateBase, errno);
  }
  constexpr std::uint64_t kKeepsNames = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  file.keepsNames = (info.stx_attributes & kKeepsNames) != 0;
}

// Opens the file under the name for writing, with the kernel following any
// link, and neither truncates it nor, unless `create` is O_CREAT, creates
// it: nothing changes before the descriptor has been checked. Without a
// file the route is Create; a dangling link gets its target made, as any
// open for writing makes it.
void OpenExisting(Placement& file, int create) {
  for (int attempt = 0; attempt < kRaceAttempts; ++attempt) {
    file.existing = ioBackend.openat(IoOperation::CreateBase, file.directory, file.entry.c_str(),
                                     O_WRONLY | O_NOCTTY | O_CLOEXEC | create, kNewFileMode);
    if (file.existing >= 0) return;
    if (errno != ENOENT) FailIo(IoOperation::CreateBase, errno);
    struct stat entry;
    if (ioBackend.fstatat(IoOperation::CreateBase, file.directory, file.entry.c_str(), &entry,
                          AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) FailIo(IoOperation::CreateBase, errno);
      file.route = Route::Create;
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
// a link), in a directory that lets the name go, is replaced; every other
// file is written in place.
void ChooseRoute(Placement& file) {
  if (ioBackend.fstat(IoOperation::CreateBase, file.existing, &file.existingInfo) != 0) {
    FailIo(IoOperation::CreateBase, errno);
  }
  file.route = Route::InPlace;
  if (file.keepsNames || !S_ISREG(file.existingInfo.st_mode) || file.existingInfo.st_nlink != 1) return;
  struct stat entry;
  if (ioBackend.fstatat(IoOperation::CreateBase, file.directory, file.entry.c_str(), &entry,
                        AT_SYMLINK_NOFOLLOW) != 0) {
    FailIo(IoOperation::CreateBase, errno);
  }
  if (IdentityOf(entry) == IdentityOf(file.existingInfo)) {
    file.route = Route::Replace;
  }
}

// Opens the new file in the directory without a name, so that nothing is
// left behind whatever ends the run, not even SIGKILL. Returns 0 with
// file.unnamed -1 where the file system has no such files: a named
// temporary file serves then.
int OpenUnnamed(Placement& file) {
#ifdef O_TMPFILE
  if (file.noUnnamed) return 0;
  int fd = ioBackend.openat(IoOperation::CreateBase, file.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC,
                            kNewFileMode);
  if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? 0 : errno;
  file.unnamed = fd;
  file.unnamedByPath = PathReachesFile(IoOperation::CreateBase, fd);
#else
  (void)file;
#endif
  return 0;
}

// Makes the file that will be written for the Create and Replace routes;
// a directory that refuses it, or an older file whose attributes it cannot
// have, leaves an existing file to be written in place. False where the
// directory keeps every name and has no unnamed files: a temporary name
// could never be removed, so the file is made under its own name and
// written there as in place.
bool OpenNewFile(Placement& file) {
  int error = OpenUnnamed(file);
  if (error != 0 && file.route == Route::Replace && EntryCannotBeReplaced(error)) {
    file.route = Route::InPlace;
    return true;
  }
  if (error != 0) FailIo(IoOperation::CreateBase, error);
  if (file.unnamed < 0 && file.keepsNames) return false;
  if (file.unnamed < 0 || file.route != Route::Replace) return true;
  if (!TakeWhatTheOlderHad(file.existing, file.existingInfo, file.unnamed)) {
    CloseQuietly(file.unnamed);
    file.unnamed = -1;
    file.route = Route::InPlace;
  }
  return true;
}

// Finds what is under the name now, chooses the route for it and opens
// what the bytes go to. False, with nothing open but the directory, when
// that is the file to keep.
bool OpenRoute(Placement& file) {
  // The second pass makes the file under its own name, for OpenNewFile.
  for (int create : {0, O_CREAT}) {
    file.route = Route::Create;
    OpenExisting(file, create);
    if (file.existing >= 0) {
      ChooseRoute(file);
      // Checked on the descriptor that is written in place, or on the file
      // whose own entry the rename replaces: a link made to the kept file
      // later is a link the rename replaces, never the file.
      if (IdentityOf(file.existingInfo) == file.keep) {
        CloseQuietly(file.existing);
        file.existing = -1;
        return false;
      }
    }
    if (file.route == Route::InPlace || OpenNewFile(file)) return true;
  }
  // Made with O_CREAT, yet not there: the directory went meanwhile.
  FailIo(IoOperation::CreateBase, ENOENT);
}

// --- Writing. ---

// What became of the attempt to put the new file in place.
enum class Placed {
  Done,
  InPlace,  // the directory would not let the name be replaced
  Reopen,   // the name was taken meanwhile, or the new file could not be linked
};

// On the disk before it takes the name, so that after a crash the name
// holds the whole older file or the whole new one.
void Flush(int fd) {
  if (ioBackend.fdatasync(IoOperation::FlushBase, fd) != 0) FailRemovingTemporary(IoOperation::FlushBase, errno);
}

// Closes the written temporary file; a failure may mean lost bytes.
void CloseTemporary(int fd) {
  if (ioBackend.close(IoOperation::CloseBase, fd) != 0 && errno != EINTR) {
    FailRemovingTemporary(IoOperation::CloseBase, errno);
  }
}

// False when the directory would not let the name be replaced.
bool PutTemporaryInPlace(Placement& file) {
  int error = RenameTemporaryFile(file.entry.c_str());
  if (error == 0) return true;
  if (file.route == Route::Replace && EntryCannotBeReplaced(error)) return false;
  FailIo(IoOperation::RenameBase, error);
}

// Drops the unnamed file; a file that cannot be linked is not made again.
Placed DropUnnamed(Placement& file, int error) {
  CloseQuietly(file.unnamed);
  file.unnamed = -1;
  if (error == kUnnamedUnreachable) file.noUnnamed = true;
  return Placed::Reopen;
}

// The unnamed file, written and flushed, is linked in under the name when
// there was none, or renamed over the older file through a temporary name.
// A name that another run has made meanwhile is found again and taken by
// its own route.
Placed CommitUnnamed(Placement& file, FilePieces pieces) {
  if (int error = WriteWhole(IoOperation::WriteBase, file.unnamed, pieces)) FailIo(IoOperation::WriteBase, error);
  Flush(file.unnamed);
  if (file.route == Route::Create) {
    int error = LinkUnnamed(file.unnamed, file.unnamedByPath, file.directory, file.entry.c_str());
    if (error == EEXIST || error == kUnnamedUnreachable) return DropUnnamed(file, error);
    if (error != 0) FailIo(IoOperation::RenameBase, error);
    if (ioBackend.close(IoOperation::CloseBase, file.unnamed) != 0 && errno != EINTR) {
      error = errno;
      ioBackend.unlinkat(IoOperation::CloseBase, file.directory, file.entry.c_str(), 0);
      FailIo(IoOperation::CloseBase, error);
    }
    file.unnamed = -1;
    return Placed::Done;
  }
  int error = 0;
  UnnamedRename renamed =
      RenameUnnamedOver(file.directory, file.unnamed, file.unnamedByPath, file.entry.c_str(), error);
  if (renamed == UnnamedRename::Unreachable) return DropUnnamed(file, kUnnamedUnreachable);
  if (renamed == UnnamedRename::NameFailed) FailIo(IoOperation::RenameBase, error);
  file.unnamed = -1;
  switch (renamed) {
    case UnnamedRename::CloseFailed:
      FailIo(IoOperation::CloseBase, error);
    case UnnamedRename::RenameFailed:
      if (file.route == Route::Replace && EntryCannotBeReplaced(error)) return Placed::InPlace;
      FailIo(IoOperation::RenameBase, error);
    case UnnamedRename::Interrupted:
      // Only where the signal, let through, has not ended the run.
      return Placed::Reopen;
    default:
      return Placed::Done;
  }
}

// The same through a named temporary file, removed on every failure and
// by the signal handlers.
Placed CommitNamed(Placement& file, FilePieces pieces) {
  int fd = -1;
  int error = CreateTemporaryFile(file.directory, fd);
  if (error != 0 && file.route == Route::Replace && EntryCannotBeReplaced(error)) return Placed::InPlace;
  if (error != 0) FailIo(IoOperation::CreateBase, error);
  if (file.route == Route::Replace && !TakeWhatTheOlderHad(file.existing, file.existingInfo, fd)) {
    CloseQuietly(fd);
    RemoveTemporaryFile();
    return Placed::InPlace;
  }
  if ((error = WriteWhole(IoOperation::WriteBase, fd, pieces)) != 0) {
    CloseQuietly(fd);
    FailRemovingTemporary(IoOperation::WriteBase, error);
  }
  Flush(fd);
  CloseTemporary(fd);
  return PutTemporaryInPlace(file) ? Placed::Done : Placed::InPlace;
}

// Runs writing the same file in place take turns.
void LockForWriting(int fd) {
  while (ioBackend.flock(IoOperation::LockBase, fd, LOCK_EX) != 0) {
    if (errno != EINTR) FailIo(IoOperation::LockBase, errno);
  }
}

// Makes sure the disk holds `size` bytes for the file before one of them
// is written. Where the file system cannot reserve room, the room shows
// only as the bytes are written.
void ReserveRoom(int fd, std::size_t size) {
  if (size == 0) return;
  if (ioBackend.fallocate(IoOperation::WriteBase, fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
    return;
  }
  if (errno != EOPNOTSUPP && errno != ENOSYS) FailIo(IoOperation::WriteBase, errno);
}

// Through the descriptor opened by OpenRoute. A regular file is locked and
// its room reserved, then the new bytes go over the older ones and the
// rest is cut off, so that a full disk fails before the older file is
// touched; a device or FIFO just takes the bytes.
void WriteInPlace(Placement& file, FilePieces pieces) {
  bool regular = S_ISREG(file.existingInfo.st_mode);
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  if (regular) {
    LockForWriting(file.existing);
    ReserveRoom(file.existing, size);
  }
  if (int error = WriteWhole(IoOperation::WriteBase, file.existing, pieces)) FailIo(IoOperation::WriteBase, error);
  if (regular && ioBackend.ftruncate(IoOperation::WriteBase, file.existing, static_cast<off_t>(size)) != 0) {
    FailIo(IoOperation::WriteBase, errno);
  }
  CloseFile(IoOperation::CloseBase, file.existing);
  file.existing = -1;
}

// Writes the bytes by the route chosen, falling back to writing in place
// where the directory will not let the name be replaced.
Placed Write(Placement& file, FilePieces pieces) {
  Placed placed = Placed::InPlace;
  if (file.route != Route::InPlace) {
    placed = file.unnamed >= 0 ? CommitUnnamed(file, pieces) : CommitNamed(file, pieces);
  }
  if (placed != Placed::InPlace) return placed;
  WriteInPlace(file, pieces);
  return Placed::Done;
}

}  // namespace

bool PutFileInPlace(std::string_view name, FilePieces pieces, const FileIdentity& keep, BeforeWriting beforeWriting) {
  Placement file;
  file.keep = keep;
  OpenDirectory(std::string(name), file);
  ReadDirectoryAttributes(file);
  // Each pass takes the route for what is under the name at that moment;
  // only a name that another run takes meanwhile, or a new file that
  // cannot be linked, brings another.
  for (int attempt = 0;; ++attempt) {
    if (!OpenRoute(file)) {
      CloseQuietly(file.directory);
      return false;
    }
    if (attempt == 0 && beforeWriting.tell != nullptr) beforeWriting.tell(beforeWriting.context);
    if (attempt == kRaceAttempts) FailIo(IoOperation::RenameBase, EEXIST);
    Placed placed = Write(file, pieces);
    CloseQuietly(file.existing);
    file.existing = -1;
    if (placed != Placed::Reopen) {
      CloseQuietly(file.directory);
      return true;
    }
  }
}
