// How the compiled base is put in place, for every kind of file its name
// can stand for: none yet, a plain file (replaced by a new one, which keeps
// the older file's mode and owner), a file that must be written in place
// (a second name, a directory kbc cannot write, a symbolic link, a bind
// mount, a FIFO, a device), and the names that are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/directory_snapshot.h"
#include "tests/support/run_kbc.h"

namespace {

const std::string kSource = ReadFile(KBC_FIXTURES "/worked_example/kb.txt");  // compiles silently
const std::string kNewBase = ReadFile(KBC_FIXTURES "/worked_example/kb.bz");
// Longer than the new base: a write in place that does not truncate shows.
const std::string kOlderBase = "older base " + std::string(300, 'x') + "\r\n";

using Names = std::vector<std::string>;

struct stat StatOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path << ": " << std::strerror(errno);
  return info;
}

// --- Running kbc as an unprivileged user. ---

// Root is not bound by permission bits: a case about them runs kbc as an
// ordinary user, who must own what the case says they own.
void GiveToRunner(const std::string& path) {
  if (geteuid() == 0) {
    EXPECT_EQ(lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0) << path;
  }
}

// The directory kbc works in reachable and the source readable for the
// unprivileged user.
void PrepareUnprivileged(const TempDir& dir) {
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((dir / "kb.txt").c_str(), 0644), 0);
}

// ---------------------------------------------------------------------------

struct NewFileCase {
  const char* id;
  void (*prepare)(const TempDir& dir);
  const char* created;  // the file that gets the new base
  Names names;
};

TEST(OutputRoutes, ANewFileWhereThereIsNone) {
  // After a failure no file is left at all: see FileSizeLimit in
  // tests/e2e/signals_test.cpp.
  const NewFileCase cases[] = {
      {"no compiled base yet", [](const TempDir&) {}, "kb.bz", {"kb.bz", "kb.txt"}},
      {"a dangling symbolic link",
       [](const TempDir& dir) { ASSERT_EQ(symlink("made.bz", (dir / "kb.bz").c_str()), 0); }, "made.bz",
       {"kb.bz", "kb.txt", "made.bz"}},
  };
  for (const NewFileCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", kSource);
    c.prepare(dir);
    bool wasLink = ReadLink(dir / "kb.bz") == "made.bz";

    KbcRun run = RunKbcWith({"kb.txt"}, dir.Path());

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / c.created), kNewBase);
    EXPECT_EQ(ListDir(dir.Path()), c.names);
    if (wasLink) {
      EXPECT_EQ(ReadLink(dir / "kb.bz"), "made.bz");
    }
  }
}

TEST(OutputRoutes, APlainFileIsReplacedByANewOneWithItsMode) {
  // The umask would give 0644.
  for (mode_t mode : {0600u, 0640u}) {
    SCOPED_TRACE(testing::Message() << "mode 0" << std::oct << mode);
    TempDir dir;
    WriteFile(dir / "kb.txt", kSource);
    WriteFile(dir / "kb.bz", kOlderBase);
    ASSERT_EQ(chmod((dir / "kb.bz").c_str(), mode), 0);
    ino_t older = StatOf(dir / "kb.bz").st_ino;

    KbcRun run = RunKbcWith({"kb.txt"}, dir.Path(), {.umask = 022});

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
    EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
    struct stat after = StatOf(dir / "kb.bz");
    EXPECT_NE(after.st_ino, older) << "written in place, not renamed into place";
    EXPECT_EQ(after.st_mode & 07777, mode);
  }
}

