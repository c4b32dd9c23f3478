// How the new compiled base gets its name: no signal leaves a temporary
// name behind, a directory that keeps every name is never given one, the
// new file is on the disk before it takes the name, it is linked only
// when /proc reaches the very file, and a name that another run makes
// meanwhile is taken by its own route, so that every run ends with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "system/process_setup.h"
#include "tests/support/child_process.h"
#include "tests/support/in_process.h"
#include "tests/support/mounts.h"
#include "tests/support/run_kbc.h"
#include "system/posix/backend.h"

namespace {

const std::string kSource = ReadFile(KBC_FIXTURES "/worked_example/kb.txt");  // compiles silently
const std::string kNewBase = ReadFile(KBC_FIXTURES "/worked_example/kb.bz");
const std::string kOlderBase = "older base\r\n";

using Names = std::vector<std::string>;

// The two ways a new base is made: unnamed until complete, or, where the
// file system has no unnamed files, under a temporary name of its own.
enum class NewFile { Unnamed, Named };
const NewFile kNewFiles[] = {NewFile::Unnamed, NewFile::Named};

const char* NameOf(NewFile made) { return made == NewFile::Named ? "named" : "unnamed"; }

IoBackend BackendFor(NewFile made) {
  IoBackend backend = kPosixBackend;
  if (made == NewFile::Named) backend.openat = OpenWithoutUnnamedFiles;
  return backend;
}

bool IsTemporaryName(const char* name) { return std::strncmp(name, ".kbc-", 5) == 0; }

// --- The signal window, held open through the backend. ---

int windowSignal = 0;

// The signal comes the moment the temporary name exists: while the
// program still holds signals, so that it arrives as soon as they are let
// through.
int LinkThenSignal(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to,
                   int flags) {
  int result = kPosixBackend.linkat(operation, fromDirectory, from, toDirectory, to, flags);
  if (result == 0 && IsTemporaryName(to)) raise(windowSignal);
  return result;
}

int CreateThenSignal(IoOperation operation, int directory, const char* path, int flags, mode_t mode) {
  int fd = OpenWithoutUnnamedFiles(operation, directory, path, flags, mode);
  if (fd >= 0 && IsTemporaryName(path)) raise(windowSignal);
  return fd;
}

IoBackend windowBackend;

// As the program's main: the handlers installed, then the compilation.
// No core file: it would land in the directory.
void RunLikeMain(const std::vector<std::string>& argv) {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  ioBackend = windowBackend;
  InstallSignalHandlers();
  ExitWithRunCompiler(argv);
}

TEST(Naming, ASignalWhileTheTemporaryNameIsMadeRemovesIt) {
  const struct {
    int signal;
    int status;
  } cases[] = {
      {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},   {SIGQUIT, 128 + SIGQUIT}, {SIGUSR1, 128 + SIGUSR1},
      {SIGALRM, 128 + SIGALRM}, {SIGXCPU, 128 + SIGXCPU}, {SIGINT, 255},
  };
  for (NewFile made : kNewFiles) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(NameOf(made)) + ", " + strsignal(c.signal));
      TempDir dir;
      WriteFile(dir / "kb.txt", kSource);
      WriteFile(dir / "kb.bz", kOlderBase);
      windowSignal = c.signal;
      windowBackend = kPosixBackend;
      if (made == NewFile::Unnamed) windowBackend.linkat = LinkThenSignal;
      if (made == NewFile::Named) windowBackend.openat = CreateThenSignal;

      KbcRun run = RunChild({{"kb.txt"}, "", dir.Path()}, RunLikeMain);

      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    }
  }
}

// As RunLikeMain, started by a parent that ignores the signal.
void RunIgnoringWindowSignal(const std::vector<std::string>& argv) {
  signal(windowSignal, SIG_IGN);
  RunLikeMain(argv);
}

// What the parent left ignored stays ignored: the signal held in the
// window, pending when the rename comes, is no reason to drop the new base.
TEST(Naming, ASignalIgnoredAtTheStartLetsTheNewBaseTakeItsName) {
  for (NewFile made : kNewFiles) {
    for (int number : {SIGHUP, SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(NameOf(made)) + ", " + strsignal(number));
      TempDir dir;
      WriteFile(dir / "kb.txt", kSource);
      WriteFile(dir / "kb.bz", kOlderBase);
      windowSignal = number;
      windowBackend = kPosixBackend;
      if (made == NewFile::Unnamed) windowBackend.linkat = LinkThenSignal;
      if (made == NewFile::Named) windowBackend.openat = CreateThenSignal;

      KbcRun run = RunChild({{"kb.txt"}, "", dir.Path()}, RunIgnoringWindowSignal);

      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    }
  }
}

