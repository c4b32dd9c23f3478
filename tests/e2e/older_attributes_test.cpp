// A replaced compiled base keeps everything the older one had: its POSIX
// ACL (whose mask the mode's group bits are), its other extended
// attributes and its inode flags, as getfacl, getfattr and lsattr show
// them; and where a new file cannot have one of them, the base is written
// in place instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/in_process.h"
#include "tests/support/mounts.h"
#include "tests/support/run_kbc.h"

namespace {

// Runs kbc in a directory that already holds an older kb.bz and checks what became of that file
// besides its bytes. The inode number tells the two routes apart: a new one means the base was
// replaced, the same one that it was written in place. Two tests run on a mounted scratch disk and
// pass their findings through files in `outer`, which lies outside that disk; the third runs kbc
// in process with a backend whose setters refuse. The inode and attributes must be read after the
// preparation and before the run.
const std::string kSource = ReadFile(KBC_FIXTURES "/worked_example/kb.txt");  // compiles silently
const std::string kNewBase = ReadFile(KBC_FIXTURES "/worked_example/kb.bz");
const std::string kOlderBase = "older base\r\n";

using Names = std::vector<std::string>;

// Everything the tools show of kb.bz in `dir` but its bytes and inode.
std::string Shown(const std::string& dir) {
  std::string in = "cd '" + dir + "' && ";
  // `-m -` makes getfattr list attributes of every namespace, where its default is user.* alone.
  // The tools' error text is captured too, so it becomes part of the comparison.
  return CommandOutput(in + "stat -c '%A %u:%g' kb.bz") + CommandOutput(in + "getfacl -p kb.bz 2>&1") +
         CommandOutput(in + "getfattr -d -m - kb.bz 2>&1") + CommandOutput(in + "lsattr kb.bz 2>&1");
}

struct KeptCase {
  const char* id;
  Scratch disk;
  const char* prepare;  // shell commands in the directory, with the older kb.bz there
};

TEST(OlderAttributes, AReplacedBaseKeepsThemBitForBit) {
  if (geteuid() != 0) GTEST_SKIP() << "only root mounts a file system of the test's own";
  for (const char* tool : {"getfacl", "setfacl", "getfattr", "setfattr", "lsattr", "chattr"}) {
    if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed (Debian: acl, attr, e2fsprogs)";
  }
  // The order matters: once a file has an ACL, chmod sets its mask. Here mode 640 comes first,
  // then the entry u:65534:rw widens the mask to rw-, so stat shows -rw-rw----. A chmod 640 after
  // setfacl would cut the mask back to r--. The trailing && lets a case's own command follow.
  const std::string attributes =
      "chmod 640 kb.bz && setfacl -m u:65534:rw kb.bz && setfattr -n user.note -v 'an older base' kb.bz && ";
  const KeptCase cases[] = {
      {"tmpfs: ACL, user attribute, nodump and noatime", Scratch::Tmpfs, "chattr +dA kb.bz"},
      {"ext4: ACL, user attribute, nodump, secure deletion, undeletable", Scratch::Ext4, "chattr +dsu kb.bz"},
      {"XFS: ACL, user attribute, nodump and noatime", Scratch::Xfs, "chattr +dA kb.bz"},
      // The new file would get the directory's default ACL; the older had none.
      {"tmpfs: the directory's default ACL, not the older base's", Scratch::Tmpfs,
       "chmod 604 kb.bz && setfacl -d -m u:65534:rwx ."},
      {"ext4: the directory's default ACL, not the older base's", Scratch::Ext4,
       "chmod 604 kb.bz && setfacl -d -m u:65534:rwx ."},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir outer;
    std::string disk = outer / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    std::string refused = InPrivateMounts([&] {
      std::string why = MountScratch(c.disk, disk, outer.Path());
      if (!why.empty()) return why;
      WriteFile(disk + "/kb.txt", kSource);
      WriteFile(disk + "/kb.bz", kOlderBase);
      std::string prepare = std::string(c.prepare);
      // Only cases that begin with chattr get the ACL and the user attribute first. The default
      // ACL cases begin with chmod and must go without, since their older base is to have no ACL
      // of its own.
      if (prepare.starts_with("chattr")) prepare = attributes + prepare;
      // The commands are joined by &&, so the first that fails gives a non-zero status and the
      // case counts as refused.
      if (std::system(("cd '" + disk + "' && " + prepare + " 2>/dev/null").c_str()) != 0) {
        return std::string("the file system refuses: ") + prepare;
      }
      WriteFile(outer / "before", Shown(disk));
      ino_t older = InodeOf(disk + "/kb.bz");
      KbcRun run = RunKbcWith({"kb.txt"}, disk);
      WriteFile(outer / "after", Shown(disk));
      // Output and status share one text: a silent, successful run gives exactly "status 0", and
      // any message would come before it.
      WriteFile(outer / "run", run.output + "status " + std::to_string(run.status));
      WriteFile(outer / "base", ReadFile(disk + "/kb.bz"));
      WriteFile(outer / "replaced", InodeOf(disk + "/kb.bz") != older ? "yes" : "no");
      std::string names;
      for (const std::string& name : ListDir(disk)) names += name + " ";
      WriteFile(outer / "names", names);
      std::system(("chattr -dsuA '" + disk + "/kb.bz' 2>/dev/null").c_str());
      return std::string();
    });
    if (!refused.empty()) {
      // GTEST_SKIP would return from the whole test and drop the file systems still to come, so a
      // refused case is only printed.
      std::printf("[  SKIPPED ] %s: %s\n", c.id, refused.c_str());
      continue;
    }
    EXPECT_EQ(ReadFile(outer / "run"), "status 0");
    EXPECT_EQ(ReadFile(outer / "base"), kNewBase);
    EXPECT_EQ(ReadFile(outer / "replaced"), "yes");
    EXPECT_EQ(ReadFile(outer / "names"), "kb.bz kb.txt ");
    // Two empty texts would make the next comparison pass with nothing checked.
    EXPECT_NE(ReadFile(outer / "before"), "");
    EXPECT_EQ(ReadFile(outer / "after"), ReadFile(outer / "before"));
  }
}

// A security.* attribute that only root may set: an unprivileged run can
// read it on the older base but not give it to a new file.
TEST(OlderAttributes, ALabelANewFileMayNotHaveIsKeptInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "only root sets a security attribute and mounts a file system";
  std::string why;
  if (!CanRunUnprivileged(why)) GTEST_SKIP() << why;
  // The pass without a label is the control: with the same owner, disk and source the base is
  // replaced, so the kept inode in the other pass is due to the label.
  for (bool labelled : {false, true}) {
    SCOPED_TRACE(labelled ? "labelled: written in place" : "not labelled: replaced");
    TempDir outer;
    std::string disk = outer / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    std::string refused = InPrivateMounts([&] {
      std::string why = MountScratch(Scratch::Tmpfs, disk, outer.Path());
      if (!why.empty()) return why;
      WriteFile(disk + "/kb.txt", kSource);
      WriteFile(disk + "/kb.bz", kOlderBase);
      // The directory is given away too, since making and renaming a new file needs write
      // permission there. The source stays root's and need only be readable, hence 0644.
      if (chown(disk.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0 ||
          chown((disk + "/kb.bz").c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0 ||
          chmod((disk + "/kb.txt").c_str(), 0644) != 0) {
        return std::string("the files cannot be given to the unprivileged user");
      }
      if (labelled && setxattr((disk + "/kb.bz").c_str(), "security.kbc-test", "label", 5, 0) != 0) {
        return std::string("no security attribute here: ") + std::strerror(errno);
      }
      ino_t older = InodeOf(disk + "/kb.bz");
      KbcRun run = RunKbcWith({"kb.txt"}, disk, {.unprivileged = true});
      char label[16] = {};
      // The value comes back without a terminating null, so the text is built from `size`; a
      // negative size, as for a missing attribute, is reported as "none".
      ssize_t size = getxattr((disk + "/kb.bz").c_str(), "security.kbc-test", label, sizeof label);
      WriteFile(outer / "run", run.output + "status " + std::to_string(run.status));
      WriteFile(outer / "base", ReadFile(disk + "/kb.bz"));
      WriteFile(outer / "same inode", InodeOf(disk + "/kb.bz") == older ? "yes" : "no");
      WriteFile(outer / "label", size < 0 ? "none" : std::string(label, static_cast<std::size_t>(size)));
      std::string names;
      for (const std::string& name : ListDir(disk)) names += name + " ";
      WriteFile(outer / "names", names);
      return std::string();
    });
    if (!refused.empty()) GTEST_SKIP() << refused;
    EXPECT_EQ(ReadFile(outer / "run"), "status 0");
    EXPECT_EQ(ReadFile(outer / "base"), kNewBase);
    EXPECT_EQ(ReadFile(outer / "same inode"), labelled ? "yes" : "no");
    EXPECT_EQ(ReadFile(outer / "label"), labelled ? "label" : "none");
    EXPECT_EQ(ReadFile(outer / "names"), "kb.bz kb.txt ");
  }
}

// --- A file system that refuses what the older base has, in process. ---

enum class Refusal { Attribute, Flags };
// Set by the test before each run and read by both functions below, which decide by it whether to
// refuse.
Refusal refusal;

// For Refusal::Flags this reports success without setting anything, so that the inode flags are
// the only thing refused in that run.
int RefuseSetting(IoOperation, int, const char*, const void*, std::size_t, int) {
  errno = refusal == Refusal::Attribute ? ENOTSUP : 0;
  return refusal == Refusal::Attribute ? -1 : 0;
}

// Only setting is refused. Reading the flags still reaches the real file system, so the older
// base's nodump flag can be seen.
int RefuseSettingFlags(IoOperation operation, int fd, unsigned long request, int* flags) {
  if (refusal == Refusal::Flags && request == FS_IOC_SETFLAGS) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return kPosixBackend.inodeFlags(operation, fd, request, flags);
}

// Each refusal is paired with both ways of making the new file, which gives four cases.
struct RefusedCase {
  const char* id;
  Refusal refused;
  bool named;  // the new file is made under a temporary name
};

TEST(OlderAttributes, WhatTheFileSystemRefusesIsKeptInPlace) {
  const RefusedCase cases[] = {
      {"an extended attribute, unnamed new file", Refusal::Attribute, false},
      {"an extended attribute, named new file", Refusal::Attribute, true},
      {"an inode flag, unnamed new file", Refusal::Flags, false},
      {"an inode flag, named new file", Refusal::Flags, true},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", kSource);
    WriteFile(dir / "kb.bz", kOlderBase);
    if (c.refused == Refusal::Attribute &&
        setxattr((dir / "kb.bz").c_str(), "user.note", "older", 5, 0) != 0) {
      GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    }
    if (c.refused == Refusal::Flags) {
      int fd = OpenOrDie(dir / "kb.bz", O_RDONLY);
      int flags = 0;
      // Reads the flags, adds nodump and writes them all back, because FS_IOC_SETFLAGS replaces
      // the whole set: on ext4 a file with 0x80000 (extents) must be given 0x80040, not 0x40. The
      // comma expression yields true whatever the flags are, so the chain goes on to the second
      // ioctl.
      bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && ((flags |= FS_NODUMP_FL), true) &&
                 ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      close(fd);
      if (!set) GTEST_SKIP() << "no inode flags here: " << std::strerror(errno);
    }
    ino_t older = InodeOf(dir / "kb.bz");
    refusal = c.refused;
    // A copy, so the functions put in below last for this case only and kPosixBackend stays as it
    // was for RefuseSettingFlags to call.
    IoBackend backend = kPosixBackend;
    backend.fsetxattr = RefuseSetting;
    backend.inodeFlags = RefuseSettingFlags;
    if (c.named) backend.openat = OpenWithoutUnnamedFiles;

    KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, backend);

    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kNewBase);
    EXPECT_EQ(InodeOf(dir / "kb.bz"), older);
    // Matters most for the named cases: the new file given up after the refusal must not stay
    // behind under its temporary name.
    EXPECT_EQ(ListDir(dir.Path()), (Names{"kb.bz", "kb.txt"}));
  }
}

}  // namespace
