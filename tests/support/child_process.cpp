/*
 * Forks and execs kbc with prepared descriptors, signals and limits, then waits for it with a
 * bound on the time. StartKbc returns a pid that WaitForExit has to reap, and leaves the
 * descriptors passed to it open in the parent. RunKbcWith joins the two over a pipe. A test that
 * feeds a FIFO calls OpenFifoForWriting, then WriteAll, then WaitUntilTaken. The polling loops
 * give up after kHangGuardSeconds and record a test failure.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// In a forked child: gives up root for the unprivileged user.
bool DropPrivileges() {
  if (geteuid() != 0) return true;
  // The user goes last: once setuid has given up root, the process may no longer change its
  // groups.
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedGroup) == 0 && setuid(kUnprivilegedUser) == 0;
}

}  // namespace

pid_t StartKbc(const std::vector<std::string>& args, const std::string& workDir, int in, int out,
               const StartOptions& options) {
  std::vector<std::string> argv = {KBC_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These pointers lead into the strings of argv, which must not change or grow from here until
  // execv.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    // Out of the way first, should the test itself run without them.
    if (in >= 0 && in <= STDERR_FILENO) in = fcntl(in, F_DUPFD, 10);
    // Without the move, in = 1 and out = 0 would clash: dup2(in, 0) would overwrite out before it
    // was copied.
    if (out >= 0 && out <= STDERR_FILENO) out = fcntl(out, F_DUPFD, 10);
    if (in < 0) close(STDIN_FILENO);
    else if (dup2(in, STDIN_FILENO) < 0) _exit(120);
    if (out < 0) close(STDOUT_FILENO);
    else if (dup2(out, STDOUT_FILENO) < 0) _exit(120);
    // This also closes the copies made above at 10 and higher, which F_DUPFD leaves without
    // close-on-exec.
    close_range(3, ~0U, 0);
    if (chdir(workDir.c_str()) != 0) _exit(121);
    // Only an ignored signal survives exec: clear whatever the test runner
    // left ignored, then ignore what the test asks for.
    for (int number = 1; number < NSIG; ++number) {
      if (number != SIGKILL && number != SIGSTOP) signal(number, SIG_DFL);
    }
    for (int number : options.ignoredSignals) signal(number, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    // A blocked signal mask survives exec too, so it is emptied here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Set before root is given up, because raising a hard limit needs privilege.
    for (const ResourceLimit& limit : options.limits) {
      struct rlimit value = {limit.limit, limit.limit};
      if (setrlimit(limit.resource, &value) != 0) _exit(123);
    }
    if (options.umask) umask(*options.umask);
    if (options.beforeExec != nullptr) options.beforeExec();
    if (options.unprivileged && !DropPrivileges()) _exit(124);
    execv(pointers[0], pointers.data());
    // Statuses 120 to 124 each name the setup step that failed. _exit keeps the child from
    // flushing stdio buffers copied from the test.
    _exit(122);
  }
  return child;
}

int WaitForExit(pid_t pid) {
  if (pid <= 0) {  // a failed fork: nothing to wait for, and nothing to kill
    ADD_FAILURE() << "kbc was not started";
    return -1;
  }
  int waitStatus = 0;
  // 120 * 100 ticks of 10 ms each make the 120 seconds.
  for (int tick = 0; tick < kHangGuardSeconds * 100; ++tick) {
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) {
      // A run ended by SIGKILL (9) gives 137.
      return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    }
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &waitStatus, 0);
  ADD_FAILURE() << "kbc hung and was killed";
  return -1;
}

// May return more than `size`, since each read takes up to 4096 bytes: asking for 10 can give
// 4096. The time limit holds for each wait, not for the whole.
std::string ReadAtLeast(int fd, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, kHangGuardSeconds * 1000) != 1) {
      ADD_FAILURE() << "nothing came";
      break;
    }
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

int OpenOrDie(const std::string& path, int flags) {
  // The mode 0600 matters only when `flags` holds O_CREAT.
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0) << path << ": " << std::strerror(errno);
  return fd;
}

KbcRun RunKbcWith(const std::vector<std::string>& args, const std::string& workDir,
                  const StartOptions& options) {
  int in = OpenOrDie("/dev/null", O_RDONLY);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe: " << std::strerror(errno);
    close(in);
    return {"", -1};
  }
  pid_t pid = StartKbc(args, workDir, in, out[1], options);
  close(in);
  // While the parent held this end open, the read below would never see the end of the output.
  close(out[1]);
  KbcRun run;
  // No output reaches SIZE_MAX, so this reads to the end. It comes before the wait, as kbc would
  // block on a full pipe.
  run.output = ReadAtLeast(out[0], SIZE_MAX);
  close(out[0]);
  run.status = WaitForExit(pid);
  return run;
}

bool CanRunUnprivileged(std::string& why) {
  if (geteuid() != 0) return true;
  // The user must also reach the program: a build inside a home that
  // only root may enter (root's own) gives it none.
  pid_t child = fork();
  // Tried in a child, because dropping root cannot be undone: 1 means the drop was refused, 2 that
  // the program is out of reach.
  if (child == 0) _exit(!DropPrivileges() ? 1 : access(KBC_BINARY, X_OK) != 0 ? 2 : 0);
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1;
  if (status == 0) return true;
  why = status == 2 ? "user " + std::to_string(kUnprivilegedUser) + " cannot run " + KBC_BINARY
                    : "root cannot become user " + std::to_string(kUnprivilegedUser) + " here";
  return false;
}

int OpenFifoForWriting(const std::string& path) {
  int writer = -1;
  for (int tick = 0; writer < 0 && tick < kHangGuardSeconds * 100; ++tick) {
    // With O_NONBLOCK the open fails at once while the FIFO has no reader, where a blocking open
    // could hang the test.
    writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) usleep(10000);
  }
  EXPECT_GE(writer, 0) << "kbc never opened the source";
  return writer;
}

void WaitUntilTaken(int writer) {
  int unread = 1;
  for (int tick = 0; unread > 0 && tick < kHangGuardSeconds * 100; ++tick) {
    // On a pipe, FIONREAD counts the bytes written but not yet read.
    ASSERT_EQ(ioctl(writer, FIONREAD, &unread), 0);
    if (unread > 0) usleep(10000);
  }
  EXPECT_EQ(unread, 0) << "kbc stopped reading its source";
}

void WriteAll(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}