// --- Flushed before named. ---

std::string eventLog;  // a file outside the directory: the child appends to it
int lastWritten = -1;

void Record(const std::string& event) {
  int fd = open(eventLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string line = event + " ";
  if (write(fd, line.data(), line.size()) < 0) {
  }
  close(fd);
}

ssize_t RecordWritev(IoOperation operation, int fd, const struct iovec* pieces, int count) {
  if (operation == IoOperation::WriteBase) {
    Record("write");
    lastWritten = fd;
  }
  return kPosixBackend.writev(operation, fd, pieces, count);
}

int RecordFlush(IoOperation operation, int fd) {
  Record(fd == lastWritten ? "flush" : "flush of another file");
  return kPosixBackend.fdatasync(operation, fd);
}

int RecordLink(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to,
               int flags) {
  Record(IsTemporaryName(to) ? "link-temporary" : "link");
  return kPosixBackend.linkat(operation, fromDirectory, from, toDirectory, to, flags);
}

int RecordRename(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to) {
  Record("rename");
  return kPosixBackend.renameat(operation, fromDirectory, from, toDirectory, to);
}

TEST(Naming, TheNewFileIsFlushedBeforeItTakesTheName) {
  const struct {
    NewFile made;
    bool older;
    const char* events;
  } cases[] = {
      {NewFile::Unnamed, false, "write flush link "},
      {NewFile::Unnamed, true, "write flush link-temporary rename "},
      {NewFile::Named, false, "write flush rename "},
      {NewFile::Named, true, "write flush rename "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.made)) + (c.older ? ", over an older base" : ", a new name"));
    TempDir dir;
    TempDir log;
    eventLog = log / "events";
    WriteFile(dir / "kb.txt", kSource);
    if (c.older) WriteFile(dir / "kb.bz", kOlderBase);
    IoBackend backend = BackendFor(c.made);
    backend.writev = RecordWritev;
    backend.fdatasync = RecordFlush;
    backend.linkat = RecordLink;
    backend.renameat = RecordRename;

    KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
    EXPECT_EQ(ReadFile(eventLog), c.events);
  }
}

// --- A name that another run makes meanwhile. ---

enum class Meanwhile { AnotherBase, TheSource };
Meanwhile meanwhile;
bool madeMeanwhile = false;

// Just before the new base takes its name, another run puts a file there.
void MakeTheNameFirst(int directory, const char* to) {
  if (madeMeanwhile || std::strcmp(to, "kb.bz") != 0) return;
  madeMeanwhile = true;
  if (meanwhile == Meanwhile::TheSource) {
    linkat(directory, "kb.txt", directory, "kb.bz", 0);
    return;
  }
  int fd = openat(directory, "kb.bz", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, kOlderBase.data(), kOlderBase.size()) < 0) {
  }
  close(fd);
}

int LinkAfterAnotherRun(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to,
                        int flags) {
  MakeTheNameFirst(toDirectory, to);
  return kPosixBackend.linkat(operation, fromDirectory, from, toDirectory, to, flags);
}

int RenameAfterAnotherRun(IoOperation operation, int fromDirectory, const char* from, int toDirectory,
                          const char* to) {
  MakeTheNameFirst(toDirectory, to);
  return kPosixBackend.renameat(operation, fromDirectory, from, toDirectory, to);
}

TEST(Naming, ANameMadeMeanwhileIsTakenByItsRoute) {
  for (NewFile made : kNewFiles) {
    for (Meanwhile other : {Meanwhile::AnotherBase, Meanwhile::TheSource}) {
      bool source = other == Meanwhile::TheSource;
      SCOPED_TRACE(std::string(NameOf(made)) + (source ? ", the source linked there" : ", another base there"));
      TempDir dir;
      WriteFile(dir / "kb.txt", kSource);
      meanwhile = other;
      madeMeanwhile = false;
      IoBackend backend = BackendFor(made);
      backend.linkat = LinkAfterAnotherRun;
      backend.renameat = RenameAfterAnotherRun;

      KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

      // A rename replaces whatever is there: only the link finds the name
      // taken, and only then is the source seen in time.
      bool refused = source && made == NewFile::Unnamed;
      EXPECT_EQ(run.output, refused ? "Vystupni soubor kb.bz by prepsal zdrojovy soubor\r\n" : "");
      EXPECT_EQ(run.status, refused ? 5 : 0);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), refused ? kSource : kNewBase);
      EXPECT_EQ(ReadFile(dir / "kb.txt"), kSource);
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    }
  }
}

