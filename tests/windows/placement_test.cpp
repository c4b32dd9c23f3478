// How kbc.exe puts its compiled base in place on Windows: what the older
// base keeps, what another program holding it or a read-only attribute
// makes of the run, and a run ended on the way.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/windows/inside.h"
#include "tests/support/run_kbc.h"

namespace {

const std::string kSource = ReadFile(KBC_FIXTURES "/worked_example/kb.txt");
const std::string kBase = ReadFile(KBC_FIXTURES "/worked_example/kb.bz");
const std::string kOlder = "the older base\r\n";

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(WideName(path).c_str()); }

std::vector<std::string> WithSource(std::vector<std::string> others) {
  others.insert(others.begin(), "kb.txt");
  std::sort(others.begin(), others.end());
  return others;
}

// A directory with the source and an older base.
struct Folder {
  TempDir dir;
  Folder() {
    WriteFile(dir / "kb.txt", kSource);
    WriteFile(dir / "kb.bz", kOlder);
  }
  KbcRun Compile() { return RunKbc({{"kb.txt"}, "", dir.Path()}); }
};

TEST(WindowsPlacement, ARunReplacesTheBaseItMadeBefore) {
  Folder folder;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    KbcRun kbc = folder.Compile();
    EXPECT_EQ(kbc.status, 0) << kbc.output << kbc.errors;
    EXPECT_EQ(ReadFile(folder.dir / "kb.bz"), kBase);
  }
  EXPECT_EQ(ListDir(folder.dir.Path()), WithSource({"kb.bz"}));
}

TEST(WindowsPlacement, ReplacingKeepsTheOlderBasesAttributes) {
  Folder folder;
  std::string base = folder.dir / "kb.bz";
  ASSERT_TRUE(SetFileAttributesW(WideName(base).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  KbcRun kbc = folder.Compile();
  EXPECT_EQ(kbc.status, 0) << kbc.output << kbc.errors;
  EXPECT_EQ(ReadFile(base), kBase);
  EXPECT_TRUE(AttributesOf(base) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(ListDir(folder.dir.Path()), WithSource({"kb.bz"}));
}

// A base with a second link is written in place, so that both names see
// the new bytes, as on Linux.
TEST(WindowsPlacement, ABaseWithTwoLinksIsWrittenInPlace) {
  Folder folder;
  std::string base = folder.dir / "kb.bz";
  ASSERT_TRUE(CreateHardLinkW(WideName(folder.dir / "link.bz").c_str(), WideName(base).c_str(), nullptr));
  std::uint64_t index = InodeOf(base);
  KbcRun kbc = folder.Compile();
  EXPECT_EQ(kbc.status, 0) << kbc.output << kbc.errors;
  EXPECT_EQ(ReadFile(base), kBase);
  EXPECT_EQ(ReadFile(folder.dir / "link.bz"), kBase);
  EXPECT_EQ(InodeOf(base), index);
  EXPECT_EQ(ListDir(folder.dir.Path()), WithSource({"kb.bz", "link.bz"}));
}

TEST(WindowsPlacement, AReadOnlyBaseIsLeftAsItWas) {
  Folder folder;
  std::string base = folder.dir / "kb.bz";
  ASSERT_TRUE(SetFileAttributesW(WideName(base).c_str(), FILE_ATTRIBUTE_READONLY));
  KbcRun kbc = folder.Compile();
  EXPECT_EQ(kbc.status, 5);
  EXPECT_EQ(kbc.output, "Runtime error 005 at 0000:2B10.\r\n");
  EXPECT_NE(kbc.errors.find("kb.bz"), std::string::npos) << kbc.errors;
  EXPECT_NE(kbc.errors.find("read-only"), std::string::npos) << kbc.errors;
  SetFileAttributesW(WideName(base).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(base), kOlder);
  EXPECT_EQ(ListDir(folder.dir.Path()), WithSource({"kb.bz"}));
}

struct HeldCase {
  const char* id;
  DWORD share;           // what the holder lets others do
  int status;
  const char* output;
};

// A program that reads the base and lets no one write it (or rename it)
// meanwhile: the base stays as it was, and the note says why.
TEST(WindowsPlacement, ABaseHeldByAnotherProgramIsLeftAsItWas) {
  const HeldCase cases[] = {
      {"readers only", FILE_SHARE_READ, 32, "Runtime error 032 at 0000:2B10.\r\n"},
      {"no renaming", FILE_SHARE_READ | FILE_SHARE_WRITE, 32, "Runtime error 032 at 0000:2B4C.\r\n"},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.id);
    Folder folder;
    std::string base = folder.dir / "kb.bz";
    HANDLE holder = CreateFileW(WideName(base).c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    KbcRun kbc = folder.Compile();
    CloseHandle(holder);
    EXPECT_EQ(kbc.status, c.status);
    EXPECT_EQ(kbc.output, c.output);
    EXPECT_NE(kbc.errors.find("another pro"), std::string::npos) << kbc.errors;
    EXPECT_EQ(ReadFile(base), kOlder);
    EXPECT_EQ(ListDir(folder.dir.Path()), WithSource({"kb.bz"}));
  }
}

struct EndCase {
  const char* how;
  int status;
};

// Ended once the new file is open, before a byte is written: the older
// base as it was, and no temporary file.
TEST(WindowsPlacement, ARunEndedOnTheWayLeavesNothing) {
  const EndCase cases[] = {{"kill", 9}, {"ctrl-c", 255}, {"break", 255}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    WriteFile(dir / "kb.bz", kOlder);
    KbcRun run = RunProgram(KBC_END_PLACEMENT, {{c.how, "kb.bz"}, "", dir.Path()});
    if (run.status == 77) {
      // Wine without a console to send the event to.
      std::printf("no console event here for %s\n", c.how);
      continue;
    }
    EXPECT_EQ(run.status, c.status) << run.output << run.errors;
    EXPECT_EQ(ReadFile(dir / "kb.bz"), kOlder);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"kb.bz"});
  }
}

TEST(WindowsNames, ABaseIsMadeBesideItsSourceWhateverTheSeparator) {
  for (const char* name : {"sub.v2\\kb.txt", "sub.v2/kb.txt"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    CreateDirectoryW(WideName(dir / "sub.v2").c_str(), nullptr);
    WriteFile(dir / "sub.v2/kb.txt", kSource);
    KbcRun kbc = RunKbc({{name}, "", dir.Path()});
    EXPECT_EQ(kbc.status, 0) << kbc.output << kbc.errors;
    EXPECT_EQ(ReadFile(dir / "sub.v2/kb.bz"), kBase);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"sub.v2"});
  }
}

