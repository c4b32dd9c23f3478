// End-to-end test support: the built kbc started as a child process with
// its descriptors, signals, limits and user set up by the test, and the
// ways of waiting for it that never hang the test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

/// How long a test waits for kbc before it takes it for hung.
constexpr int kHangGuardSeconds = 120;

/// The user and group an unprivileged run drops to when the test is root.
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

struct ResourceLimit {
  int resource;  // RLIMIT_FSIZE, RLIMIT_CORE, ...
  rlim_t limit;  // both the soft and the hard limit
};

struct StartOptions {
  /// Left ignored in kbc, as nohup and a shell's background jobs leave
  /// them; every other signal starts with its default action.
  std::vector<int> ignoredSignals{};
  std::vector<ResourceLimit> limits{};
  /// The umask kbc starts with; unset: the test's own.
  std::optional<mode_t> umask{};
  /// When the test runs as root, kbc runs as kUnprivilegedUser and
  /// kUnprivilegedGroup, without supplementary groups; otherwise it runs
  /// as the test's own user, who is unprivileged already.
  bool unprivileged = false;
  /// Called in kbc's own process just before it gives up root and starts
  /// kbc, to change what that process sees (its /proc/self, say).
  void (*beforeExec)() = nullptr;
};

/// Starts the built kbc with `in` and `out` as standard input and output
/// (-1: closed), nothing else open, the signals as a shell leaves them and
/// `options` applied, in `workDir`.
pid_t StartKbc(const std::vector<std::string>& args, const std::string& workDir, int in, int out,
               const StartOptions& options = {});

/// The exit status, or 128 + the signal; a run that hangs is killed.
int WaitForExit(pid_t pid);

/// Reads until `size` bytes have come or the writer has gone.
std::string ReadAtLeast(int fd, std::size_t size);

int OpenOrDie(const std::string& path, int flags);

/// Runs kbc in `workDir` with standard input /dev/null and standard output
/// a pipe (a pipe, unlike a file, is not subject to RLIMIT_FSIZE), and
/// returns all it printed and its status.
KbcRun RunKbcWith(const std::vector<std::string>& args, const std::string& workDir,
                  const StartOptions& options = {});

/// Whether an unprivileged run can be started here; when not, `why` says
/// what was refused.
bool CanRunUnprivileged(std::string& why);

/// Opens the writing end of the FIFO `path` once kbc has opened its end;
/// -1 (and a failed expectation) when it never does.
int OpenFifoForWriting(const std::string& path);
/// Waits until kbc has taken every byte written to the FIFO `writer`.
void WaitUntilTaken(int writer);
/// Writes all of `bytes` to `fd` in one call.
void WriteAll(int fd, const std::string& bytes);
