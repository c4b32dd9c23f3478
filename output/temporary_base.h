// The temporary name of a new compiled base, beside the older base it is
// about to replace, and the record of that name which lets the signal
// handlers remove it. The name exists only from a successful naming or
// creating call here until the rename or the removal.
#pragma once

#include <sys/types.h>

/// The permissions asked for every new file, less the umask.
inline constexpr mode_t kNewFileMode = 0666;

/// The path under which the kernel reaches the open file `fd`, for linking
/// a file that has no name yet.
void DescriptorPath(int fd, char (&path)[32]);

/// Gives the unnamed open file `fd` a temporary name in `directory`.
/// Returns 0 or the errno.
int NameTemporaryBase(int directory, int fd);

/// Creates a new, empty temporary file in `directory` and opens it for
/// writing as `fd`; from then on every signal that ends the process and is
/// not ignored removes it first. Returns 0 or the errno.
int CreateTemporaryBase(int directory, int& fd);

/// Renames the temporary file over `entry` in its directory. Returns 0, or
/// the errno with the temporary file removed.
int RenameTemporaryBase(const char* entry);

/// Removes the temporary file if it has a name at this moment. Safe in a
/// signal handler.
void RemoveTemporaryBase();

/// Gives `signal` the handler, unless the signal is ignored (as nohup and
/// background jobs leave it) or already handled (by a sanitizer, say). The
/// handler runs once, with the signal's default restored.
void HandleUnlessIgnored(int signal, void (*handler)(int));
