/*
 * Checks how a failed system call becomes a numbered runtime error: the system's error gives a
 * number, and the number and the operation give the printed line. The table of operations supplies
 * the location in that line. The errno tests are built only off Windows, the other two everywhere.
 */
#include "system/io_layer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>

#include "tests/support/run_kbc.h"
#ifndef _WIN32
#include "system/posix/backend.h"
#endif

namespace {

// The mapping of POSIX errors; tests/windows/system_test.cpp has Windows'.
#ifndef _WIN32

struct ErrnoCase {
  int error;
  int number;
};

// The path is null here, so ENOENT gives 2; with a path it can become 3, as the next test shows.
TEST(ErrorNumberFor, MapsEveryErrnoClass) {
  const ErrnoCase cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3},   {ENAMETOOLONG, 3}, {ELOOP, 3}, {EMFILE, 4},    {ENFILE, 4},
      {EACCES, 5},  {EPERM, 5},     {EISDIR, 5},       {EBADF, 6},     {ENOSPC, 101},
      {EDQUOT, 101}, {EFBIG, 101},  {EROFS, 150},      {ENXIO, 152},   {ENODEV, 152},
      {ENOMEDIUM, 152}, {EIO, 162}, {EINVAL, 162},     {ETIMEDOUT, 162},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ErrorNumberFor(IoOperation::OpenSource, c.error, nullptr), c.number);
  }
}

TEST(ErrorNumberFor, AMissingDirectoryOnThePathIsPathNotFound) {
  TempDir dir;
  // The directory part decides: here it exists, and a bare kb.txt has none that could be missing,
  // so both give 2. Where missing/ or a/b/ is absent, the same ENOENT gives 3.
  EXPECT_EQ(ErrorNumberFor(IoOperation::OpenSource, ENOENT, (dir / "kb.txt").c_str()), 2);
  EXPECT_EQ(ErrorNumberFor(IoOperation::OpenSource, ENOENT, "kb.txt"), 2);
  EXPECT_EQ(ErrorNumberFor(IoOperation::OpenSource, ENOENT, (dir / "missing/kb.txt").c_str()), 3);
  EXPECT_EQ(ErrorNumberFor(IoOperation::OpenSource, ENOENT, (dir / "a/b/kb.txt").c_str()), 3);
}

#endif

TEST(FormatRuntimeError, GivesThreeDigitsAndTheOperationsLocation) {
  char buffer[32];
  EXPECT_EQ(FormatRuntimeError(2, IoOperation::OpenSource, buffer), "Runtime error 002 at 0000:1A10.");
  EXPECT_EQ(FormatRuntimeError(162, IoOperation::RenameBase, buffer), "Runtime error 162 at 0000:2B4C.");
}

// Within a program each location names one operation: kbc-show's reading
// of its base stands at kbc's reading of its source, and no other two
// operations share a location.
TEST(IoOperations, EachHasItsOwnLocation) {
  const std::map<IoOperation, IoOperation> standsFor = {
      {IoOperation::OpenShownBase, IoOperation::OpenSource},
      {IoOperation::ReadShownBase, IoOperation::ReadSource},
      {IoOperation::CloseShownBase, IoOperation::CloseSource},
  };
  std::set<unsigned> locations;
  for (std::size_t i = 0; i < kIoOperationCount; ++i) {
    const IoOperationInfo& info = kIoOperations[i];
    // The table must keep the order of the enumerators: entry i describes the operation whose
    // value is i.
    EXPECT_EQ(static_cast<std::size_t>(info.operation), i) << info.name;
    EXPECT_FALSE(info.failureNote.empty()) << info.name;
    auto shared = standsFor.find(info.operation);
    if (shared != standsFor.end()) {
      EXPECT_EQ(info.location, InfoFor(shared->second).location) << info.name;
    } else {
      locations.insert(info.location);
    }
  }
  // A set drops repeats, so a location shared by two operations outside standsFor would leave it
  // smaller than this count.
  EXPECT_EQ(locations.size(), kIoOperationCount - standsFor.size());
}

}  // namespace