TEST(OutputRoutes, APlainFileOfAnotherUserKeepsItsOwnerAfterRootsRun) {
  if (geteuid() != 0) GTEST_SKIP() << "only root replaces another user's file and gives it back";
  TempDir dir;
  WriteFile(dir / "kb.txt", kSource);
  WriteFile(dir / "kb.bz", kOlderBase);
  if (chown((dir / "kb.bz").c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0) {
    GTEST_SKIP() << "root may not give a file away here: " << std::strerror(errno);
  }
  ino_t older = StatOf(dir / "kb.bz").st_ino;

  KbcRun run = RunKbcWith({"kb.txt"}, dir.Path(), {.umask = 022});

  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
  EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
  struct stat after = StatOf(dir / "kb.bz");
  EXPECT_NE(after.st_ino, older);
  EXPECT_EQ(after.st_uid, kUnprivilegedUser);
  EXPECT_EQ(after.st_gid, kUnprivilegedGroup);
}

struct InPlaceCase {
  const char* id;
  void (*prepare)(const TempDir& dir);  // kb.txt is there already
  bool unprivileged;
  const char* written;  // the file that must get the new base in place
};

TEST(OutputRoutes, WrittenInPlaceWhereAFileCannotBeReplaced) {
  const InPlaceCase cases[] = {
      {"a file with a second name",
       [](const TempDir& dir) {
         WriteFile(dir / "kb.bz", kOlderBase);
         ASSERT_EQ(link((dir / "kb.bz").c_str(), (dir / "other.bz").c_str()), 0);
       },
       false, "kb.bz"},
      {"a writable file in a directory that is not",
       [](const TempDir& dir) {
         PrepareUnprivileged(dir);
         WriteFile(dir / "kb.bz", kOlderBase);
         ASSERT_EQ(chmod((dir / "kb.bz").c_str(), 0644), 0);
         GiveToRunner(dir / "kb.bz");
         ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
       },
       true, "kb.bz"},
      {"a symbolic link to a file",
       [](const TempDir& dir) {
         ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
         WriteFile(dir / "real/old.bz", kOlderBase);
         ASSERT_EQ(symlink("real/old.bz", (dir / "kb.bz").c_str()), 0);
       },
       false, "real/old.bz"},
  };
  std::string refused;
  bool canDrop = CanRunUnprivileged(refused);
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.unprivileged && !canDrop) continue;
    TempDir dir;
    WriteFile(dir / "kb.txt", kSource);
    c.prepare(dir);
    Snapshot expected = Scan(dir.Path());
    ino_t written = expected[c.written].inode;
    for (auto& [path, entry] : expected) {
      if (entry.inode == written) entry.content = kNewBase;
    }

    KbcRun run = RunKbcWith({"kb.txt"}, dir.Path(), {.unprivileged = c.unprivileged});
    chmod(dir.Path().c_str(), 0755);  // for the cleanup, should the case have taken it

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    // The same names, links and inodes as before; only the bytes differ.
    EXPECT_EQ(Show(Scan(dir.Path())), Show(expected));
  }
  if (!canDrop) GTEST_SKIP() << "the case for an unprivileged user was not run: " << refused;
}

// Whether `pid` sleeps waiting for a lock, by Linux's /proc/PID/syscall;
// false where that cannot be read.
bool SleepsInFlock(pid_t pid) {
  return ReadFile("/proc/" + std::to_string(pid) + "/syscall").starts_with(std::to_string(SYS_flock) + " ");
}

TEST(OutputRoutes, AWriterInPlaceWaitsForTheLock) {
  TempDir dir;
  WriteFile(dir / "kb.txt", kSource);
  WriteFile(dir / "kb.bz", kOlderBase);
  ASSERT_EQ(link((dir / "kb.bz").c_str(), (dir / "other.bz").c_str()), 0);
  int held = OpenOrDie(dir / "other.bz", O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  int out = OpenOrDie("/dev/null", O_WRONLY);
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out);
  close(in);
  close(out);

  // Until it waits, or (no lock taken) it has written the base.
  bool waited = false;
  for (int tick = 0; !waited && tick < kHangGuardSeconds * 100 && ReadFile(dir / "kb.bz") == kOlderBase; ++tick) {
    waited = SleepsInFlock(pid);
    if (!waited) usleep(10000);
  }
  EXPECT_TRUE(waited) << "kbc never waited for the lock";
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlderBase);
  close(held);

  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
}

