#include "system/process_setup.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "system/console.h"
#include "system/windows/temporary_file.h"

void ReserveStandardDescriptors() {
  // The layer writes through the standard handles, and every file it
  // opens gets a number of its own, so neither the source nor the base
  // can become the console. What else writes through the C runtime
  // (a test's output) writes bytes as they are, never CR LF for LF.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

// The thread that runs the program, which the handler's thread stops.
HANDLE mainThread = nullptr;

// The handler runs on a thread of its own while the main thread goes on:
// the main thread is stopped first, where a signal stops it on POSIX, so
// that the lines it gathered for one write go out once, and only once.
void StopTheRunAndWriteItsLines() {
  if (mainThread != nullptr) SuspendThread(mainThread);
  WritePendingConsoleLines();
}

// Ctrl-C and Ctrl-Break end the run as an interrupt does on POSIX;
// closing the console, logging off and shutting down end the process as
// the system does, and the temporary file goes with its handle.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  EndInterrupted(StopTheRunAndWriteItsLines);
}

}  // namespace

void InstallSignalHandlers() {
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, THREAD_SUSPEND_RESUME,
                  FALSE, 0);
  // A process started with Ctrl-C ignored (as a background job is) never
  // gets the event: the system keeps that from its handlers.
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}
