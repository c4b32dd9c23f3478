// kbc-show as a user runs it: the real programs, exact bytes and statuses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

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
      {"engine diagnosis, 60 statements and 50 rules", KBC_FIXTURES "/engine_diagnosis/kb.txt",
       kGolden + "/engine_diagnosis.kb", kGolden + "/engine_diagnosis.dot"},
      {"a text of 252 letters declared by itself in a group, beside 36 texts that leave room for one character",
       KBC_FIXTURES "/bare_beside_short_names/kb.txt", kGolden + "/bare_beside_short_names.kb",
       kGolden + "/bare_beside_short_names.dot"},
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

// The usage as --help prints it, for the refusals that repeat it.
std::string Usage() {
  TempDir dir;
  return RunShow({"--help"}, dir.Path()).output;
}

TEST(KbcShow, RefusesACommandLineWithTheUsageOnStandardError) {
  const struct {
    const char* id;
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {"two modes", {"--check", "--dot", "kb.bz"}, "kbc-show: jen jedna volba kazdeho druhu, navic je --dot"},
      {"one mode twice", {"--dot", "--dot", "kb.bz"}, "kbc-show: jen jedna volba kazdeho druhu, navic je --dot"},
      {"help beside a mode", {"--check", "--help"}, "kbc-show: jen jedna volba kazdeho druhu, navic je --help"},
      {"two names", {"kb.bz", "other.bz"}, "kbc-show: jen jedno jmeno baze, navic je other.bz"},
      {"a misspelt option beside a name", {"--chek", "kb.bz"}, "kbc-show: jen jedno jmeno baze, navic je kb.bz"},
      {"a name beside --version", {"--version", "kb.bz"}, "kbc-show: jen jedno jmeno baze, navic je kb.bz"},
      {"no goal after --goal", {"--dot", "kb.bz", "--goal"}, "kbc-show: chybi cil za volbou --goal"},
      {"an empty goal", {"--dot", "--goal", "", "kb.bz"}, "kbc-show: chybi cil za volbou --goal"},
      {"two goals", {"--dot", "--goal", "1", "--goal", "2", "kb.bz"},
       "kbc-show: jen jedna volba kazdeho druhu, navic je --goal"},
      {"a goal without --dot", {"--goal", "1", "kb.bz"},
       "kbc-show: volby --goal, --no-legend a --encoding plati jen s --dot"},
      {"no legend without --dot", {"--check", "--no-legend", "kb.bz"},
       "kbc-show: volby --goal, --no-legend a --encoding plati jen s --dot"},
      {"an encoding without --dot", {"--encoding", "cp1250", "kb.bz"},
       "kbc-show: volby --goal, --no-legend a --encoding plati jen s --dot"},
      {"no encoding after --encoding", {"--dot", "kb.bz", "--encoding"}, "kbc-show: chybi kodovani za volbou --encoding"},
      {"an empty encoding", {"--dot", "--encoding", "", "kb.bz"}, "kbc-show: chybi kodovani za volbou --encoding"},
      {"two encodings", {"--dot", "--encoding", "cp852", "--encoding", "cp1250", "kb.bz"},
       "kbc-show: jen jedna volba kazdeho druhu, navic je --encoding"},
  };
  // Standard error ends its lines with LF, as Linux tools do.
  std::string usage = Usage();
  ASSERT_FALSE(usage.empty());
  for (std::size_t at; (at = usage.find("\r\n")) != std::string::npos;) usage.erase(at, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;  // no kb.bz: nothing is read
    KbcRun run = RunShow(c.args, dir.Path());
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string(c.fault) + "\n" + usage);
    EXPECT_EQ(run.status, 64);
  }
}