// A name the ANSI code page cannot spell reaches the file system whole,
// and so does its base's.
TEST(WindowsNames, NamesGoToTheSystemAsUnicode) {
  TempDir dir;
  const std::string source = "\xC5\x99\xC3\xAD\xE2\x82\xAC\xCE\xA9.kb";  // řír€Ω
  HANDLE file = CreateFileW(WideName(dir / source).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, kSource.data(), static_cast<DWORD>(kSource.size()), &written, nullptr);
  CloseHandle(file);
  KbcRun kbc = RunKbc({{source}, "", dir.Path()});
  EXPECT_EQ(kbc.status, 0) << kbc.output << kbc.errors;
  EXPECT_EQ(InodeOf(dir / "\xC5\x99\xC3\xAD\xE2\x82\xAC\xCE\xA9.bz") != 0, true);
  EXPECT_EQ(ListDir(dir.Path()).size(), 2u);
}

// NUL is a device, as /dev/null is on Linux: read as an empty source, and
// its base (NUL.bz, the same device) takes the bytes without a file made.
TEST(WindowsNames, ADeviceIsReadAndWrittenAsADevice) {
  TempDir dir;
  KbcRun kbc = RunKbc({{"NUL"}, "", dir.Path()});
  KbcRun empty = [&] {
    TempDir other;
    WriteFile(other / "kb", "");
    return RunKbc({{"kb"}, "", other.Path()});
  }();
  EXPECT_EQ(kbc.status, empty.status);
  EXPECT_EQ(kbc.output, empty.output);
  EXPECT_TRUE(ListDir(dir.Path()).empty());
}

}  // namespace
