#include "system/io_layer.h"

#include <windows.h>

#include <string>

#include "system/windows/inside.h"

int ErrorNumberFor(DWORD error) {
  // The critical errors a DOS program met as 150 + the critical-error
  // code: write-protected (19), drive not ready (21), up to general
  // failure (31).
  constexpr DWORD kWriteProtect = ERROR_WRITE_PROTECT;
  constexpr DWORD kGeneralFailure = ERROR_GEN_FAILURE;
  if (error >= kWriteProtect && error <= kGeneralFailure) return static_cast<int>(150 + (error - kWriteProtect));
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return 101;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return 3;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return 162;
    default:
      return static_cast<int>(error);
  }
}

namespace {

// The system's reason, as FormatMessage words it, without its line end.
std::string ReasonFor(DWORD error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' ||
                             reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

// Writes every byte to the handle: 0, or the error that stopped it, with
// how many bytes went out before it in `done`.
DWORD WriteAllCounting(HANDLE handle, std::string_view bytes, std::size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    std::size_t left = bytes.size() - done;
    DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;  // no progress would loop for ever
    done += written;
  }
  return 0;
}

DWORD WriteAll(HANDLE handle, std::string_view bytes) {
  std::size_t done;
  return WriteAllCounting(handle, bytes, done);
}

}  // namespace

void FailIo(IoOperation operation, DWORD error, std::string_view why) {
  int errorNumber = ErrorNumberFor(error);
  WriteRuntimeErrorReport(errorNumber, operation);
  std::string reason = ReasonFor(error);
  if (!why.empty()) reason += " (" + std::string(why) + ")";
  if (ioFailureNote.write != nullptr) ioFailureNote.write(ioFailureNote.context, operation, reason);
  ExitProcess(static_cast<UINT>(errorNumber));
}

int OpenForReading(IoOperation operation, const char* path, FileIdentity& identity) {
  // Others may read, write and rename the file meanwhile, as on POSIX.
  HANDLE handle = CreateFileW(WideName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A directory is refused as access denied, as DOS refused it.
  if (handle == INVALID_HANDLE_VALUE) FailIo(operation, GetLastError());
  if (!IdentityOfHandle(handle, identity)) FailIo(operation, GetLastError());
  int fd = NumberFor(handle);
  if (fd < 0) FailIo(operation, ERROR_TOO_MANY_OPEN_FILES);
  return fd;
}

void IdentifyFile(IoOperation operation, int fd, FileIdentity& identity) {
  if (!IdentityOfHandle(HandleOf(fd), identity)) FailIo(operation, GetLastError());
}

namespace {

// A line typed at the console, read as the characters typed and handed
// on as UTF-8: the answer at the prompt names a file, whatever the
// console's code page.
bool ReadConsoleAsUtf8(HANDLE console, char* buffer, std::size_t size, std::size_t& got) {
  wchar_t wide[256];
  // A character takes at most three bytes of UTF-8 (a pair of surrogates
  // four for two).
  DWORD room = static_cast<DWORD>(std::min<std::size_t>(std::size(wide), size / 3));
  if (room == 0) room = 1;
  DWORD read = 0;
  if (!ReadConsoleW(console, wide, room, &read, nullptr)) return false;
  std::string bytes = Utf8Of({wide, read});
  got = std::min(bytes.size(), size);
  bytes.copy(buffer, got);
  return true;
}

}  // namespace

bool TryReadSome(IoOperation operation, int fd, char* buffer, std::size_t size, std::size_t& got) {
  HANDLE handle = HandleOf(fd);
  got = 0;
  if (operation == IoOperation::ReadAnswer && IsTerminal(fd)) return ReadConsoleAsUtf8(handle, buffer, size, got);
  DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
  DWORD read = 0;
  if (ReadFile(handle, buffer, chunk, &read, nullptr)) {
    got = read;
    return true;
  }
  // The writer's end of a pipe closed: the input's end, as on POSIX.
  if (GetLastError() == ERROR_BROKEN_PIPE) return true;
  return false;
}

std::size_t ReadSome(IoOperation operation, int fd, char* buffer, std::size_t size) {
  std::size_t got = 0;
  if (!TryReadSome(operation, fd, buffer, size, got)) FailIo(operation, GetLastError());
  return got;
}

void WriteToConsole(IoOperation operation, std::string_view bytes) {
  if (DWORD error = WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) FailIo(operation, error);
}

bool TryWriteToConsole(IoOperation, std::string_view bytes) {
  return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes) == 0;
}

void WriteToConsoleCounted(IoOperation operation, std::string_view bytes,
                           void (*beforeFailing)(std::size_t written)) {
  std::size_t written = 0;
  if (DWORD error = WriteAllCounting(GetStdHandle(STD_OUTPUT_HANDLE), bytes, written)) {
    beforeFailing(written);
    FailIo(operation, error);
  }
}

void TryWriteToStandardError(std::string_view bytes) { WriteAll(GetStdHandle(STD_ERROR_HANDLE), bytes); }

bool ConsoleStreamsShareAFile() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (output == error) return true;
  // Two consoles' handles are one screen; two handles of a file on a disk
  // are one file when their identities are.
  if (IsTerminal(1) && IsTerminal(2)) return true;
  FileIdentity outputIdentity, errorIdentity;
  return IdentityOfHandle(output, outputIdentity) && IdentityOfHandle(error, errorIdentity) &&
         outputIdentity.device != 0 && outputIdentity == errorIdentity;
}

DWORD WriteWhole(HANDLE handle, std::string_view bytes) {
  DWORD written = 0;
  if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return GetLastError();
  return written == bytes.size() ? 0 : ERROR_DISK_FULL;
}

void CloseFile(IoOperation operation, int fd) {
  HANDLE handle = HandleOf(fd);
  ForgetNumber(fd);
  if (!CloseHandle(handle)) FailIo(operation, GetLastError());
}

bool IsTerminal(int fd) {
  // A console, not just any character device (NUL is one too).
  DWORD mode;
  HANDLE handle = HandleOf(fd);
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

namespace {

// A pipe has something to read, or its writer has gone (a read would
// return the end at once).
bool PipeHasInput(HANDLE pipe) {
  DWORD available = 0;
  if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
  return GetLastError() == ERROR_BROKEN_PIPE;
}

}  // namespace

bool InputWaiting(IoOperation, int fd, std::uint32_t waitMicroseconds) {
  HANDLE handle = HandleOf(fd);
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return true;  // a read of a file never waits
    case FILE_TYPE_PIPE:
      break;
    default:
      // A console is signalled by every key and mouse event, not only by
      // a line to read: it cannot tell, so it says no.
      return false;
  }
  if (PipeHasInput(handle)) return true;
  if (waitMicroseconds == 0) return false;
  // Sleep counts in the timer's ticks (up to 15.6 ms), far longer than the
  // short waits asked for here, so the wait gives up the processor in turn
  // until its end.
  LARGE_INTEGER frequency, now, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  end.QuadPart = now.QuadPart + frequency.QuadPart * waitMicroseconds / 1000000;
  while (now.QuadPart < end.QuadPart) {
    SwitchToThread();
    if (PipeHasInput(handle)) return true;
    QueryPerformanceCounter(&now);
  }
  return false;
}
