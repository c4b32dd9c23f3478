// The routes of system/file_placement.h on Windows:
//
//   the name is                        the file is
//   absent                             a new file, flushed, named once
//                                        complete (MoveFileExW, refused
//                                        when another run made the name
//                                        meanwhile: taken by its route)
//   a file on a disk with one link,    a new file, flushed, put over it by
//     reached by its own name            ReplaceFileW, which keeps the older
//                                        one's attributes, security and
//                                        streams
//   a file with more links, one behind written in place through the handle
//     a link (a reparse point), a      opened, locked, so that every link
//     device (CON, NUL, ...), or one     and reader sees it
//     that ReplaceFileW cannot take
//   read-only                          left as it was: access denied (5)
//   open in another program without    left as it was: the system's error
//     letting it be replaced             (5 or 32), with a note why
//   the file to keep                   refused, nothing touched
#include "system/file_placement.h"

#include <windows.h>

#include <string>

#include "system/file_name.h"
#include "system/windows/inside.h"
#include "system/windows/temporary_file.h"

namespace {

constexpr int kRaceAttempts = 100;
constexpr std::string_view kHeldElsewhere = "the file is open in another program";
constexpr std::string_view kReadOnly = "the file is read-only";

enum class Route { Create, Replace, InPlace };

struct Placement {
  std::wstring name;
  std::wstring directory;  // empty, or ending in its separator
  Route route = Route::Create;
  HANDLE existing = INVALID_HANDLE_VALUE;  // the file under the name, open for writing
  HANDLE temporary = INVALID_HANDLE_VALUE;
  DWORD olderAttributes = 0;
  FileIdentity keep{};
};

void CloseQuietly(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}

[[noreturn]] void FailRemovingTemporary(IoOperation operation, DWORD error, std::string_view why = {}) {
  RemoveTemporaryFile();
  FailIo(operation, error, why);
}

// The name's directory as the temporary file's prefix; a name cut after a
// separator of its own, or "." or "..", names a directory.
void SplitName(std::string_view name, Placement& file) {
  std::size_t start = FileNameStart(name);
  std::string_view entry = name.substr(start);
  if (entry.empty() || entry == "." || entry == "..") FailIo(IoOperation::CreateBase, ERROR_ACCESS_DENIED);
  file.name = WideName(name);
  file.directory = WideName(name.substr(0, start));
}

// Opens the file under the name for writing, following any link, without
// changing it. Without a file the route is Create.
void OpenExisting(Placement& file) {
  file.existing = CreateFileW(file.name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.existing != INVALID_HANDLE_VALUE) return;
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) {
    file.route = Route::Create;
    return;
  }
  if (error == ERROR_SHARING_VIOLATION) FailIo(IoOperation::CreateBase, error, kHeldElsewhere);
  FailIo(IoOperation::CreateBase, error);
}

// A program that holds the older file open without letting it be deleted
// or renamed keeps ReplaceFileW from replacing it (and Wine's then leaves
// a file of its own behind): asked first, with the access the replacement
// needs, and refused with the system's error.
void RefuseWhereHeld(const Placement& file) {
  HANDLE probe = CreateFileW(file.name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    FailIo(IoOperation::RenameBase, error, error == ERROR_SHARING_VIOLATION ? kHeldElsewhere : std::string_view{});
  }
  CloseHandle(probe);
}

// The older file's attributes (hidden, system, archive, not indexed) on
// the new one before it takes the name: ReplaceFileW keeps them on
// Windows, Wine's does not.
void TakeOlderAttributes(const Placement& file) {
  constexpr DWORD kTaken = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = file.olderAttributes & kTaken;
  if (basic.FileAttributes == 0) return;
  if (!SetFileInformationByHandle(file.temporary, FileBasicInfo, &basic, sizeof basic)) {
    FailRemovingTemporary(IoOperation::CopyAttributes, GetLastError());
  }
}

// A file on a disk with one link under its own name is replaced; every
// other is written in place. A read-only file is refused, as Windows
// refuses to open it for writing (Wine lets its owner).
void ChooseRoute(Placement& file) {
  file.route = Route::InPlace;
  if (GetFileType(file.existing) != FILE_TYPE_DISK) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.existing, &info)) FailIo(IoOperation::CreateBase, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) FailIo(IoOperation::CreateBase, ERROR_ACCESS_DENIED, kReadOnly);
  DWORD entry = GetFileAttributesW(file.name.c_str());
  if (entry == INVALID_FILE_ATTRIBUTES) FailIo(IoOperation::CreateBase, GetLastError());
  if (info.nNumberOfLinks != 1 || (entry & FILE_ATTRIBUTE_REPARSE_POINT)) return;
  file.route = Route::Replace;
  file.olderAttributes = info.dwFileAttributes;
  RefuseWhereHeld(file);
}

