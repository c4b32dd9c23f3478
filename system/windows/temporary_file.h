// The new file that replaces or becomes a compiled base, made beside it
// under a temporary name and marked for deletion until it is complete, so
// that a run ended by any means (Ctrl-C, a kill, a crash) leaves nothing:
// the system deletes a file so marked when its last handle closes. The
// naming step and the console's control handler are kept apart by one
// lock, so that an interrupt ends the run either before the name is taken,
// with the temporary file gone, or after it, with the new file in place.
#pragma once

#include <windows.h>

#include <string>

/// Creates the temporary file in `directory` (empty, or ending in its
/// separator), open for writing and marked for deletion. 0, or the
/// GetLastError.
DWORD CreateTemporaryFile(const std::wstring& directory, HANDLE& handle);

/// How the complete temporary file takes its name.
enum class Naming {
  Create,   // where no file had the name: refused if one has it now
  Replace,  // over the older file, which keeps what it had (ReplaceFileW)
};

/// Unmarks the flushed temporary file, closes it and gives it `name`,
/// under the lock. 0, or the GetLastError with the temporary file gone.
DWORD NameTemporaryFile(const std::wstring& name, Naming naming);

/// Deletes the temporary file if there is one.
void RemoveTemporaryFile();

/// Ends the run as an interrupt does (status 255, silently), with the
/// temporary file gone: from the console's control handler, whose thread
/// waits for a naming under way to end, then does `underTheLock` (which
/// stops the main thread and writes what it left unwritten).
[[noreturn]] void EndInterrupted(void (*underTheLock)());