TEST(KbcShow, DrawsOneGoalByItsNumberOrName) {
  TempDir dir;
  Compile(dir, ReadFile(KBC_EXAMPLES "/diagnosis.kb"));
  std::string byNumber = RunShow({"--dot", "--goal", "12", "kb.bz"}, dir.Path()).output;
  EXPECT_NE(byNumber.find("  s12 ["), std::string::npos) << byNumber;
  EXPECT_EQ(byNumber.find("  s10 ["), std::string::npos) << byNumber;
  // The name as the recovered source gives it, in any letter case.
  std::string recovered = RunShow({"kb.bz"}, dir.Path()).output;
  std::size_t at = recovered.find(" := Pacient je zdrav");
  ASSERT_NE(at, std::string::npos) << recovered;
  std::size_t start = recovered.rfind('\n', at) + 1;
  std::string name = recovered.substr(start, at - start);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  KbcRun byName = RunShow({"--goal", name, "--dot", "kb.bz"}, dir.Path());
  EXPECT_EQ(byName.status, 0) << name;
  EXPECT_EQ(byName.output, byNumber);
  for (const char* missing : {"0", "13", "99999999999", "NoSuchName"}) {
    SCOPED_TRACE(missing);
    KbcRun run = RunShow({"--dot", "--goal", missing, "kb.bz"}, dir.Path());
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string("kbc-show: baze nema vyrok ") + missing + "\n");
    EXPECT_EQ(run.status, 64);
  }
}

TEST(KbcShow, ReportsAFullDeviceOnStandardError) {
  TempDir dir;
  Compile(dir, ReadFile(KBC_EXAMPLES "/diagnosis.kb"));
  KbcRun run = RunChild({{"kb.bz"}, "", dir.Path()}, [](const std::vector<std::string>& argv) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(125);
    execl(KBC_SHOW_BINARY, KBC_SHOW_BINARY, argv[1].c_str(), static_cast<char*>(nullptr));
  });
  EXPECT_EQ(run.errors, "Runtime error 101 at 0000:0C38.\r\n"
                        "Poznamka : Standardni vystup: zapis vystupu selhal: No space left on device\n");
  EXPECT_EQ(run.status, 101);
}

// Reading a base is kbc-show's own operation, reported at the code
// location where kbc reports reading its source, and said in its words.
TEST(KbcShow, ReportsAFailedReadOfTheBase) {
  TempDir dir;
  KbcRun run = RunChild({{}, "", dir.Path()}, [](const std::vector<std::string>&) {
    int directory = open(".", O_RDONLY | O_DIRECTORY);
    if (directory < 0 || dup2(directory, STDIN_FILENO) < 0) _exit(125);
    execl(KBC_SHOW_BINARY, KBC_SHOW_BINARY, "--check", static_cast<char*>(nullptr));
  });
  EXPECT_EQ(run.output, "Runtime error 005 at 0000:1A24.\r\n");
  EXPECT_EQ(run.errors, "Poznamka : Standardni vstup: cteni baze selhalo: Is a directory\n");
  EXPECT_EQ(run.status, 5);
}

// After the Runtime error line, as kbc does: the file, what failed and
// the system's reason, the name's control bytes written visibly.
TEST(KbcShow, NamesTheFileAndTheReasonAfterARuntimeError) {
  const struct {
    const char* id;
    std::string name;
    std::string output;
    std::string errors;
  } cases[] = {
      {"no such file", "nosuch.bz", "Runtime error 002 at 0000:1A10.\r\n",
       "Poznamka : Soubor nosuch.bz: otevreni baze selhalo: No such file or directory\n"},
      {"a directory", "sub", "Runtime error 005 at 0000:1A10.\r\n",
       "Poznamka : Soubor sub: otevreni baze selhalo: Is a directory\n"},
      {"an escape and a newline in the name", "a\x1B[2J\nb.bz", "Runtime error 002 at 0000:1A10.\r\n",
       "Poznamka : Soubor a\\x1B[2J\\nb.bz: otevreni baze selhalo: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    KbcRun run = RunShow({c.name}, dir.Path());
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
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