// Runs on a new name at once, of two sources whose bases differ: each
// ends with 0, and the name holds one whole base.
TEST(Naming, ConcurrentRunsOnANewNameAllSucceed) {
  const std::string otherSource = Crlf("A\n");
  const std::string otherBase = Crlf("\n\n\n\n\n 0 \nS\n 1 \n 0 \n 1 \nA\n 0  0  0  0  0 \n 1 \n 0 \n");
  const std::string warning = Crlf("Varovani : Vyrok A neni v zadnem pravidle!\n");
  constexpr int kRounds = 40;
  constexpr int kRunsEach = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    TempDir io;
    WriteFile(dir / "kb.one", kSource);
    WriteFile(dir / "kb.two", otherSource);
    std::vector<pid_t> runs;
    int in = OpenOrDie("/dev/null", O_RDONLY);
    int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_APPEND);
    for (int i = 0; i < kRunsEach; ++i) {
      runs.push_back(StartKbc({"kb.one"}, dir.Path(), in, out));
      runs.push_back(StartKbc({"kb.two"}, dir.Path(), in, out));
    }
    close(in);
    close(out);
    for (pid_t pid : runs) EXPECT_EQ(WaitForExit(pid), 0);
    std::string base = ReadFile(dir / "kb.bz");
    EXPECT_TRUE(base == kNewBase || base == otherBase) << base;
    EXPECT_EQ(ReadFile(io / "stdout").size(), warning.size() * kRunsEach);
    EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.one", "kb.two"}));
    if (HasFailure()) break;
  }
}

// --- A /proc that does not reach the file. ---

enum class Proc { Fake, Missing };
Proc proc;
std::string decoy;  // the file a fake /proc/self/fd/N leads to

bool IsDescriptorPath(const char* path) { return std::strncmp(path, "/proc/self/fd/", 14) == 0; }

int FstatatThroughProc(IoOperation operation, int directory, const char* path, struct stat* info, int flags) {
  if (!IsDescriptorPath(path)) return kPosixBackend.fstatat(operation, directory, path, info, flags);
  if (proc == Proc::Missing) {
    errno = ENOENT;
    return -1;
  }
  return kPosixBackend.fstatat(operation, AT_FDCWD, decoy.c_str(), info, flags);
}

// Without the privilege to link by descriptor, as an ordinary user.
int LinkThroughProc(IoOperation operation, int fromDirectory, const char* from, int toDirectory, const char* to,
                    int flags) {
  if ((flags & AT_EMPTY_PATH) != 0) {
    errno = ENOENT;
    return -1;
  }
  if (IsDescriptorPath(from)) {
    if (proc == Proc::Missing) {
      errno = ENOENT;
      return -1;
    }
    return kPosixBackend.linkat(operation, AT_FDCWD, decoy.c_str(), toDirectory, to, flags);
  }
  return kPosixBackend.linkat(operation, fromDirectory, from, toDirectory, to, flags);
}

TEST(Naming, AProcThatDoesNotReachTheFileIsNotLinked) {
  for (Proc kind : {Proc::Fake, Proc::Missing}) {
    for (bool older : {false, true}) {
      SCOPED_TRACE(std::string(kind == Proc::Fake ? "a fake /proc" : "no /proc") +
                   (older ? ", over an older base" : ", a new name"));
      TempDir dir;
      TempDir elsewhere;
      decoy = elsewhere / "decoy";
      WriteFile(decoy, "not the base");
      WriteFile(dir / "kb.txt", kSource);
      if (older) WriteFile(dir / "kb.bz", kOlderBase);
      proc = kind;
      IoBackend backend = kPosixBackend;
      backend.fstatat = FstatatThroughProc;
      backend.linkat = LinkThroughProc;

      KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
      EXPECT_NE(InodeOf(dir / "kb.bz"), InodeOf(decoy));
      EXPECT_EQ(ReadFile(decoy), "not the base");
      EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    }
  }
}

