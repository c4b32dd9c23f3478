// The one layer through which the compiler touches files and the console.
//
// Every operation carries an `IoOperation`, and each operation has one fixed
// code location that the failure report names, so a user (or a test) can
// tell from "Runtime error NNN at 0000:XXXX." which operation failed.
// The system calls themselves go through `ioBackend`, a table of function
// pointers that tests and the fuzzer replace; `ioFaultHook` lets a test make
// any single operation fail with any errno without touching the backend.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class IoOperation : std::uint8_t {
  OpenSource,
  ReadSource,
  CloseSource,
  WritePrompt,
  ReadAnswer,
  CreateBase,
  WriteBase,
  CloseBase,
  RenameBase,
  WriteMessage,
};

struct IoOperationInfo {
  IoOperation operation;
  std::uint16_t location;  // second group of the reported code location
  const char* name;        // for tests and diagnostics
};

/// Every operation of the layer with its fixed code location.
extern const IoOperationInfo kIoOperations[];
extern const std::size_t kIoOperationCount;

const IoOperationInfo& InfoFor(IoOperation operation);

/// The system calls the layer makes. Defaults to POSIX.
struct IoBackend {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
  int (*isatty)(int fd);
};

extern IoBackend ioBackend;
extern const IoBackend kPosixBackend;

/// When set, called before each operation; a non-zero result is taken as
/// the errno with which that operation fails.
extern int (*ioFaultHook)(IoOperation operation);

/// The error number reported (and used as exit status) for a failed
/// operation: the mapping of errno, where `path` (may be null) lets a
/// missing directory on the path be told from a missing file.
int ErrorNumberFor(int error, const char* path);

/// Formats "Runtime error NNN at 0000:XXXX." without the line end.
std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]);

/// Ends the run: pending console output first, then the runtime error
/// line, then exit with the error number. The temporary compiled base, if
/// one exists, is removed before anything else.
[[noreturn]] void FailIo(IoOperation operation, int error, const char* path = nullptr);

/// Ends the run through FailIo when the fault hook makes `operation` fail.
void FailIfInjected(IoOperation operation, const char* path = nullptr);

// --- Operations. Each either succeeds or ends the run through FailIo. ---

/// Opens the source for reading; a directory is refused as access denied.
int OpenForReading(const char* path, struct stat& info);
/// Reads up to `size` bytes; 0 means the physical end.
std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size);
/// Writes all bytes to the console; a short write is retried, not an error.
void WriteToConsole(IoOperation operation, const char* bytes, std::size_t size);
/// Writes all bytes to a file; storing fewer bytes than asked is error 101.
void WriteToFile(IoOperation operation, int fd, const char* bytes, std::size_t size);
void CloseFile(IoOperation operation, int fd);
bool IsTerminal(int fd);

/// Keeps a closed standard input, output or error from being handed out
/// again: the source or the compiled base would otherwise open as the
/// console, and warnings would land in the compiled base.
void ReserveStandardDescriptors();

/// Sets the signal dispositions of a run: SIGPIPE ignored (a closed pipe
/// is then a failed write), SIGINT ends the run with status 255, silently,
/// after removing the temporary compiled base; SIGTERM and SIGHUP remove
/// it too before they end the run as usual.
void InstallSignalHandlers();