// Finds what is under the name now, chooses the route and opens what the
// bytes go to. False, with nothing open, when that is the file to keep.
bool OpenRoute(Placement& file) {
  OpenExisting(file);
  if (file.existing != INVALID_HANDLE_VALUE) {
    FileIdentity identity;
    if (!IdentityOfHandle(file.existing, identity)) FailIo(IoOperation::CreateBase, GetLastError());
    if (identity == file.keep && !(identity == FileIdentity{})) {
      CloseQuietly(file.existing);
      return false;
    }
    ChooseRoute(file);
  }
  if (file.route == Route::InPlace) return true;
  if (DWORD error = CreateTemporaryFile(file.directory, file.temporary)) {
    if (file.route == Route::Replace && error == ERROR_ACCESS_DENIED) {
      // A folder we may write the file in, but not add a file to.
      file.route = Route::InPlace;
      return true;
    }
    FailIo(IoOperation::CreateBase, error);
  }
  if (file.route == Route::Replace) TakeOlderAttributes(file);
  return true;
}

enum class Placed { Done, InPlace, Reopen };

// What a failed ReplaceFileW says of the older file: held by a program
// that does not let it be replaced, or on a file system without the call.
bool ReplaceUnsupported(DWORD error) {
  return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER;
}

Placed CommitTemporary(Placement& file, std::string_view bytes) {
  if (DWORD error = WriteWhole(file.temporary, bytes)) FailRemovingTemporary(IoOperation::WriteBase, error);
  // On the disk before it takes the name, so that after a crash the name
  // holds the whole older file or the whole new one.
  if (!FlushFileBuffers(file.temporary)) FailRemovingTemporary(IoOperation::FlushBase, GetLastError());
  file.temporary = INVALID_HANDLE_VALUE;  // the naming closes it
  bool replacing = file.route == Route::Replace;
  // The older file is let go first: ReplaceFileW opens it itself.
  CloseQuietly(file.existing);
  DWORD error = NameTemporaryFile(file.name, replacing ? Naming::Replace : Naming::Create);
  if (error == 0) return Placed::Done;
  if (!replacing && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) return Placed::Reopen;
  if (replacing && ReplaceUnsupported(error)) return Placed::InPlace;
  if (replacing && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                    error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_USER_MAPPED_FILE)) {
    FailIo(IoOperation::RenameBase, error, kHeldElsewhere);
  }
  FailIo(IoOperation::RenameBase, error);
}

// Runs writing the same file in place take turns.
void LockForWriting(HANDLE handle) {
  OVERLAPPED whole = {};
  if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    FailIo(IoOperation::LockBase, GetLastError());
  }
}

// Through the handle opened by OpenRoute: a file on a disk is locked, its
// room reserved, then the new bytes go over the older ones and the rest
// is cut off; a device just takes the bytes.
void WriteInPlace(Placement& file, std::string_view bytes) {
  bool disk = GetFileType(file.existing) == FILE_TYPE_DISK;
  if (disk) {
    LockForWriting(file.existing);
    FILE_ALLOCATION_INFO room = {};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes.size());
    // Where the system cannot reserve room (Wine cannot), the room shows
    // only as the bytes are written.
    if (!SetFileInformationByHandle(file.existing, FileAllocationInfo, &room, sizeof room)) {
      DWORD error = GetLastError();
      if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_CALL_NOT_IMPLEMENTED) {
        FailIo(IoOperation::WriteBase, error);
      }
    }
  }
  if (DWORD error = WriteWhole(file.existing, bytes)) FailIo(IoOperation::WriteBase, error);
  if (disk && !SetEndOfFile(file.existing)) FailIo(IoOperation::WriteBase, GetLastError());
  if (disk && !FlushFileBuffers(file.existing)) FailIo(IoOperation::FlushBase, GetLastError());
  HANDLE handle = file.existing;
  file.existing = INVALID_HANDLE_VALUE;
  if (!CloseHandle(handle)) FailIo(IoOperation::CloseBase, GetLastError());
}

Placed Write(Placement& file, std::string_view bytes) {
  Placed placed = Placed::InPlace;
  if (file.route != Route::InPlace) placed = CommitTemporary(file, bytes);
  if (placed != Placed::InPlace) return placed;
  // ReplaceFileW could not take the older file: it is opened again.
  if (file.existing == INVALID_HANDLE_VALUE) {
    OpenExisting(file);
    if (file.existing == INVALID_HANDLE_VALUE) return Placed::Reopen;
  }
  WriteInPlace(file, bytes);
  return Placed::Done;
}

// The pieces' bytes side by side, for the one write of each route.
std::string Joined(FilePieces pieces) {
  std::string bytes;
  for (std::string_view piece : pieces) bytes += piece;
  return bytes;
}

}  // namespace

bool PutFileInPlace(std::string_view name, FilePieces pieces, const FileIdentity& keep, BeforeWriting beforeWriting) {
  std::string bytes = Joined(pieces);
  Placement file;
  file.keep = keep;
  SplitName(name, file);
  for (int attempt = 0;; ++attempt) {
    if (!OpenRoute(file)) return false;
    if (attempt == 0 && beforeWriting.tell != nullptr) beforeWriting.tell(beforeWriting.context);
    if (attempt == kRaceAttempts) FailRemovingTemporary(IoOperation::RenameBase, ERROR_ALREADY_EXISTS);
    Placed placed = Write(file, bytes);
    CloseQuietly(file.existing);
    if (placed != Placed::Reopen) return true;
  }
}
