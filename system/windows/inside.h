// The inside of the Win32 implementation of the I/O layer: what its units
// share. Only system/windows/ and the Windows-only tests include it; the
// rest of the program sees the seam of system/*.h.
//
// An open file is a number of the layer's own, as on POSIX: 0, 1 and 2
// stand for the standard handles, every other number for a handle the
// layer opened. Names are UTF-8 in the program and UTF-16 for the system.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "system/file_identity.h"
#include "system/io_layer.h"

/// The handle behind the layer's number `fd`; INVALID_HANDLE_VALUE for
/// none.
HANDLE HandleOf(int fd);
/// Gives `handle` a number of the layer; -1 when every place is taken.
int NumberFor(HANDLE handle);
/// Drops the number, leaving the handle to the caller.
void ForgetNumber(int fd);

/// The name as UTF-16, for the system's calls; bytes of no valid UTF-8
/// character are taken as the ANSI code page's, as the C runtime takes
/// them.
std::wstring WideName(std::string_view name);
/// UTF-16 from the system as UTF-8.
std::string Utf8Of(std::wstring_view wide);

/// The identity of the file behind `handle` (its volume's serial number
/// and its 64-bit index); the empty identity for what is no file on a
/// disk (a console, a pipe, NUL), which never counts as a file to keep.
/// False, with GetLastError, when the system cannot tell.
bool IdentityOfHandle(HANDLE handle, FileIdentity& identity);

/// The error number reported (and used as exit status) for a failed
/// call's GetLastError: the DOS code as it is, the critical errors (19 to
/// 31) as 150 to 162, a full disk as 101.
int ErrorNumberFor(DWORD error);

/// Ends the run through the failure report of `operation` for the
/// GetLastError `error` (see system/io_layer.h), `why` said after the
/// system's own reason when it says more. A caller that has made a
/// temporary file removes it first.
[[noreturn]] void FailIo(IoOperation operation, DWORD error, std::string_view why = {});

/// Writes all bytes to a file; 0, or the GetLastError of the failure (a
/// short write, a full disk, is ERROR_DISK_FULL).
DWORD WriteWhole(HANDLE handle, std::string_view bytes);
