#include "system/windows/temporary_file.h"

#include <string>

namespace {

constexpr unsigned kNamesTried = 100;

// Global on purpose: the console's control handler runs on a thread of
// its own, which is handed nothing but what static storage holds; the
// lock keeps it from seeing the record half changed.
SRWLOCK namingLock = SRWLOCK_INIT;
HANDLE temporaryHandle = INVALID_HANDLE_VALUE;  // open while it is written
std::wstring temporaryName;                     // while the file exists

class NamingHeld {
 public:
  NamingHeld() { AcquireSRWLockExclusive(&namingLock); }
  ~NamingHeld() { ReleaseSRWLockExclusive(&namingLock); }
  NamingHeld(const NamingHeld&) = delete;
  NamingHeld& operator=(const NamingHeld&) = delete;
};

bool MarkForDeletion(HANDLE handle, bool marked) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// Gone with its handle, as marked; by its name once unmarked.
void RemoveLocked() {
  if (temporaryHandle != INVALID_HANDLE_VALUE) {
    MarkForDeletion(temporaryHandle, true);
    CloseHandle(temporaryHandle);
    temporaryHandle = INVALID_HANDLE_VALUE;
  } else if (!temporaryName.empty()) {
    DeleteFileW(temporaryName.c_str());
  }
  temporaryName.clear();
}

// ReplaceFileW wants whole paths (Wine's refuses a relative one as an
// invalid directory name).
std::wstring FullPath(const std::wstring& name) {
  DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (length == 0) return name;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(name.c_str(), length, full.data(), nullptr);
  full.resize(length);
  return full;
}

}  // namespace

DWORD CreateTemporaryFile(const std::wstring& directory, HANDLE& handle) {
  NamingHeld held;
  for (unsigned attempt = 0; attempt < kNamesTried; ++attempt) {
    std::wstring name = directory + L".kbc-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(attempt) + L".tmp";
    handle = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return error;
    }
    if (!MarkForDeletion(handle, true)) {
      DWORD error = GetLastError();
      CloseHandle(handle);
      DeleteFileW(name.c_str());
      handle = INVALID_HANDLE_VALUE;
      return error;
    }
    temporaryHandle = handle;
    temporaryName = name;
    return 0;
  }
  return ERROR_FILE_EXISTS;
}

DWORD NameTemporaryFile(const std::wstring& name, Naming naming) {
  NamingHeld held;
  DWORD error = 0;
  if (!MarkForDeletion(temporaryHandle, false)) error = GetLastError();
  if (error == 0 && !CloseHandle(temporaryHandle)) error = GetLastError();
  temporaryHandle = INVALID_HANDLE_VALUE;
  if (error == 0) {
    BOOL named = naming == Naming::Replace
                     ? ReplaceFileW(FullPath(name).c_str(), FullPath(temporaryName).c_str(), nullptr, 0, nullptr, nullptr)
                     : MoveFileExW(temporaryName.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH);
    if (named) {
      temporaryName.clear();
      return 0;
    }
    error = GetLastError();
  }
  RemoveLocked();
  return error;
}

void RemoveTemporaryFile() {
  NamingHeld held;
  RemoveLocked();
}

void EndInterrupted(void (*underTheLock)()) {
  // Never released: the run ends here, and a naming under way waits.
  AcquireSRWLockExclusive(&namingLock);
  underTheLock();
  // A file still being written is left to the main thread's handle, which
  // the end of the process closes, and so deletes it as marked; only a
  // named one is deleted by its name.
  if (temporaryHandle == INVALID_HANDLE_VALUE && !temporaryName.empty()) DeleteFileW(temporaryName.c_str());
  ExitProcess(255);
}
