// Runs one whole compilation in a forked child of the test, through the
// very code path of the program, over a backend of the test's choosing.
#pragma once

#include <string>
#include <vector>

#include "system/posix/backend.h"
#include "tests/support/run_kbc.h"

/// Like RunKbc, but in a fork of this process, with `backend` as the I/O
/// layer's backend.
KbcRun RunInProcess(const KbcRequest& request, const IoBackend& backend);

/// The POSIX openat, except that a file system without unnamed files
/// (O_TMPFILE) is played: such an open fails with EOPNOTSUPP.
int OpenWithoutUnnamedFiles(IoOperation operation, int directory, const char* path, int flags, mode_t mode);

/// The POSIX backend, with `beforeCall` asked before each of its calls: a
/// non-zero result is the errno with which that call fails instead. The
/// hook may also change the file system under the call.
IoBackend PosixBackendWith(int (*beforeCall)(IoOperation operation));

/// In a child process: RunCompiler over `argv` (argv[0] first) with fresh
/// records, as the program's main runs it, then _exit with its status.
[[noreturn]] void ExitWithRunCompiler(const std::vector<std::string>& argv);
