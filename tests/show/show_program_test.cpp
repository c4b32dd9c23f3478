// kbc-show as a user runs it: the real programs, exact bytes and statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

namespace {

struct Golden {
  const char* id;
  std::string source;     // a source kbc compiles cleanly
  std::string recovered;  // the golden recovered source
  std::string network;    // the golden DOT
};

const std::string kGolden = KBC_SHOW_GOLDEN;

std::vector<Golden> Goldens() {
  return {
      {"worked example", KBC_FIXTURES "/worked_example/kb.txt", kGolden + "/worked_example.kb", kGolden + "/worked_example.dot"},
      {"diagnosis", KBC_EXAMPLES "/diagnosis.kb", kGolden + "/diagnosis.kb", kGolden + "/diagnosis.dot"},
  };
}

// Runs kbc-show in `dir` on `args`, standard input from `input`.
KbcRun RunShow(const std::vector<std::string>& args, const std::string& dir, const std::string& input = "") {
  return RunChild({args, input, dir}, [](const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.push_back(const_cast<char*>(KBC_SHOW_BINARY));
    for (std::size_t i = 1; i < argv.size(); ++i) pointers.push_back(const_cast<char*>(argv[i].c_str()));
    pointers.push_back(nullptr);
    execv(KBC_SHOW_BINARY, pointers.data());
  });
}

// The base kbc makes of `source`, compiled as kb.txt in `dir`.
std::string Compile(const TempDir& dir, const std::string& source) {
  WriteFile(dir / "kb.txt", source);
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.output;
  return ReadFile(dir / "kb.bz");
}

TEST(KbcShow, ChecksRecoversAndDrawsTheGoldenBases) {
  for (const Golden& g : Goldens()) {
    SCOPED_TRACE(g.id);
    TempDir dir;
    std::string base = Compile(dir, ReadFile(g.source));

    KbcRun check = RunShow({"--check", "kb.bz"}, dir.Path());
    EXPECT_EQ(check.output, "");
    EXPECT_EQ(check.status, 0);

    KbcRun recovered = RunShow({"kb.bz"}, dir.Path());
    EXPECT_EQ(recovered.status, 0);
    EXPECT_EQ(recovered.output, ReadFile(g.recovered));
    // The recovered source compiles back to the very same base.
    TempDir again;
    EXPECT_EQ(Compile(again, recovered.output), base);

    KbcRun network = RunShow({"--dot", "kb.bz"}, dir.Path());
    EXPECT_EQ(network.status, 0);
    EXPECT_EQ(network.output, ReadFile(g.network));
  }
}

TEST(KbcShow, ReadsStandardInputWithoutANameOrWithADash) {
  TempDir dir;
  std::string base = Compile(dir, ReadFile(KBC_FIXTURES "/worked_example/kb.txt"));
  std::string byName = RunShow({"kb.bz"}, dir.Path()).output;
  EXPECT_EQ(RunShow({}, dir.Path(), base).output, byName);
  EXPECT_EQ(RunShow({"-"}, dir.Path(), base).output, byName);
  EXPECT_EQ(RunShow({"--check", "-"}, dir.Path(), base).status, 0);
}

TEST(KbcShow, NamesTheLineOfABadBaseAndEndsWithOne) {
  TempDir dir;
  std::string base = Compile(dir, ReadFile(KBC_FIXTURES "/worked_example/kb.txt"));
  base.replace(base.find(" 3  7  2 "), 9, " 3  11  2 ");
  for (const char* option : {"--check", "--dot"}) {
    SCOPED_TRACE(option);
    KbcRun run = RunShow({option}, dir.Path(), base);
    EXPECT_EQ(run.output, "Chyba v prelozene bazi na radku c.16 : ocekavano vaha pravidla v rozsahu vah\r\n");
    EXPECT_EQ(run.status, 1);
  }
  KbcRun tooLong = RunShow({}, dir.Path(), std::string(200000, '\n'));
  EXPECT_EQ(tooLong.output, "Chyba v prelozene bazi : je delsi, nez jakou kbc zapise\r\n");
  EXPECT_EQ(tooLong.status, 1);
  KbcRun missing = RunShow({"missing.bz"}, dir.Path());
  EXPECT_EQ(missing.output, "Runtime error 002 at 0000:1A10.\r\n");
  EXPECT_EQ(missing.status, 2);
}

TEST(KbcShow, AnswersHelpAndVersion) {
  TempDir dir;
  KbcRun help = RunShow({"--help"}, dir.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.starts_with("kbc-show - cte prelozenou bazi")) << help.output;
  KbcRun version = RunShow({"--version"}, dir.Path());
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("kbc-show ")) << version.output;
}

}  // namespace
