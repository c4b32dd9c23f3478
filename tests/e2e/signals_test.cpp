// Signals, limits and the console: a run that is stopped leaves the older
// compiled base and nothing else; signals ignored by whoever started kbc
// stay ignored; a non-blocking standard output loses nothing; and the
// warnings reach the console while kbc still waits for its source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_kbc.h"
#include "tests/support/terminal_session.h"

namespace {

const std::string kOlderBase = "older base\r\n";
const std::string kReportWriteBase = "Runtime error 101 at 0000:2B24.\r\n";

using Names = std::vector<std::string>;

// `count` statements in no rule: each one is warned about.
std::string Declarations(int count) {
  std::string source;
  for (int i = 1; i <= count; ++i) source += 'S' + std::to_string(i) + "\r\n";
  return source;
}

std::string DeclarationWarnings(int count) {
  std::string warnings;
  for (int i = 1; i <= count; ++i) warnings += "Varovani : Vyrok S" + std::to_string(i) + " neni v zadnem pravidle!\r\n";
  return warnings;
}

// The compiled base of Declarations(count): every statement a goal.
std::string DeclarationsBase(int count) {
  auto number = [](int value) { return ' ' + std::to_string(value) + ' '; };
  std::string base = "\r\n\r\n\r\n\r\n\r\n" + number(0) + "\r\nS\r\n";
  base += number(count) + "\r\n" + number(0) + "\r\n" + number(count) + "\r\n";
  for (int i = 1; i <= count; ++i) base += 'S' + std::to_string(i) + "\r\n";
  for (int i = 1; i <= count; ++i) base += " 0  0  0  0  0 \r\n";
  for (int i = 1; i <= count; ++i) base += number(i) + "\r\n";
  return base + number(0) + "\r\n";
}

// A compiled base of more than 64 KiB, that prints nothing: 200 texts as
// long as a line allows, in 100 groups of two, and 300 rules with a context
// and four premises, mostly negated, each concluding the statement after
// its first premise. S200 is no premise: it is the goal.
std::string LargeSource() {
  std::string source = "<0,5>\r\n";
  for (int i = 1; i <= 200; ++i) {
    source += 'S' + std::to_string(i) + " := " + std::string(240, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  for (int i = 1; i <= 200; i += 2) {
    source += "(S" + std::to_string(i) + ", S" + std::to_string(i + 1) + ")\r\n";
  }
  for (int r = 0; r < 300; ++r) {
    int first = r % 199;  // less one, so that S200 is never taken
    auto name = [first](int offset) { return 'S' + std::to_string((first + offset) % 199 + 1); };
    source += '-';
    source += name(160) + " : " + name(0);
    for (int offset : {40, 80, 120}) source += " & -" + name(offset);
    source += " => S" + std::to_string(first + 2) + " (-1)\r\n";
  }
  return source;
}

// A pipe of the smallest capacity, returned in `capacity`.
void SmallPipe(int ends[2], int& capacity) {
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
  ASSERT_GE(capacity, 4096);
}

// Whether `pid` sleeps in a write to its standard output, by Linux's
// /proc/PID/syscall (the call's number, then its arguments); false where
// that cannot be read.
bool SleepsWritingStandardOutput(pid_t pid) {
  std::string call = ReadFile("/proc/" + std::to_string(pid) + "/syscall");
  return call.starts_with(std::to_string(SYS_write) + " 0x1 ") ||
         call.starts_with(std::to_string(SYS_writev) + " 0x1 ");
}

// ---------------------------------------------------------------------------

struct FileSizeCase {
  const char* id;
  rlim_t limit;
  bool large;  // the large source, else the worked example
  bool older;  // an older compiled base is there
};

TEST(Signals, FileSizeLimit) {
  const std::string large = LargeSource();
  {
    TempDir dir;
    WriteFile(dir / "kb.txt", large);
    KbcRun run = RunKbcWith({"kb.txt"}, dir.Path());
    ASSERT_EQ(run.output, "");
    ASSERT_EQ(run.status, 0);
    ASSERT_GT(ReadFile(dir / "kb.bz").size(), 65536u) << "the large source must pass the limit";
  }
  const FileSizeCase cases[] = {
      {"no byte, an older base", 0, false, true},
      {"no byte, no older base", 0, false, false},
      {"64 KiB, an older base", 64 * 1024, true, true},
      {"64 KiB, no older base", 64 * 1024, true, false},
  };
  for (const FileSizeCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", c.large ? large : ReadFile(KBC_FIXTURES "/worked_example/kb.txt"));
    if (c.older) WriteFile(dir / "kb.bz", kOlderBase);

    // Standard output is a pipe, which the limit does not bind.
    KbcRun run = RunKbcWith({"kb.txt"}, dir.Path(), {.limits = {{RLIMIT_FSIZE, c.limit}}});

    EXPECT_TRUE(run.output.ends_with(kReportWriteBase)) << run.output;
    EXPECT_EQ(run.status, 101) << (run.status == 128 + SIGXFSZ ? "killed by SIGXFSZ" : "");
    if (c.older) {
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    } else {
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.txt"}));
    }
  }
}

TEST(Signals, TerminatingSignalsWhileBlockedOnAFullConsole) {
  for (int number : {SIGQUIT, SIGALRM}) {
    SCOPED_TRACE(strsignal(number));
    TempDir dir;
    WriteFile(dir / "kb.txt", Declarations(150));
    WriteFile(dir / "kb.bz", kOlderBase);
    int out[2];
    int capacity = 0;
    SmallPipe(out, capacity);
    ASSERT_GT(DeclarationWarnings(150).size(), static_cast<std::size_t>(capacity));
    int in = OpenOrDie("/dev/null", O_RDONLY);
    // No core file: it would land in the directory.
    pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out[1], {.limits = {{RLIMIT_CORE, 0}}});
    ASSERT_GT(pid, 0);
    close(in);
    close(out[1]);

    // Never read: once it is full, kbc waits to write more.
    int unread = 0;
    for (int tick = 0; tick < kHangGuardSeconds * 100; ++tick) {
      ASSERT_EQ(ioctl(out[0], FIONREAD, &unread), 0);
      if (unread >= capacity || (unread > 0 && SleepsWritingStandardOutput(pid))) break;
      usleep(10000);
    }
    EXPECT_GT(unread, 0) << "kbc wrote nothing";
    kill(pid, number);

    EXPECT_EQ(WaitForExit(pid), 128 + number);
    close(out[0]);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
    EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
  }
}

TEST(Signals, SignalsIgnoredAtTheStartStayIgnored) {
  signal(SIGPIPE, SIG_IGN);  // should kbc be gone, a write here just fails
  const std::string source = ReadFile(KBC_FIXTURES "/worked_example/kb.txt");
  TempDir dir;
  TempDir io;
  std::string fifo = dir / "kb.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
  // As nohup, and a shell starting a job in the background, leave them.
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out, {.ignoredSignals = {SIGHUP, SIGINT}});
  ASSERT_GT(pid, 0);
  close(in);
  close(out);

  int writer = OpenFifoForWriting(fifo);
  ASSERT_GE(writer, 0);
  std::size_t half = source.size() / 2;
  WriteAll(writer, source.substr(0, half));
  WaitUntilTaken(writer);
  kill(pid, SIGHUP);
  kill(pid, SIGINT);
  WriteAll(writer, source.substr(half));
  close(writer);

  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(ReadFile(io / "stdout"), "");
  EXPECT_EQ(ReadFile(dir / "kb.bz"), ReadFile(KBC_FIXTURES "/worked_example/kb.bz"));
  EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
}

TEST(Signals, ANonBlockingConsoleLosesNothing) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Declarations(150));
  int out[2];
  int capacity = 0;
  SmallPipe(out, capacity);
  // Set on the open file, so kbc's standard output has it too.
  ASSERT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out[1]);
  ASSERT_GT(pid, 0);
  close(in);
  close(out[1]);

  // A slow reader: the pipe is full, and a write fails with EAGAIN, again
  // and again.
  std::string output;
  for (;;) {
    pollfd ready = {out[0], POLLIN, 0};
    if (poll(&ready, 1, kHangGuardSeconds * 1000) != 1) {
      ADD_FAILURE() << "nothing came";
      break;
    }
    char buffer[64];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
    usleep(1000);
  }
  close(out[0]);

  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(output, DeclarationWarnings(150));
  EXPECT_EQ(ReadFile(dir / "kb.bz"), DeclarationsBase(150));
}

// A standard input in non-blocking mode (its writer set O_NONBLOCK on the
// shared pipe) with a writer that comes late: kbc waits for the source.
TEST(Signals, ANonBlockingStandardInputIsWaitedFor) {
  signal(SIGPIPE, SIG_IGN);  // should kbc be gone, a write here just fails
  TempDir dir;
  TempDir io;
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
  int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
  pid_t pid = StartKbc({"-"}, dir.Path(), in[0], out);
  ASSERT_GT(pid, 0);
  close(in[0]);
  close(out);

  usleep(100000);  // late: kbc has found nothing to read yet
  WriteAll(in[1], ReadFile(KBC_FIXTURES "/worked_example/kb.txt"));
  close(in[1]);

  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(ReadFile(io / "stdout"), "");
  EXPECT_EQ(ReadFile(dir / ".bz"), ReadFile(KBC_FIXTURES "/worked_example/kb.bz"));
}

}  // namespace