// Bases of different lengths written in place at once: one whole base is
// left, never the short one followed by the long one's tail.
TEST(OutputRoutes, ConcurrentWritersInPlaceLeaveOneWholeBase) {
  const std::string longSource = kSource + Crlf("D := " + std::string(240, 'd') + "\nA => D\n");
  TempDir probe;
  WriteFile(probe / "kb.txt", longSource);
  ASSERT_EQ(RunKbcWith({"kb.txt"}, probe.Path()).status, 0);
  const std::string longBase = ReadFile(probe / "kb.bz");
  ASSERT_GT(longBase.size(), kNewBase.size());
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;
    WriteFile(dir / "kb.short", kSource);
    WriteFile(dir / "kb.long", longSource);
    WriteFile(dir / "kb.bz", kOlderBase);
    ASSERT_EQ(link((dir / "kb.bz").c_str(), (dir / "other.bz").c_str()), 0);
    int in = OpenOrDie("/dev/null", O_RDONLY);
    int out = OpenOrDie("/dev/null", O_WRONLY);
    std::vector<pid_t> runs;
    for (int i = 0; i < 2; ++i) {
      runs.push_back(StartKbc({"kb.long"}, dir.Path(), in, out));
      runs.push_back(StartKbc({"kb.short"}, dir.Path(), in, out));
    }
    close(in);
    close(out);
    for (pid_t pid : runs) EXPECT_EQ(WaitForExit(pid), 0);
    std::string base = ReadFile(dir / "kb.bz");
    EXPECT_TRUE(base == kNewBase || base == longBase) << base.size() << " bytes: " << base;
    if (HasFailure()) break;
  }
}

struct RefusedCase {
  const char* id;
  std::vector<std::string> args;
  void (*prepare)(const TempDir& dir);
  bool unprivileged;
  std::string output;
  int status;
};

TEST(OutputRoutes, RefusedNamesChangeNothing) {
  const RefusedCase cases[] = {
      {"a read-only file in a directory its user may write",
       {"kb.txt"},
       [](const TempDir& dir) {
         WriteFile(dir / "kb.txt", kSource);
         PrepareUnprivileged(dir);
         GiveToRunner(dir.Path());
         GiveToRunner(dir / "kb.txt");
         WriteFile(dir / "kb.bz", kOlderBase);
         GiveToRunner(dir / "kb.bz");
         ASSERT_EQ(chmod((dir / "kb.bz").c_str(), 0444), 0);
       },
       true, "Runtime error 005 at 0000:2B10.\r\n", 5},
      {"a directory",
       {"kb.txt"},
       [](const TempDir& dir) {
         WriteFile(dir / "kb.txt", kSource);
         ASSERT_EQ(mkdir((dir / "kb.bz").c_str(), 0755), 0);
       },
       false, "Runtime error 005 at 0000:2B10.\r\n", 5},
      {"a symbolic link to itself",
       {"kb.txt"},
       [](const TempDir& dir) {
         WriteFile(dir / "kb.txt", kSource);
         ASSERT_EQ(symlink("kb.bz", (dir / "kb.bz").c_str()), 0);
       },
       false, "Runtime error 003 at 0000:2B10.\r\n", 3},
      // The compiled base would be the source itself, by every route.
      {"a second name of the source",
       {"kb"},
       [](const TempDir& dir) {
         WriteFile(dir / "kb", kSource);
         ASSERT_EQ(link((dir / "kb").c_str(), (dir / "kb.bz").c_str()), 0);
       },
       false, "Vystupni soubor kb.bz by prepsal zdrojovy soubor\r\n", 5},
      {"a symbolic link to the source",
       {"kb"},
       [](const TempDir& dir) {
         WriteFile(dir / "kb", kSource);
         ASSERT_EQ(symlink("kb", (dir / "kb.bz").c_str()), 0);
       },
       false, "Vystupni soubor kb.bz by prepsal zdrojovy soubor\r\n", 5},
      {"the source's own name",
       {"b.bz"},
       [](const TempDir& dir) { WriteFile(dir / "b.bz", kSource); },
       false, "Vystupni soubor b.bz by prepsal zdrojovy soubor\r\n", 5},
  };
  std::string refused;
  bool canDrop = CanRunUnprivileged(refused);
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.unprivileged && !canDrop) continue;
    TempDir dir;
    c.prepare(dir);
    std::string before = Show(Scan(dir.Path()));

    KbcRun run = RunKbcWith(c.args, dir.Path(), {.unprivileged = c.unprivileged});

    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(Show(Scan(dir.Path())), before);
  }
  if (!canDrop) GTEST_SKIP() << "the case for an unprivileged user was not run: " << refused;
}

