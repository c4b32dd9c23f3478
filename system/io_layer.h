// The one layer through which the programs touch files and the console,
// in the program's own terms: no type or constant of an operating system
// shows here (the POSIX inside is system/posix/backend.h).
//
// Every operation has one fixed code location that the failure report
// names, so a user (or a test) can tell from "Runtime error NNN at
// 0000:XXXX." which operation failed. An open file is the number the
// layer handed out for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "system/file_identity.h"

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
  CopyAttributes,
  LockBase,
  FlushBase,
  ReserveStandard,
  // kbc-show's reading of the base it shows, which stands at the code
  // locations of kbc's reading of its source: within each program every
  // location still names one operation.
  OpenShownBase,
  ReadShownBase,
  CloseShownBase,
};

struct IoOperationInfo {
  IoOperation operation;
  std::uint16_t location;  // second group of the reported code location
  const char* name;        // for tests and diagnostics
  /// What failed, said after the file it concerns in kbc's note after the
  /// Runtime error line (": cteni zdroje selhalo: "); part of the product.
  std::string_view failureNote;
};

/// Every operation of the layer with its fixed code location and its
/// failure note, entry i for operation i.
extern const IoOperationInfo kIoOperations[];
extern const std::size_t kIoOperationCount;

const IoOperationInfo& InfoFor(IoOperation operation);

/// Formats "Runtime error NNN at 0000:XXXX." without the line end.
std::string_view FormatRuntimeError(int errorNumber, IoOperation operation, char (&buffer)[32]);

/// Writes the failure report's line among the console's messages, or on
/// standard error where standard output cannot take it (a full device):
/// the first step of a failed operation's end on every system.
void WriteRuntimeErrorReport(int errorNumber, IoOperation operation);

/// Called right after the failure report with the operation and the
/// system's reason for the failure, to tell on standard error which file
/// it was and why.
struct IoFailureNote {
  void (*write)(const void* context, IoOperation operation, std::string_view reason) = nullptr;
  /// What the program's note names the files by (kbc's run record).
  const void* context = nullptr;
};

/// The note a failure ends with: none until a program sets one. Global,
/// as the one thing the layer keeps of its caller: a failure ends the run
/// from deep inside any operation, which is handed no record of the run;
/// a program sets it once, with one pointer to what it runs.
extern IoFailureNote ioFailureNote;

/// Standard input, open from the start.
inline constexpr int kStandardInput = 0;

// --- Operations. Unless said otherwise, each either succeeds or ends the
// run: the runtime error line on the console (on standard error when the
// console cannot take it) and the failure note, then exit with the error
// number. Console lines are written as they are made, so nothing is
// pending then. ---

/// Opens a file for reading (kbc's source, kbc-show's base), with its
/// identity; a directory is refused as access denied.
int OpenForReading(IoOperation operation, const char* path, FileIdentity& identity);
/// The identity of the file behind an open one.
void IdentifyFile(IoOperation operation, int fd, FileIdentity& identity);
/// Reads up to `size` bytes; 0 means the physical end. A non-blocking
/// descriptor with nothing to read yet is waited for.
std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size);
/// The same, where a failure is the caller's to handle: false then.
bool TryReadSome(IoOperation operation, int fd, char* buffer, std::size_t size, std::size_t& got);
/// Writes all bytes to standard output. A short write is retried, never an
/// error, and a non-blocking standard output is waited for.
void WriteToConsole(IoOperation operation, std::string_view bytes);
/// The same, for the failure report: true when every byte was written.
bool TryWriteToConsole(IoOperation operation, std::string_view bytes);
/// As WriteToConsole, but where the write fails, `beforeFailing` is told
/// first how many of the bytes were written, so that what belongs with
/// them goes out before the run ends.
void WriteToConsoleCounted(IoOperation operation, std::string_view bytes, void (*beforeFailing)(std::size_t written));
/// Writes all bytes to standard error, for a note; a failure is ignored.
void TryWriteToStandardError(std::string_view bytes);
/// True when standard output and standard error are one file (2>&1, a
/// terminal), where what is written to each shows in the order written.
bool ConsoleStreamsShareAFile();
/// Closes `fd`; a failure (a write the file system could not finish, say)
/// ends the run.
void CloseFile(IoOperation operation, int fd);
/// True when `fd` is a terminal, where a typed line ends at LF.
bool IsTerminal(int fd);
/// True when a read of `fd` would not wait: bytes are there, or the end
/// is, or come within `waitMicroseconds`. Never fails; where it cannot
/// tell, false.
bool InputWaiting(IoOperation operation, int fd, std::uint32_t waitMicroseconds = 0);
