// A run that ends while the compiled base is being put in place: puts
// "new" under the name ARGV[2], and once the file it writes is open, before
// a byte goes to it, ends the way ARGV[1] says:
//   kill    TerminateProcess, as Task Manager or a parent ends a run
//   ctrl-c  a Ctrl-C typed at its console (one of its own)
//   break   a Ctrl-Break
// Exits 77 when the event cannot be sent here.
#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "system/file_placement.h"
#include "system/process_setup.h"

namespace {

void End(void* how) {
  std::string_view mode(static_cast<const char*>(how));
  if (mode == "kill") TerminateProcess(GetCurrentProcess(), 9);
  DWORD event = mode == "break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  if (!GenerateConsoleCtrlEvent(event, 0)) ExitProcess(77);
  // The handler's thread ends the run; a run that outlives it fails.
  Sleep(30'000);
  ExitProcess(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string_view mode(argv[1]);
  if (mode != "kill") {
    // A console of its own, which no other process shares, with Ctrl-C
    // handled as a console started afresh handles it.
    FreeConsole();
    if (!AllocConsole()) return 77;
    SetConsoleCtrlHandler(nullptr, FALSE);
  }
  ReserveStandardDescriptors();
  InstallSignalHandlers();
  PutFileInPlace(argv[2], "new", {}, {End, argv[1]});
  return 3;
}
