// A small file system of the test's own: a 1 MiB tmpfs in a child with a
// mount namespace of its own, full, almost full or read-only, with kbc run
// on it. The mount vanishes with the child, whatever happens to the test.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

enum class Disk { Full, AlmostFull, ReadOnly };

/// What a run on a small file system left behind.
struct DiskRun {
  std::string skipped;  // why no file system could be mounted
  KbcRun run;
  std::string base;
  std::vector<std::string> names;
};

/// Compiles `source` as kb.txt beside `olderBase` as kb.bz (with a second
/// name other.bz, which has it written in place, when `secondName`).
DiskRun RunOnSmallDisk(Disk disk, const std::string& olderBase, const std::string& source, bool secondName);
