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

/// Gives the unnamed open file `fd` a temporary name in `directory`, with
/// the signal handlers armed first. Returns 0, the errno, or
/// kUnnamedUnreachable.
int NameTemporaryFile(int directory, int fd, bool byPath);

/// Creates a new, empty temporary file in `directory` and opens it for
/// writing as `fd`; from then on every signal that ends the process and is
/// not ignored removes it first. Returns 0 or the errno.
int CreateTemporaryFile(int directory, int& fd);

/// Renames the temporary file over `entry` in its directory. Returns 0, or
/// the errno with the temporary file removed.
int RenameTemporaryFile(const char* entry);

/// Removes the temporary file if it has a name at this moment. Safe in a
/// signal handler.
void RemoveTemporaryFile();

/// Ends the run through FailIo, with the temporary file removed first.
[[noreturn]] void FailRemovingTemporary(IoOperation operation, int error);
