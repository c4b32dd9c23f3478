// Every way a run can fail on I/O, and interrupts: the exact report line,
// the exit status, what was printed before it, the older compiled base
// left as it was and no temporary file left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "driver/driver.h"
#include "system/process_setup.h"
#include "tests/support/in_process.h"
#include "tests/support/mounts.h"
#include "tests/support/run_kbc.h"
#include "tests/support/small_disk.h"
#include "system/posix/backend.h"

namespace {

const std::string kPrompt = "Zadej jmeno vstupniho souboru :";
const std::string kOlderBase = "older base\r\n";
// Two statements in no rule: both are warned about while the base is
// written, so a failure of the base comes after output that is pending.
const std::string kSource = Crlf("A\nB\n");
const std::string kWarnings =
    Crlf("Varovani : Vyrok A neni v zadnem pravidle!\nVarovani : Vyrok B neni v zadnem pravidle!\n");
const std::string kNewBase =
    Crlf("\n\n\n\n\n 0 \nS\n 2 \n 0 \n 2 \nA\nB\n 0  0  0  0  0 \n 0  0  0  0  0 \n 1 \n 2 \n 0 \n");

// The code locations are part of what a user sees: fixed here on purpose.
struct Location {
  IoOperation operation;
  unsigned location;
};
constexpr Location kLocations[] = {
    {IoOperation::OpenSource, 0x1A10},  {IoOperation::ReadSource, 0x1A24},
    {IoOperation::CloseSource, 0x1A38}, {IoOperation::WritePrompt, 0x0C10},
    {IoOperation::ReadAnswer, 0x0C24},  {IoOperation::CreateBase, 0x2B10},
    {IoOperation::WriteBase, 0x2B24},   {IoOperation::CloseBase, 0x2B38},
    {IoOperation::RenameBase, 0x2B4C},  {IoOperation::WriteMessage, 0x0C38},
    {IoOperation::CopyAttributes, 0x2B60}, {IoOperation::LockBase, 0x2B74},
    {IoOperation::FlushBase, 0x2B88},   {IoOperation::ReserveStandard, 0x0C4C},
    // kbc-show's reading of its base, at kbc's locations for the source.
    {IoOperation::OpenShownBase, 0x1A10}, {IoOperation::ReadShownBase, 0x1A24},
    {IoOperation::CloseShownBase, 0x1A38},
};

std::string Report(int number, IoOperation operation) {
  unsigned location = 0;
  for (const Location& l : kLocations) {
    if (l.operation == operation) location = l.location;
  }
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at 0000:%04X.\r\n", number, location);
  return line;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// --- Fault injection through the I/O layer, in a fork of the test. ---

constexpr int kShortWrite = -1;  // not an errno: the write stores less

// Set by the test before each fork; the backend runs in the child.
IoOperation faultOperation;
int faultError;
bool faultFired = false;

bool IsConsoleWrite(IoOperation operation) {
  return operation == IoOperation::WritePrompt || operation == IoOperation::WriteMessage;
}

// Fails the first call of the chosen operation, and only that one.
int FailOnce(IoOperation operation) {
  if (faultError == kShortWrite || faultFired || operation != faultOperation) return 0;
  faultFired = true;
  return faultError;
}

// Every write of the chosen operation stores half of what it is given.
ssize_t HalfWrites(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  if (operation == faultOperation && size > 1) size /= 2;
  return ::write(fd, bytes, size);
}

// The same for a write of pieces: half of all their bytes, the first
// pieces whole and then part of the one at the middle.
ssize_t HalfWritev(IoOperation operation, int fd, const struct iovec* pieces, int count) {
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) size += pieces[i].iov_len;
  if (operation != faultOperation || size <= 1) return ::writev(fd, pieces, count);
  std::vector<iovec> half;
  for (std::size_t left = size / 2, i = 0; left > 0; ++i) {
    half.push_back({pieces[i].iov_base, std::min(left, pieces[i].iov_len)});
    left -= half.back().iov_len;
  }
  return ::writev(fd, half.data(), static_cast<int>(half.size()));
}

// Standard error is spared: a note that cannot be written is dropped
// (the notes' own tests close standard error), and the fault of a write
// of messages is meant for standard output, even when a note (the name
// of standard input's base) comes first.
ssize_t (*faultyWrite)(IoOperation operation, int fd, const void* bytes, std::size_t size) = nullptr;

ssize_t WriteSparingStandardError(IoOperation operation, int fd, const void* bytes, std::size_t size) {
  if (fd == STDERR_FILENO) return ::write(fd, bytes, size);
  return faultyWrite(operation, fd, bytes, size);
}

IoBackend FaultyBackend() {
  IoBackend backend = PosixBackendWith(FailOnce);
  if (faultError == kShortWrite) {
    backend.write = HalfWrites;
    backend.writev = HalfWritev;
  }
  faultyWrite = backend.write;
  backend.write = WriteSparingStandardError;
  return backend;
}

struct Route {
  const char* id;
  std::vector<std::string> args;
  std::string input;     // standard input
  const char* source;    // the source file, or null: read from standard input
  const char* base;      // the compiled base's name
  std::string prompt;    // printed before the source is opened
  const char* secondName = nullptr;  // another link to the older base: written in place
};

struct FaultClass {
  const char* id;
  int error;   // errno, or kShortWrite
  int number;  // the error number reported and returned
};

bool Reaches(const Route& route, IoOperation operation) {
  switch (operation) {
    case IoOperation::WritePrompt:
    case IoOperation::ReadAnswer:
      return !route.prompt.empty();
    case IoOperation::OpenSource:
    case IoOperation::CloseSource:
      return route.source != nullptr;
    case IoOperation::CopyAttributes:
    case IoOperation::FlushBase:
    case IoOperation::RenameBase:
      return route.secondName == nullptr;
    case IoOperation::LockBase:
      return route.secondName != nullptr;
    case IoOperation::ReserveStandard:
      return false;  // only for a closed descriptor: see ClosedStandardDescriptorsWithoutDevNull
    case IoOperation::OpenShownBase:
    case IoOperation::ReadShownBase:
    case IoOperation::CloseShownBase:
      return false;  // kbc-show's: see tests/show/show_program_test.cpp
    default:
      return true;
  }
}

// What is on standard output before the report when `operation` fails.
std::string PrintedBefore(const Route& route, IoOperation operation) {
  switch (operation) {
    case IoOperation::WritePrompt:
      return "";  // the prompt itself is what got lost
    case IoOperation::WriteBase:
    case IoOperation::CloseBase:
    case IoOperation::RenameBase:
    case IoOperation::LockBase:
    case IoOperation::FlushBase:
      return route.prompt + kWarnings;  // pending output goes first
    default:
      return route.prompt;  // WriteMessage: the warnings are what got lost
  }
}

// What a failure leaves under the base's name: the older base, except in
// place, where the room is reserved before a byte is written but a short
// write has overwritten part of it, and only the close failed after the
// whole base.
std::string LeftAfterFailure(const Route& route, IoOperation operation, int error) {
  if (route.secondName == nullptr) return kOlderBase;
  if (operation == IoOperation::CloseBase) return kNewBase;
  if (operation == IoOperation::WriteBase && error == kShortWrite) return kNewBase.substr(0, kNewBase.size() / 2);
  return kOlderBase;
}

// The note on standard error after the report: the file, what failed and
// the system's reason.
std::string FailureNote(const Route& route, IoOperation operation, int error) {
  static const std::map<IoOperation, std::string> kWhat = {
      {IoOperation::OpenSource, ": otevreni zdroje selhalo: "},
      {IoOperation::ReadSource, ": cteni zdroje selhalo: "},
      {IoOperation::CloseSource, ": zavreni zdroje selhalo: "},
      {IoOperation::WritePrompt, ": zapis vyzvy selhal: "},
      {IoOperation::ReadAnswer, ": cteni odpovedi selhalo: "},
      {IoOperation::CreateBase, ": vytvoreni prelozene baze selhalo: "},
      {IoOperation::WriteBase, ": zapis prelozene baze selhal: "},
      {IoOperation::CloseBase, ": zavreni prelozene baze selhalo: "},
      {IoOperation::RenameBase, ": ulozeni prelozene baze pod jejim jmenem selhalo: "},
      {IoOperation::WriteMessage, ": zapis zpravy selhal: "},
      {IoOperation::CopyAttributes, ": prevzeti atributu starsi baze selhalo: "},
      {IoOperation::LockBase, ": zamceni prelozene baze selhalo: "},
      {IoOperation::FlushBase, ": ulozeni prelozene baze na disk selhalo: "},
  };
  std::string file;
  switch (operation) {
    case IoOperation::WritePrompt:
    case IoOperation::WriteMessage:
      file = "Standardni vystup";
      break;
    case IoOperation::ReadAnswer:
      file = "Standardni vstup";
      break;
    case IoOperation::OpenSource:
    case IoOperation::ReadSource:
    case IoOperation::CloseSource:
      file = route.source != nullptr ? std::string("Soubor ") + route.source : "Standardni vstup";
      break;
    default:
      file = std::string("Soubor ") + route.base;
  }
  return "Poznamka : " + file + kWhat.at(operation) + std::strerror(error == kShortWrite ? ENOSPC : error) + "\n";
}

TEST(IoFaults, EveryOperationFailingWithEveryErrorClass) {
  const Route routes[] = {
      {"source named as the argument", {"kb.txt"}, "", "kb.txt", "kb.bz", ""},
      {"source named at the prompt", {}, "kb.txt\r\n", "kb.txt", "kb.bz", kPrompt},
      {"empty answer: source from standard input", {}, "\r\n" + kSource, nullptr, ".bz", kPrompt},
      {"a base with a second name", {"kb.txt"}, "", "kb.txt", "kb.bz", "", "other.bz"},
  };
  const FaultClass faults[] = {
      {"file not found", ENOENT, 2},  {"path not found", ENOTDIR, 3},
      {"too many open files", EMFILE, 4}, {"access denied", EACCES, 5},
      {"bad descriptor", EBADF, 6},   {"disk full", ENOSPC, 101},
      {"write-protected", EROFS, 150}, {"not ready", ENXIO, 152},
      {"general failure", EIO, 162},  {"short write", kShortWrite, 101},
  };
  ASSERT_EQ(std::size(kLocations), kIoOperationCount);
  for (const Route& route : routes) {
    for (std::size_t i = 0; i < kIoOperationCount; ++i) {
      IoOperation operation = kIoOperations[i].operation;
      if (!Reaches(route, operation)) continue;
      for (const FaultClass& fault : faults) {
        bool isWrite = IsConsoleWrite(operation) || operation == IoOperation::WriteBase;
        if (fault.error == kShortWrite && !isWrite) continue;
        SCOPED_TRACE(std::string(route.id) + " / " + kIoOperations[i].name + " / " + fault.id);
        TempDir dir;
        std::vector<std::string> names = {route.base};
        if (route.source != nullptr) {
          WriteFile(dir / route.source, kSource);
          names.push_back(route.source);
        }
        WriteFile(dir / route.base, kOlderBase);
        if (route.secondName != nullptr) {
          ASSERT_EQ(link((dir / route.base).c_str(), (dir / route.secondName).c_str()), 0);
          names = Sorted({route.base, route.source, route.secondName});
        }
        faultOperation = operation;
        faultError = fault.error;

        KbcRun run = RunInProcess({route.args, route.input, dir.Path()}, FaultyBackend());

        if (fault.error == kShortWrite && IsConsoleWrite(operation)) {
          // A short write to the console is retried, never an error.
          EXPECT_EQ(run.output, route.prompt + kWarnings);
          EXPECT_EQ(run.status, 0);
          EXPECT_EQ(ReadFile(dir / route.base), kNewBase);
        } else {
          EXPECT_EQ(run.output, PrintedBefore(route, operation) + Report(fault.number, operation));
          EXPECT_TRUE(run.errors.ends_with(FailureNote(route, operation, fault.error))) << run.errors;
          EXPECT_EQ(run.status, fault.number);
          EXPECT_EQ(ReadFile(dir / route.base), LeftAfterFailure(route, operation, fault.error));
        }
        EXPECT_EQ(ListDir(dir.Path()), Sorted(names));
      }
    }
  }
}

// --- A directory that refuses the rename over the older base. ---

int RefusedRename(IoOperation, int, const char*, int, const char*) {
  errno = EXDEV;
  return -1;
}

// The base is then written in place, through the older file itself, and
// no temporary file is left.
TEST(IoFaults, ARefusedRenameWritesTheOlderBaseInPlace) {
  TempDir dir;
  WriteFile(dir / "kb.txt", kSource);
  WriteFile(dir / "kb.bz", kOlderBase);
  struct stat before;
  ASSERT_EQ(stat((dir / "kb.bz").c_str(), &before), 0);
  IoBackend backend = kPosixBackend;
  backend.renameat = RefusedRename;

  KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

  EXPECT_EQ(run.output, kWarnings);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
  struct stat after;
  ASSERT_EQ(stat((dir / "kb.bz").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
}

// --- A source with nothing to read yet: the read waits, and the wait
// itself can fail. ---

// The calls of reading the source, counted: the first read finds nothing
// yet (EAGAIN), the wait for input then gets `waitError`.
int waitError = 0;
int readSourceCalls = 0;
int NothingYetThenWait(IoOperation operation) {
  if (operation != IoOperation::ReadSource) return 0;
  ++readSourceCalls;
  if (readSourceCalls == 1) return EAGAIN;
  return readSourceCalls == 2 ? waitError : 0;
}

TEST(IoFaults, AReadThatFindsNothingYetWaitsForInput) {
  for (int error : {0, EIO}) {
    SCOPED_TRACE(error);
    TempDir dir;
    WriteFile(dir / "kb.txt", kSource);
    WriteFile(dir / "kb.bz", kOlderBase);
    waitError = error;
    readSourceCalls = 0;

    KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, PosixBackendWith(NothingYetThenWait));

    if (error == 0) {
      EXPECT_EQ(run.output, kWarnings);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
    } else {
      EXPECT_EQ(run.output, Report(162, IoOperation::ReadSource));
      EXPECT_TRUE(run.errors.ends_with("Poznamka : Soubor kb.txt: cteni zdroje selhalo: " +
                                       std::string(std::strerror(EIO)) + "\n"))
          << run.errors;
      EXPECT_EQ(run.status, 162);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
    }
  }
}

// --- Real faults, on the built program. ---

enum class Stdout { DevFull, Closed, PipeWithoutReader };

struct ConsoleFaultCase {
  const char* id;
  Stdout stdoutIs;
  std::vector<std::string> args;
  int statements;  // in no rule, each warned about
  int status;
};

std::string Declarations(int count) {
  std::string source;
  for (int i = 1; i <= count; ++i) source += 'S' + std::to_string(i) + "\r\n";
  return source;
}

TEST(RealFaults, StandardOutputThatCannotBeWritten) {
  // 150 warnings are more than the console holds: some go out while the
  // base is still being written.
  const ConsoleFaultCase cases[] = {
      {"/dev/full, a few warnings", Stdout::DevFull, {"kb.txt"}, 2, 101},
      {"/dev/full, many warnings", Stdout::DevFull, {"kb.txt"}, 150, 101},
      {"/dev/full, the prompt", Stdout::DevFull, {}, 2, 101},
      {"closed, a few warnings", Stdout::Closed, {"kb.txt"}, 2, 6},
      {"closed, many warnings", Stdout::Closed, {"kb.txt"}, 150, 6},
      {"closed, the prompt", Stdout::Closed, {}, 2, 6},
      {"a pipe without reader, a few warnings", Stdout::PipeWithoutReader, {"kb.txt"}, 2, 162},
      {"a pipe without reader, many warnings", Stdout::PipeWithoutReader, {"kb.txt"}, 150, 162},
      {"a pipe without reader, the prompt", Stdout::PipeWithoutReader, {}, 2, 162},
  };
  for (const ConsoleFaultCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", Declarations(c.statements));
    WriteFile(dir / "kb.bz", kOlderBase);
    int in = OpenOrDie("/dev/null", O_RDONLY);
    int out = -1;
    if (c.stdoutIs == Stdout::DevFull) out = OpenOrDie("/dev/full", O_WRONLY);
    if (c.stdoutIs == Stdout::PipeWithoutReader) {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      close(ends[0]);
      out = ends[1];
    }
    pid_t pid = StartKbc(c.args, dir.Path(), in, out);
    close(in);
    if (out >= 0) close(out);
    EXPECT_EQ(WaitForExit(pid), c.status);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
  }
}

TEST(RealFaults, StandardInputClosedAtThePrompt) {
  TempDir dir;
  TempDir io;
  int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
  pid_t pid = StartKbc({}, dir.Path(), -1, out);
  close(out);
  EXPECT_EQ(WaitForExit(pid), 6);
  EXPECT_EQ(ReadFile(io / "stdout"), kPrompt + Report(6, IoOperation::ReadAnswer));
  EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
}

// --- Closed standard descriptors where there is no /dev/null. ---

struct ClosedCase {
  const char* id;
  std::vector<int> closed;  // standard descriptors closed before kbc starts
  bool rootRefused;         // the root directory cannot be opened either
  std::string source;
  std::string output;  // on standard output, where it is open
  int status;
  std::string base;  // kb.bz afterwards
};

std::vector<int> descriptorsToClose;
bool rootRefused = false;

// No /dev/null, as in a minimal chroot; and, where asked, no root either.
int OpenWithoutDevNull(IoOperation operation, int directory, const char* path, int flags, mode_t mode) {
  if (operation == IoOperation::ReserveStandard && (std::strcmp(path, "/dev/null") == 0 || rootRefused)) {
    errno = std::strcmp(path, "/dev/null") == 0 ? ENOENT : EACCES;
    return -1;
  }
  return ::openat(directory, path, flags, mode);
}

// As the program's main, with the descriptors closed first.
void RunWithClosedDescriptors(const std::vector<std::string>& argv) {
  for (int fd : descriptorsToClose) close(fd);
  ioBackend = kPosixBackend;
  ioBackend.openat = OpenWithoutDevNull;
  ReserveStandardDescriptors();
  ExitWithRunCompiler(argv);
}

TEST(IoFaults, ClosedStandardDescriptorsWithoutDevNull) {
  const ClosedCase cases[] = {
      {"input and output closed", {0, 1}, false, kSource, "", 6, kOlderBase},
      {"input and output closed, no warning", {0, 1}, false, ReadFile(KBC_FIXTURES "/worked_example/kb.txt"), "", 0,
       ReadFile(KBC_FIXTURES "/worked_example/kb.bz")},
      {"all three closed", {0, 1, 2}, false, kSource, "", 6, kOlderBase},
      {"input closed", {0}, false, kSource, kWarnings, 0, kNewBase},
      {"input closed, no root either", {0}, true, kSource, Report(5, IoOperation::ReserveStandard), 5, kOlderBase},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", c.source);
    WriteFile(dir / "kb.bz", kOlderBase);
    descriptorsToClose = c.closed;
    rootRefused = c.rootRefused;

    KbcRun run = RunChild({{"kb.txt"}, "", dir.Path()}, RunWithClosedDescriptors);

    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), c.base);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
  }
}

