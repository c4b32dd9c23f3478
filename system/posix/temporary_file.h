// The temporary name of a new file, beside the older file it is about to
// replace, and the record of that name which lets the signal handlers
// remove it. The name exists only from a successful naming or creating
// call here until the rename or the removal.
#pragma once

#include <sys/types.h>

#include "system/io_layer.h"

/// The permissions asked for every new file, less the umask.
inline constexpr mode_t kNewFileMode = 0666;

/// Returned instead of an errno where an unnamed file cannot be linked:
/// neither by its descriptor nor by a path that is sure to reach it.
inline constexpr int kUnnamedUnreachable = -1;

/// Whether /proc/self/fd/N reaches the open file `fd` itself (the same
/// device and inode), so that it can be linked by that path. A /proc that
/// is missing or not the proc file system does not.
bool PathReachesFile(IoOperation operation, int fd);

/// Links the unnamed open file `fd` as `name` in `directory`: by its path
/// where `byPath` (checked again just before), else by the descriptor
/// alone, which needs a privilege. Returns 0, the errno, or
/// kUnnamedUnreachable.
int LinkUnnamed(int fd, bool byPath, int directory, const char* name);

/// How RenameUnnamedOver went.
enum class UnnamedRename {
  Done,         // the file is under `entry`, closed
  Unreachable,  // it cannot be linked: nothing named, fd still open
  NameFailed,   // no temporary name could be made (error): fd still open
  CloseFailed,  // the close failed (error): the temporary name removed
  RenameFailed,  // the rename failed (error): the temporary name removed, fd closed
  Interrupted,  // a signal that ends the run came meanwhile: the temporary
                // name removed, fd closed, the older file as it was
};

/// Gives the unnamed file `fd`, written and flushed, a temporary name in
/// `directory`, closes it and renames it over `entry`, with every
/// catchable signal held from before the name is made until it is gone
/// again (none of these calls waits): one hold where a handler for every
/// signal that ends the process would take a hundred system calls. A
/// signal that came meanwhile and would end the run has the name removed
/// again instead of renamed, and ends the run as soon as it is let
/// through, after the function returns.
UnnamedRename RenameUnnamedOver(int directory, int fd, bool byPath, const char* entry, int& error);

/// Creates a new, empty temporary file in `directory` and opens it for
/// writing as `fd`; from then on every signal that ends the process and is
/// not ignored removes it first (handlers armed for them, once a run: the
/// file is written and flushed under its name). Returns 0 or the errno.
int CreateTemporaryFile(int directory, int& fd);

/// Renames the temporary file over `entry` in its directory. Returns 0, or
/// the errno with the temporary file removed.
int RenameTemporaryFile(const char* entry);

/// Removes the temporary file if it has a name at this moment. Safe in a
/// signal handler.
void RemoveTemporaryFile();

/// Ends the run through FailIo, with the temporary file removed first.
[[noreturn]] void FailRemovingTemporary(IoOperation operation, int error);
