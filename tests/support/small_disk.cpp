/*
 * Runs kbc in a forked child on a tmpfs that the child mounts for itself, and carries the outcome
 * back in files. The child writes them to the outer temporary directory, because the parent cannot
 * see the tmpfs. The parent waits for the child and then builds the DiskRun from those files. An
 * exit status of 30 to 34 names the preparing step that failed, while a refused mount ends with 0
 * and a "skipped" file.
 */
#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Fills the file system of `path` until only `room` bytes are free.
bool Fill(const std::string& path, std::size_t room) {
  struct statvfs info;
  if (statvfs(path.c_str(), &info) != 0) return false;
  std::size_t free = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
  if (free < room) return false;
  // With 250 free blocks of 4096 bytes and 16384 wanted free, 1007616 bytes are written: 15 whole
  // chunks and one of 24576.
  std::size_t left = free - room;
  int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<char> chunk(64 * 1024, 'x');
  while (left > 0) {
    ssize_t written = write(fd, chunk.data(), std::min(left, chunk.size()));
    if (written <= 0) break;  // full already: good enough when no room is wanted
    left -= static_cast<std::size_t>(written);
  }
  close(fd);
  // When room is wanted, a write that stopped early leaves the free space unknown, so that counts
  // as a failure.
  return left == 0 || room == 0;
}

}  // namespace

DiskRun RunOnSmallDisk(Disk disk, const std::string& olderBase, const std::string& source, bool secondName) {
  TempDir outer;
  std::string mountPoint = outer / "disk";
  EXPECT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
  pid_t child = fork();
  if (child == 0) {
    // The status is 0 so that the parent's check passes and it finds the reason. _exit leaves out
    // the exit handlers and unwritten stdio buffers copied from the test process.
    auto skip = [&](const char* what) {
      WriteFile(outer / "skipped", std::string(what) + ": " + std::strerror(errno));
      _exit(0);
    };
    if (unshare(CLONE_NEWNS) != 0) skip("no mount namespace of its own");
    // A new namespace can still share mount events with the old one; without this step the tmpfs
    // could appear outside the child.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) skip("mounts not made private");
    if (mount("kbc-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0) {
      skip("no tmpfs mounted");
    }
    // An exception must not leave this block, or it would unwind into the child's copy of the test
    // runner.
    try {
      // The files and the second name come before the filling and the remount, after which there
      // may be no room or no right to make them.
      WriteFile(mountPoint + "/kb.txt", source);
      WriteFile(mountPoint + "/kb.bz", olderBase);
      if (secondName && link((mountPoint + "/kb.bz").c_str(), (mountPoint + "/other.bz").c_str()) != 0) _exit(34);
      if (disk == Disk::Full && !Fill(mountPoint, 0)) _exit(30);
      if (disk == Disk::AlmostFull && !Fill(mountPoint, 16 * 1024)) _exit(31);
      if (disk == Disk::ReadOnly &&
          mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        _exit(32);
      }
      KbcRun run = RunKbc({{"kb.txt"}, "", mountPoint});
      std::string names;
      for (const std::string& name : ListDir(mountPoint)) names += name + "\n";
      WriteFile(outer / "stdout", run.output);
      WriteFile(outer / "status", std::to_string(run.status));
      WriteFile(outer / "base", ReadFile(mountPoint + "/kb.bz"));
      WriteFile(outer / "names", names);
    } catch (...) {
      _exit(33);
    }
    _exit(0);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  EXPECT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0)
      << "preparing the small disk failed: " << waitStatus;
  DiskRun result;
  result.skipped = ReadFile(outer / "skipped");
  if (!result.skipped.empty()) return result;
  result.run = {ReadFile(outer / "stdout"), std::atoi(ReadFile(outer / "status").c_str())};
  result.base = ReadFile(outer / "base");
  std::string names = ReadFile(outer / "names");
  // Each name ends with a newline, so "kb.bz\nkb.txt\n" gives 0 to 5 and 6 to 12, and the search
  // from 13 finds nothing and ends the loop.
  for (std::size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1) {
    result.names.push_back(names.substr(start, end - start));
  }
  return result;
}
