// Running the built programs on Windows: CreateProcessW, with files for
// the standard handles. Under Wine the tests' own folder is on the drive
// that reaches every path of the build (Z:), so the temporary folders are
// made there, beside the test, where the sources' paths reach too.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "system/windows/inside.h"
#include "tests/support/run_kbc.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kHangGuardMilliseconds = 120'000;

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> made{0};
  fs::path base = fs::current_path() / "work";
  fs::create_directories(base);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    fs::path path = base / ("kbc-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++));
    if (CreateDirectoryW(path.wstring().c_str(), nullptr)) {
      path_ = path.string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

std::uint64_t InodeOf(const std::string& path) {
  HANDLE handle = CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return known ? static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow : 0;
}

namespace {

// One argument as the C runtime and CommandLineToArgvW split it again:
// quoted, with each run of backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(WideName(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The test's own standard handles stay with the test: a program that
// starts others (a console host, say) would otherwise hand CTest's pipe
// on to a process that outlives it, and CTest would wait for that.
void KeepOwnHandles() {
  for (DWORD standard : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    SetHandleInformation(GetStdHandle(standard), HANDLE_FLAG_INHERIT, 0);
  }
}

}  // namespace

KbcRun RunProgram(const std::string& program, const KbcRequest& request) {
  KeepOwnHandles();
  TempDir io;
  WriteFile(io / "stdin", request.input);
  HANDLE in = Inheritable(request.stdinPath.empty() ? io / "stdin" : request.stdinPath, GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(io / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = request.closeStandardError ? nullptr : Inheritable(io / "stderr", GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring commandLine = Quoted(WideName(program));
  for (const std::string& argument : request.args) commandLine += L" " + Quoted(WideName(argument));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::wstring workDir = WideName(request.workDir);
  bool started = CreateProcessW(WideName(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                workDir.empty() ? nullptr : workDir.c_str(), &startup, &process);
  for (HANDLE handle : {in, out, err}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) return {"", 127, "CreateProcessW failed: " + std::to_string(GetLastError())};
  DWORD status = 255;
  if (WaitForSingleObject(process.hProcess, kHangGuardMilliseconds) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 124);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {ReadFile(io / "stdout"), static_cast<int>(status), request.closeStandardError ? "" : ReadFile(io / "stderr")};
}

KbcRun RunKbc(const KbcRequest& request) { return RunProgram(KBC_BINARY, request); }