TEST(OutputRoutes, ASymbolicLinkToAFifoFeedsItsReader) {
  TempDir dir;
  TempDir io;
  WriteFile(dir / "kb.txt", kSource);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("pipe", (dir / "kb.bz").c_str()), 0);
  // The reader is there before kbc starts: its end is open, and poll waits
  // for a writer to come (and, with POLLHUP, to go).
  int reader = OpenOrDie(dir / "pipe", O_RDONLY | O_NONBLOCK);
  int in = OpenOrDie("/dev/null", O_RDONLY);
  int out = OpenOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC);
  pid_t pid = StartKbc({"kb.txt"}, dir.Path(), in, out);
  ASSERT_GT(pid, 0);
  close(in);
  close(out);

  // Until kbc has written the base and closed its end.
  std::string got = ReadAtLeast(reader, SIZE_MAX);
  close(reader);

  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_EQ(ReadFile(io / "stdout"), "");
  EXPECT_EQ(got, kNewBase);
  struct stat info = {};
  ASSERT_EQ(lstat((dir / "pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(ReadLink(dir / "kb.bz"), "pipe");
  EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt", "pipe"}));
}

// --- In a mount namespace of the test's own. ---

// What a run in a mount namespace of its own left behind.
struct IsolatedRun {
  std::string skipped;  // what was refused, when the case cannot be set up
  KbcRun run;
  std::string seen;  // what `look` saw inside, after the run
};

// Compiles `kbc kb.txt` in `dir` in a child with a mount namespace of its
// own (its mounts vanish with it, whatever happens to the test): first
// `mount`, which returns what was refused or "", then kbc, then `look`.
// Results come back through files, as nothing else leaves the child.
IsolatedRun RunIsolated(const std::string& dir, const std::function<std::string()>& mountSome,
                        const std::function<std::string()>& look) {
  TempDir report;
  pid_t child = fork();
  if (child == 0) {
    auto skip = [&](const std::string& what) {
      WriteFile(report / "skipped", what);
      _exit(0);
    };
    if (unshare(CLONE_NEWNS) != 0) skip(std::string("no mount namespace of its own: ") + std::strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      skip(std::string("mounts not made private: ") + std::strerror(errno));
    }
    std::string refused = mountSome();
    if (!refused.empty()) skip(refused);
    KbcRun run = RunKbcWith({"kb.txt"}, dir);
    WriteFile(report / "stdout", run.output);
    WriteFile(report / "status", std::to_string(run.status));
    WriteFile(report / "seen", look());
    _exit(0);
  }
  EXPECT_EQ(WaitForExit(child), 0) << "the child that mounts failed";
  IsolatedRun result;
  result.skipped = ReadFile(report / "skipped");
  if (!result.skipped.empty()) return result;
  result.run = {ReadFile(report / "stdout"), std::atoi(ReadFile(report / "status").c_str())};
  result.seen = ReadFile(report / "seen");
  return result;
}

std::string Refused(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

TEST(OutputRoutes, AFileBindMountedOnTheBaseIsWrittenThrough) {
  TempDir dir;
  TempDir elsewhere;
  WriteFile(dir / "kb.txt", kSource);
  WriteFile(dir / "kb.bz", "");  // the mount point
  WriteFile(elsewhere / "bound.bz", kOlderBase);
  ino_t bound = StatOf(elsewhere / "bound.bz").st_ino;

  IsolatedRun result = RunIsolated(
      dir.Path(),
      [&] {
        if (mount((elsewhere / "bound.bz").c_str(), (dir / "kb.bz").c_str(), nullptr, MS_BIND, nullptr) != 0) {
          return Refused("no bind mount");
        }
        return std::string();
      },
      [&] {
        std::string names;
        for (const std::string& name : ListDir(dir.Path())) names += name + " ";
        return names;
      });
  if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;

  EXPECT_EQ(result.run.output, "");
  EXPECT_EQ(result.run.status, 0);
  EXPECT_EQ(result.seen, "kb.bz kb.txt ");
  EXPECT_EQ(ReadFile(elsewhere / "bound.bz"), kNewBase);
  EXPECT_EQ(StatOf(elsewhere / "bound.bz").st_ino, bound);
  EXPECT_EQ(ListDir(elsewhere.Path()), (Names{"bound.bz"}));
}

struct DeviceCase {
  const char* name;
  unsigned major;
  unsigned minor;
  bool ends;  // the output ends with `output`, rather than being it
  std::string output;
  int status;
};

TEST(OutputRoutes, ASymbolicLinkToADeviceWritesToTheDevice) {
  const std::string warning = "Varovani : Vyrok A neni v zadnem pravidle!\r\n";
  const DeviceCase cases[] = {
      {"null", 1, 3, false, warning, 0},
      {"full", 1, 7, true, "Runtime error 101 at 0000:2B24.\r\n", 101},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "kb.txt", Crlf("A\n"));
    ASSERT_EQ(mkdir((dir / "dev").c_str(), 0755), 0);
    std::string node = dir / (std::string("dev/") + c.name);
    ASSERT_EQ(symlink((std::string("dev/") + c.name).c_str(), (dir / "kb.bz").c_str()), 0);

    IsolatedRun result = RunIsolated(
        dir.Path(),
        [&] {
          // Without MS_NODEV: the device nodes on it work.
          if (mount("kbc-test", (dir / "dev").c_str(), "tmpfs", MS_NOSUID, "size=64k,mode=0755") != 0) {
            return Refused("no tmpfs mounted");
          }
          if (mknod(node.c_str(), S_IFCHR | 0666, makedev(c.major, c.minor)) != 0) {
            return Refused("no device node made");
          }
          int fd = open(node.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd < 0) return Refused("the device node cannot be opened");
          close(fd);
          return std::string();
        },
        [&] {
          struct stat info = {};
          if (lstat(node.c_str(), &info) != 0) return std::string("gone");
          std::string seen = S_ISCHR(info.st_mode) ? "character device " : "not a device ";
          seen += std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev)) + "; dev/:";
          for (const std::string& name : ListDir(dir / "dev")) seen += " " + name;
          return seen;
        });
    if (!result.skipped.empty()) GTEST_SKIP() << result.skipped;

    if (c.ends) {
      EXPECT_TRUE(result.run.output.ends_with(c.output)) << result.run.output;
    } else {
      EXPECT_EQ(result.run.output, c.output);
    }
    EXPECT_EQ(result.run.status, c.status);
    EXPECT_EQ(result.seen, "character device " + std::to_string(c.major) + "," + std::to_string(c.minor) +
                               "; dev/: " + c.name);
    EXPECT_EQ(ReadLink(dir / "kb.bz"), std::string("dev/") + c.name);
    EXPECT_EQ(ListDir(dir.Path()), (Names{"dev", "kb.bz", "kb.txt"}));
  }
}

}  // namespace
