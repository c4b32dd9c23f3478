// The warnings of the statements in no rule, which come together once the
// base's file is open: one write to each stream for all of them, the same
// bytes in the same order as a write a line, and none lost where a write
// fails or Ctrl-C comes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "system/posix/backend.h"
#include "system/process_setup.h"
#include "tests/support/in_process.h"
#include "tests/support/run_kbc.h"

namespace {

constexpr int kStatements = 200;

// kStatements declarations, no rule: each is a goal in no rule.
std::string Source() {
  std::string source;
  for (int i = 1; i <= kStatements; ++i) {
    source += 'S';
    source += std::to_string(i);
    source += "\r\n";
  }
  return source;
}

std::string Warning(int i) { return "Varovani : Vyrok S" + std::to_string(i) + " neni v zadnem pravidle!\r\n"; }
std::string Located(int i) {
  std::string warning = Warning(i);
  return "kb.txt:" + std::to_string(i) + ": warning: " + warning.substr(0, warning.size() - 2) + "\n";
}

std::string Warnings(int first, int last) {
  std::string lines;
  for (int i = first; i <= last; ++i) lines += Warning(i);
  return lines;
}

std::string LocatedLines(int first, int last) {
  std::string lines;
  for (int i = first; i <= last; ++i) lines += Located(i);
  return lines;
}

// --- The child's writes to the console, in order: "o" for one to standard
// output, "e" for one to standard error, appended to a file outside the
// directory as they come. ---

std::string writeLog;

ssize_t LoggingWrite(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  if (operation == IoOperation::WriteMessage && (fd == STDOUT_FILENO || fd == STDERR_FILENO)) {
    FILE* log = std::fopen(writeLog.c_str(), "a");
    if (log != nullptr) {
      std::fputc(fd == STDOUT_FILENO ? 'o' : 'e', log);
      std::fclose(log);
    }
  }
  return ::write(fd, bytes, size);
}

TEST(ClosingWarnings, AllOfThemInOneWriteToEachStream) {
  TempDir dir;
  TempDir logDir;
  WriteFile(dir / "kb.txt", Source());
  writeLog = logDir / "writes";
  IoBackend backend = kPosixBackend;
  backend.write = LoggingWrite;

  KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, Warnings(1, kStatements));
  EXPECT_EQ(run.errors, LocatedLines(1, kStatements));
  EXPECT_EQ(ReadFile(writeLog), "oe");
}

// Standard error on the same file as standard output (2>&1, a terminal):
// the two streams' lines stand interleaved as a write a line leaves them.
TEST(ClosingWarnings, InterleavedWhereBothStreamsAreOneFile) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Source());
  KbcRun run = RunChild({{"kb.txt"}, "", dir.Path()}, [](const std::vector<std::string>& argv) {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    ioBackend = kPosixBackend;
    ExitWithRunCompiler(argv);
  });
  std::string expected;
  for (int i = 1; i <= kStatements; ++i) expected += Warning(i) + Located(i);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected);
}

// --- A write of standard output that fails part way. ---

std::size_t outputBudget = 0;  // bytes standard output takes before its write fails once
bool outputFailed = false;

ssize_t FailingOnceAfterBudget(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  if (operation != IoOperation::WriteMessage || fd != STDOUT_FILENO || outputFailed) return ::write(fd, bytes, size);
  if (outputBudget == 0) {
    outputFailed = true;
    errno = ENOSPC;
    return -1;
  }
  std::size_t taken = size < outputBudget ? size : outputBudget;
  outputBudget -= taken;
  return ::write(fd, bytes, taken);
}

// The run ends where the write fails, with the report after the bytes the
// device took; standard error has the located line of every warning that
// was written whole before it, as when each line was a write of its own.
TEST(ClosingWarnings, AFailedWriteEndsTheRunWhereItFails) {
  const struct {
    const char* id;
    std::size_t taken;  // bytes of the warnings taken before the failure
    int whole;          // the warnings among them that were written whole
  } cases[] = {
      {"at the first byte", 0, 0},
      {"inside the second warning", Warning(1).size() + 5, 1},
      {"right after the hundredth warning", Warnings(1, 100).size(), 100},
      {"inside the last warning", Warnings(1, kStatements).size() - 1, kStatements - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", Source());
    WriteFile(dir / "kb.bz", "older base\r\n");
    outputBudget = c.taken;
    outputFailed = false;
    IoBackend backend = kPosixBackend;
    backend.write = FailingOnceAfterBudget;

    KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.output, Warnings(1, kStatements).substr(0, c.taken) + "Runtime error 101 at 0000:0C38.\r\n");
    EXPECT_EQ(run.errors, LocatedLines(1, c.whole) +
                              "Poznamka : Standardni vystup: zapis zpravy selhal: No space left on device\n");
    EXPECT_EQ(ReadFile(dir / "kb.bz"), "older base\r\n");
  }
}

// --- Ctrl-C once the warnings are decided. ---

ssize_t WriteThenInterrupt(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  ssize_t written = ::write(fd, bytes, size);
  if (operation == IoOperation::WriteMessage && fd == STDOUT_FILENO) raise(SIGINT);
  return written;
}

// Ctrl-C right after standard output took its lines: the run ends with
// 255, and standard error still gets the located lines already made; the
// older base stays.
TEST(ClosingWarnings, CtrlCAfterTheWarningsLosesNoneOfThem) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Source());
  WriteFile(dir / "kb.bz", "older base\r\n");
  KbcRun run = RunChild({{"kb.txt"}, "", dir.Path()}, [](const std::vector<std::string>& argv) {
    ioBackend = kPosixBackend;
    ioBackend.write = WriteThenInterrupt;
    InstallSignalHandlers();
    ExitWithRunCompiler(argv);
  });
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, Warnings(1, kStatements));
  EXPECT_EQ(run.errors, LocatedLines(1, kStatements));
  EXPECT_EQ(ReadFile(dir / "kb.bz"), "older base\r\n");
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
}

}  // namespace
