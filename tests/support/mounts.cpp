/*
 * Mounts scratch file systems inside a forked child and reports in words what was refused.
 * InPrivateMounts makes the namespace and runs the body there, which calls MountScratch. An empty
 * string means success throughout; since the child shares no memory with the test, its answer
 * comes back through a file.
 */
#include "tests/support/mounts.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/run_kbc.h"

namespace {

// Reads errno, so it must be called directly after the call that failed.
std::string Refused(const std::string& what) { return what + ": " + std::strerror(errno); }

// An image file of `megabytes`, sparse, formatted by `mkfs`, mounted
// through a loop device that is released with the mount.
std::string MountImage(const char* mkfs, int megabytes, const char* type, const std::string& at,
                       const std::string& imageDir) {
  if (!HasProgram(mkfs)) return std::string(mkfs) + " is not installed";
  if (!HasProgram("mount")) return "mount(8) is not installed";
  std::string image = imageDir + "/" + type + ".img";
  // truncate makes a sparse file, so a 300 MB image takes only the blocks mkfs writes. Both flags
  // force the format, but mkfs.xfs spells it -f and mkfs.ext4 -F.
  std::string make = "truncate -s " + std::to_string(megabytes) + "M " + image + " && " + mkfs + " -q " +
                     (std::string(type) == "xfs" ? "-f " : "-F ") + image + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) return std::string(mkfs) + " failed";
  std::string mount = "mount -t " + std::string(type) + " -o loop " + image + " " + at + " 2>/dev/null";
  if (std::system(mount.c_str()) != 0) return std::string("no loop mount of ") + type + " here";
  rmdir((at + "/lost+found").c_str());  // ext4's, so that the new file system is empty
  return "";
}

}  // namespace

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

const char* NameOf(Scratch kind) {
  switch (kind) {
    case Scratch::Tmpfs:
      return "tmpfs";
    case Scratch::Ext4:
      return "ext4";
    case Scratch::Xfs:
      return "xfs";
  }
  return "?";
}

std::string InPrivateMounts(const std::function<std::string()>& body) {
  // Made before the fork, so that both processes know its path.
  TempDir report;
  pid_t child = fork();
  if (child == 0) {
    std::string refused;
    if (unshare(CLONE_NEWNS) != 0) {
      // Without this, mounts could propagate back to the test's own namespace where "/" is a
      // shared mount.
      refused = Refused("no mount namespace of its own");
    } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      refused = Refused("mounts not made private");
    } else {
      // An exception let through would unwind into the child's copy of the test runner.
      try {
        refused = body();
      } catch (...) {
        refused = "the case threw";
      }
    }
    WriteFile(report / "refused", refused);
    // _exit runs no destructors, so the child does not remove the report directory before the
    // parent has read it.
    _exit(0);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  EXPECT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) << "the child that mounts failed";
  return ReadFile(report / "refused");
}

std::string MountScratch(Scratch kind, const std::string& at, const std::string& imageDir) {
  switch (kind) {
    case Scratch::Tmpfs:
      // A tmpfs has no device; the first argument is only a label in the mount table.
      if (mount("kbc-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") != 0) {
        return Refused("no tmpfs mounted");
      }
      return "";
    case Scratch::Ext4:
      return MountImage("mkfs.ext4", 16, "ext4", at, imageDir);
    case Scratch::Xfs:
      return MountImage("mkfs.xfs", 300, "xfs", at, imageDir);
  }
  return "unknown file system";
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  // Blocks are appended by count, so NUL bytes in the output are kept.
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}
