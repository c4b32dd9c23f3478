// The inputs that once found a fault (fuzz/regressions), compiled through
// the program's own path; under the sanitize preset any memory error or
// undefined behaviour they provoke again fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/in_process.h"
#include "tests/support/run_kbc.h"
#include "text/fixed_text.h"

namespace {

TEST(FuzzRegressions, EveryKeptInputCompilesToAnEnding) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KBC_FUZZ_REGRESSIONS)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    TempDir dir;
    WriteFile(dir / "kb.txt", ReadFile(entry.path().string()));
    KbcRun run = RunInProcess({{"kb.txt"}, "", dir.Path()}, kPosixBackend);
    // A clean compile, or a compile error that names its line: a
    // sanitizer's report ends the run with another status, or with 1 and
    // no such line.
    bool namesItsLine = run.output.rfind("Na radku c.") != std::string::npos &&
                        run.output.ends_with("\r\n");
    EXPECT_TRUE(run.status == 0 || (run.status == 1 && namesItsLine)) << run.status << "\n" << run.output;
    EXPECT_EQ(FileExists(dir / "kb.bz"), run.status == 0);
  }
  EXPECT_GT(inputs, 0);
}

// Every blank line is read into a text from an empty view, whose data
// pointer may be null: that must never reach memcpy.
TEST(FuzzRegressions, AnEmptyViewWithoutDataIsAnEmptyText) {
  Text text("old");
  text.Assign(std::string_view());
  EXPECT_EQ(text.View(), "");
  text.Append(std::string_view());
  EXPECT_EQ(text.View(), "");
}

}  // namespace