// kbc's own /proc/self/fd replaced by a tmpfs of decoys, and kbc run as an
// ordinary user, who may not link by descriptor.
void HideDescriptorsBehindDecoys() {
  if (mount("kbc-test", "/proc/self/fd", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) _exit(125);
  for (int fd = 0; fd < 32; ++fd) {
    WriteFile("/proc/self/fd/" + std::to_string(fd), "decoy");
    chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), 0666);
  }
}

TEST(Naming, AFakeProcMountedOverTheDescriptorsIsNotLinked) {
  if (geteuid() != 0) GTEST_SKIP() << "only root mounts over /proc/self/fd";
  std::string why;
  if (!CanRunUnprivileged(why)) GTEST_SKIP() << why;
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "over an older base" : "a new name");
    TempDir dir;
    TempDir report;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    WriteFile(dir / "kb.txt", kSource);
    ASSERT_EQ(chmod((dir / "kb.txt").c_str(), 0644), 0);
    if (older) {
      WriteFile(dir / "kb.bz", kOlderBase);
      ASSERT_EQ(chown((dir / "kb.bz").c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
    }
    std::string refused = InPrivateMounts([&] {
      KbcRun run = RunKbcWith({"kb.txt"}, dir.Path(), {.unprivileged = true, .beforeExec = HideDescriptorsBehindDecoys});
      WriteFile(report / "run", run.output + "status " + std::to_string(run.status));
      return std::string();
    });
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(ReadFile(report / "run"), "status 0");
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
    EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
  }
}

// --- Directories that keep every name made in them. ---

struct KeepingCase {
  const char* id;
  int flag;    // of the directory
  bool older;  // an older base is there
  NewFile made;
  std::string output;
  int status;
  Names names;
};

TEST(Naming, ADirectoryThatKeepsEveryNameIsGivenNoTemporaryOne) {
  if (geteuid() != 0) GTEST_SKIP() << "only root makes a directory append-only";
  const Names both = {"kb.bz", "kb.txt"};
  const KeepingCase cases[] = {
      {"append-only, an older base", FS_APPEND_FL, true, NewFile::Unnamed, "", 0, both},
      {"append-only, an older base, no unnamed files", FS_APPEND_FL, true, NewFile::Named, "", 0, both},
      {"append-only, a new name", FS_APPEND_FL, false, NewFile::Unnamed, "", 0, both},
      {"append-only, a new name, no unnamed files", FS_APPEND_FL, false, NewFile::Named, "", 0, both},
      {"immutable, an older base", FS_IMMUTABLE_FL, true, NewFile::Unnamed, "", 0, both},
      {"immutable, a new name", FS_IMMUTABLE_FL, false, NewFile::Unnamed, "Runtime error 005 at 0000:2B10.\r\n", 5,
       {"kb.txt"}},
  };
  for (const KeepingCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir outer;
    TempDir report;
    std::string disk = outer / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    std::string refused = InPrivateMounts([&] {
      std::string why = MountScratch(Scratch::Tmpfs, disk, outer.Path());
      if (!why.empty()) return why;
      WriteFile(disk + "/kb.txt", kSource);
      if (c.older) WriteFile(disk + "/kb.bz", kOlderBase);
      ino_t older = c.older ? InodeOf(disk + "/kb.bz") : 0;
      int fd = open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      int flags = c.flag;
      if (fd < 0 || ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) return std::string("no chattr here: ") + std::strerror(errno);
      KbcRun run = c.made == NewFile::Named ? RunInProcess({{"kb.txt"}, "", disk}, BackendFor(c.made))
                                            : RunKbcWith({"kb.txt"}, disk);
      flags = 0;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
      close(fd);
      WriteFile(report / "run", run.output + "status " + std::to_string(run.status));
      WriteFile(report / "base", ReadFile(disk + "/kb.bz"));
      WriteFile(report / "in place", c.older && InodeOf(disk + "/kb.bz") == older ? "yes" : "no");
      std::string names;
      for (const std::string& name : ListDir(disk)) names += name + " ";
      WriteFile(report / "names", names);
      return std::string();
    });
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(ReadFile(report / "run"), c.output + "status " + std::to_string(c.status));
    EXPECT_EQ(ReadFile(report / "base"), c.status == 0 ? kNewBase : "");
    EXPECT_EQ(ReadFile(report / "in place"), c.older ? "yes" : "no");
    std::string names;
    for (const std::string& name : c.names) names += name + " ";
    EXPECT_EQ(ReadFile(report / "names"), names);
  }
}

}  // namespace