// The real program where /dev is an empty file system: the base never
// takes a standard descriptor, whatever is closed.
TEST(RealFaults, ClosedStandardDescriptorsWithoutDevNull) {
  struct {
    const char* id;
    bool outputOpen;
    std::string source;
    int status;
    std::string base;
    std::string output;
  } const cases[] = {
      {"input and output closed", false, kSource, 6, kOlderBase, ""},
      {"input closed", true, kSource, 0, kNewBase, kWarnings},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    TempDir report;
    WriteFile(dir / "kb.txt", c.source);
    WriteFile(dir / "kb.bz", kOlderBase);
    std::string refused = InPrivateMounts([&] {
      int out = c.outputOpen ? open((report / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
      if (mount("kbc-test", "/dev", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
        return std::string("no tmpfs mounted over /dev: ") + std::strerror(errno);
      }
      if (access("/dev/null", F_OK) == 0) return std::string("/dev/null is still there");
      pid_t pid = StartKbc({"kb.txt"}, dir.Path(), -1, out);
      if (out >= 0) close(out);
      WriteFile(report / "status", std::to_string(WaitForExit(pid)));
      return std::string();
    });
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(ReadFile(report / "status"), std::to_string(c.status));
    EXPECT_EQ(ReadFile(dir / "kb.bz"), c.base);
    EXPECT_EQ(ReadFile(report / "stdout"), c.output);
    EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
  }
}

// A base of about 60 KB (long texts, a chain of rules), that prints nothing.
std::string ChainSource() {
  std::string source = "<0,5>\r\n";
  for (int i = 1; i <= 200; ++i) {
    source += 'S' + std::to_string(i) + " := " + std::string(240, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  for (int i = 1; i < 200; ++i) source += 'S' + std::to_string(i) + " => S" + std::to_string(i + 1) + "\r\n";
  return source;
}

struct DiskCase {
  const char* id;
  Disk disk;
  std::string output;
  int status;
  std::vector<std::string> names;
  bool secondName = false;  // written in place: the room is reserved first
};

TEST(RealFaults, AFullOrReadOnlyDiskLeavesTheOlderBase) {
  const DiskCase cases[] = {
      {"no room at all", Disk::Full, Report(101, IoOperation::WriteBase), 101,
       {"filler", "kb.bz", "kb.txt"}},
      {"room for part of the base", Disk::AlmostFull, Report(101, IoOperation::WriteBase), 101,
       {"filler", "kb.bz", "kb.txt"}},
      {"read-only", Disk::ReadOnly, Report(150, IoOperation::CreateBase), 150, {"kb.bz", "kb.txt"}},
      {"no room at all, in place", Disk::Full, Report(101, IoOperation::WriteBase), 101,
       {"filler", "kb.bz", "kb.txt", "other.bz"}, true},
      {"room for part of the base, in place", Disk::AlmostFull, Report(101, IoOperation::WriteBase), 101,
       {"filler", "kb.bz", "kb.txt", "other.bz"}, true},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.id);
    DiskRun result = RunOnSmallDisk(c.disk, kOlderBase, ChainSource(), c.secondName);
    if (!result.skipped.empty()) GTEST_SKIP() << "cannot mount a small disk here: " << result.skipped;
    EXPECT_EQ(result.run.output, c.output);
    EXPECT_EQ(result.run.status, c.status);
    EXPECT_EQ(result.base, kOlderBase);
    EXPECT_EQ(result.names, c.names);
  }
}

}  // namespace
