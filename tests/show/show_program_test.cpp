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

#ifdef KBC_DOT
void ExecDot(const std::vector<std::string>& argv) {
  std::vector<char*> pointers = {const_cast<char*>(KBC_DOT)};
  for (std::size_t i = 1; i < argv.size(); ++i) pointers.push_back(const_cast<char*>(argv[i].c_str()));
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
}
#endif

// The picture as dot renders it in SVG, which holds its texts as UTF-8.
std::string Svg(const std::string& dot) {
#ifdef KBC_DOT
  KbcRun run = RunChild({.args = {"-Tsvg"}, .input = dot}, ExecDot);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  return run.output;
#else
  return dot;
#endif
}

// --- A source -------------------------------------------------------------

bool UpdatingGolden() {
  const char* update = std::getenv("KBC_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// What kbc itself makes of the file `name` holding `source` (stdout,
// stderr, status), run in a directory of its own.
KbcRun KbcOn(const std::string& name, const std::string& source, const std::vector<std::string>& args) {
  TempDir dir;
  WriteFile(dir / name.substr(0, 79), source);
  return RunKbc({args, "", dir.Path()});
}

// The pictures of the bundled sources, drawn from the sources themselves:
// with the names as written, and --goal by those names. Standard error
// holds what kbc writes there of the same source: its warnings, located.
// KBC_UPDATE_GOLDEN=1 writes the golden files instead.
TEST(KbcShow, DrawsASourceWithItsNamesAsTheGoldenFiles) {
  const struct {
    const char* id;
    const char* source;
    std::vector<std::string> args;  // before the source's name
    const char* golden;             // under KBC_SHOW_GOLDEN
    bool notUtf8 = false;           // a text is no UTF-8: the note says so
  } cases[] = {
      {"diagnosis", KBC_EXAMPLES "/diagnosis.kb", {"--dot"}, "diagnosis.source.dot"},
      {"diagnosis, one goal by its name", KBC_EXAMPLES "/diagnosis.kb", {"--dot", "--goal", "Chripka"},
       "diagnosis.goal-chripka.dot"},
      {"worked example", KBC_FIXTURES "/worked_example/kb.txt", {"--dot"}, "worked_example.source.dot"},
      {"engine diagnosis, bytes of no UTF-8 among its texts", KBC_FIXTURES "/engine_diagnosis/kb.txt", {"--dot"},
       "engine_diagnosis.source.dot", true},
      {"engine diagnosis, one goal by its name", KBC_FIXTURES "/engine_diagnosis/kb.txt",
       {"--dot", "--no-legend", "--goal", "HeadGasket"}, "engine_diagnosis.goal-headgasket.dot", true},
      {"names as long as a text beside names of one character", KBC_FIXTURES "/bare_beside_short_names/kb.txt",
       {"--dot"}, "bare_beside_short_names.source.dot"},
      {"a name of digits is a name before a number", KBC_FIXTURES "/bare_beside_short_names/kb.txt",
       {"--dot", "--no-legend", "--goal", "5"}, "bare_beside_short_names.goal-5.dot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    std::string source = ReadFile(c.source);
    WriteFile(dir / "kb.txt", source);
    std::vector<std::string> args = c.args;
    args.push_back("kb.txt");
    KbcRun run = RunShow(args, dir.Path());
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string golden = kGolden + "/" + c.golden;
    if (UpdatingGolden()) WriteFile(golden, run.output);
    EXPECT_EQ(run.output, ReadFile(golden));
    Svg(run.output);  // dot draws it without a word
    std::string note = "kbc-show: texty nejsou v UTF-8, bajty nad 127 jsou ukazany cislem; kodovani textu udava "
                       "volba --encoding, napr. --encoding cp1250\n";
    EXPECT_EQ(run.errors, KbcOn("kb.txt", source, {"kb.txt"}).errors + (c.notUtf8 ? note : ""));
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"kb.txt"});  // no base written
  }
}

// kbc's own lookup: letter case and spaces aside, the first 10 characters.
TEST(KbcShow, TakesAGoalOfASourceByItsNameAsKbcLooksItUp) {
  TempDir dir;
  WriteFile(dir / "kb.txt", ReadFile(KBC_EXAMPLES "/diagnosis.kb"));
  std::string byName = RunShow({"--dot", "--goal", "Nachlazeni", "kb.txt"}, dir.Path()).output;
  EXPECT_NE(byName.find("  s11 [label=\"Nachlazeni: "), std::string::npos) << byName;
  EXPECT_EQ(byName.find("  s10 ["), std::string::npos) << byName;
  for (const char* same : {"nachlazeni", "NACH LAZENI", "NachlazeniXYZ", "11"}) {
    SCOPED_TRACE(same);
    KbcRun run = RunShow({"--dot", "--goal", same, "kb.txt"}, dir.Path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, byName);
  }
  for (const char* missing : {"Nachlaz", "0", "13", "Chri-pka"}) {
    SCOPED_TRACE(missing);
    KbcRun run = RunShow({"--dot", "--goal", missing, "kb.txt"}, dir.Path());
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string("kbc-show: baze nema vyrok ") + missing + "\n");
    EXPECT_EQ(run.status, 64);
  }
}

std::string GoldenSource(const std::string& golden, const std::string& file) {
  return ReadFile(std::string(KBC_GOLDEN_CASES "/") + golden + "/before/" + file);
}

// A source with an error: kbc's bytes on kbc's streams and kbc's status,
// whatever kbc-show was asked to do with it; nothing drawn.
TEST(KbcShow, ASourceWithAnErrorGetsKbcsMessageAndStatus) {
  std::string longSource;
  for (int i = 0; i < 5000; ++i) longSource += "; a comment line that makes the source longer than any base\r\n";
  longSource += "<-10,10>\r\nA\r\nA => B\r\n";
  const struct {
    const char* id;
    std::string name;  // the file, as the command line names it
    std::string source;
  } cases[] = {
      {"a misspelt name and its note", "mistake.kb", ReadFile(KBC_EXAMPLES "/mistake.kb")},
      {"a clash across the ten-character cut", "car.kb", GoldenSource("clash-across-the-ten-character-cut", "car.kb")},
      {"a byte-order mark at the start", "kb.txt", GoldenSource("byte-order-mark-at-the-start", "kb.txt")},
      {"control bytes in the line", "kb.txt", GoldenSource("control-bytes-in-a-located-line", "kb.txt")},
      {"an error and its note after lone CRs", "kb.txt",
       GoldenSource("editor-lines-of-an-error-and-its-note-after-lone-crs", "kb.txt")},
      {"an LF line in a CR LF source", "car.kb", GoldenSource("crlf-source-with-an-lf-line-in-the-middle", "car.kb")},
      {"a weight out of its range", "kb.txt", "<-5,5>\r\nA\r\nB\r\nA => B (6)\r\n"},
      {"a name declared twice", "kb.txt", "<-5,5>\r\nA\r\nB\r\na\r\n"},
      {"warnings before the error", "kb.txt", "<-5,5>\r\nA\r\nB\r\n(A, B)\r\n(A)\r\nA => C\r\n"},
      {"an error at the end of a source longer than any base", "long.kb", longSource},
      {"a file name cut to 79 characters", std::string(100, 'n') + ".kb", "<-5,5>\r\nA\r\nA => C\r\n"},
      {"binary bytes, neither a base nor a source", "picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
  };
  const std::vector<std::vector<std::string>> modes = {
      {"--check"}, {"--dot"}, {"--dot", "--goal", "A", "--no-legend"}, {"--dot", "--encoding", "cp1250"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    KbcRun kbc = KbcOn(c.name, c.source, {c.name});
    ASSERT_EQ(kbc.status, 1) << kbc.output;
    for (std::vector<std::string> args : modes) {
      SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
      TempDir dir;
      WriteFile(dir / c.name.substr(0, 79), c.source);
      args.push_back(c.name);
      KbcRun run = RunShow(args, dir.Path());
      EXPECT_EQ(run.output, kbc.output);
      EXPECT_EQ(run.errors, kbc.errors);
      EXPECT_EQ(run.status, kbc.status);
    }
  }
}

// Standard input is named as kbc names it, standard input read by "-".
TEST(KbcShow, ASourceOnStandardInputIsLocatedAsKbcLocatesIt) {
  std::string source = "<-5,5>\nA\nB\nA => C\n";
  TempDir dir;
  KbcRun kbc = RunKbc({{"-"}, source, dir.Path()});
  ASSERT_EQ(kbc.status, 1);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check"}, std::vector<std::string>{"--dot", "-"}}) {
    SCOPED_TRACE(args.front());
    KbcRun run = RunShow(args, dir.Path(), source);
    EXPECT_EQ(run.output, kbc.output);
    EXPECT_EQ(run.errors, kbc.errors);
    EXPECT_EQ(run.status, 1);
  }
}

// A base starts with five empty lines, which no source needs; what starts
// otherwise is compiled as a source. What holds only empty lines, or
// nothing, is read as a base.
TEST(KbcShow, TellsABaseFromASourceByItsStart) {
  const struct {
    const char* id;
    std::string input;
    std::string output;
    int status;
  } cases[] = {
      {"nothing", "", "Chyba v prelozene bazi na radku c.1 : ocekavano prazdny radek\r\n", 1},
      {"two empty lines", "\r\n\r\n", "Chyba v prelozene bazi na radku c.3 : ocekavano prazdny radek\r\n", 1},
      {"a base with LF line ends", "\n\n\n\n\n 10 \nS\n",
       "Chyba v prelozene bazi na radku c.1 : ocekavano prazdny radek\r\n", 1},
      {"a base with CR line ends", "\r\r\r\r\r 10 \rS\r",
       "Chyba v prelozene bazi na radku c.1 : ocekavano prazdny radek\r\n", 1},
      {"five empty lines before a declaration", "\r\n\r\n\r\n\r\n\r\nA\r\n",
       "Chyba v prelozene bazi na radku c.6 : ocekavano rozsah vah, cislo 0 az 255\r\n", 1},
      {"four empty lines before a weight range", "\r\n\r\n\r\n\r\n<-9,9>\r\nA\r\nB\r\nA => B\r\n", "", 0},
      {"an empty line and a comment", "\r\n; kb\r\n<-9,9>\r\nA\r\nB\r\nA => B\r\n", "", 0},
      {"a declaration", "A\nB\n", "", 0},
      {"a declaration that is no statement", "<1,2,3>\n", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    KbcRun run = RunShow({"--check"}, dir.Path(), c.input);
    if (c.status == 1 && c.output.empty()) {
      EXPECT_EQ(run.output, RunKbc({{"-"}, c.input, dir.Path()}).output);
    } else {
      EXPECT_EQ(run.output, c.output);
    }
    EXPECT_EQ(run.status, c.status);
  }
}

// A source compiles cleanly: --check says nothing on standard output and
// ends with 0, kbc's warnings located on standard error; a source is not
// recovered from a source.
TEST(KbcShow, ChecksASourceAndRecoversNone) {
  for (const char* golden : {"no-goals-at-line-one", "editor-lines-of-warnings-after-lfs-inside-lines"}) {
    SCOPED_TRACE(golden);
    std::string source = GoldenSource(golden, "kb.txt");
    TempDir dir;
    WriteFile(dir / "kb.txt", source);
    KbcRun run = RunShow({"--check", "kb.txt"}, dir.Path());
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, KbcOn("kb.txt", source, {"kb.txt"}).errors);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"kb.txt"});

    KbcRun recovered = RunShow({"kb.txt"}, dir.Path());
    EXPECT_EQ(recovered.output, "");
    EXPECT_EQ(recovered.errors, "kbc-show: toto je zdroj, ne prelozena baze: zdroj se neobnovuje, --dot ho "
                                "nakresli, --check prelozi\n");
    EXPECT_EQ(recovered.status, 64);
  }
}

// --- Texts in their own letters --------------------------------------------

// The same Czech texts in each code page: drawn in their letters with
// --encoding, from the base and from the source alike; without it, UTF-8
// as it is and the others as bytes with a note. The recovered source
// keeps the bytes.
TEST(KbcShow, DrawsTextsInTheirOwnLetters) {
#ifndef KBC_DOT
  GTEST_SKIP() << "dot (Debian: graphviz) was not found when the tests were configured";
#endif
  const struct {
    const char* encoding;
    std::string fever;  // "Horecka, kasel" with its letters
    std::string liver;  // "Zloutenka kun"
  } cases[] = {
      {"cp1250", "Hore\xE8ka, ka\x9A" "el", "\x8Eloutenka k\xF9\xF2"},
      {"cp852", "Hore\x9Fka, ka\xE7" "el", "\xA6loutenka k\x85\xE5"},
      {"iso-8859-2", "Hore\xE8ka, ka\xB9" "el", "\xAEloutenka k\xF9\xF2"},
      {"utf-8", "Hore\xC4\x8Dka, ka\xC5\xA1" "el", "\xC5\xBDloutenka k\xC5\xAF\xC5\x88"},
  };
  const std::string feverLetters = "Hore\xC4\x8Dka, ka\xC5\xA1" "el";
  const std::string liverLetters = "\xC5\xBDloutenka k\xC5\xAF\xC5\x88";
  const std::string note = "kbc-show: texty nejsou v UTF-8, bajty nad 127 jsou ukazany cislem; kodovani textu "
                           "udava volba --encoding, napr. --encoding cp1250\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    TempDir dir;
    std::string base = Compile(dir, "<-10,10>\r\nA := " + c.fever + "\r\nB := " + c.liver + "\r\nA => B\r\n");
    for (const char* input : {"kb.bz", "kb.txt"}) {
      SCOPED_TRACE(input);
      KbcRun decoded = RunShow({"--dot", "--encoding", c.encoding, input}, dir.Path());
      EXPECT_EQ(decoded.status, 0);
      EXPECT_EQ(decoded.errors, "");
      EXPECT_NE(decoded.output.find("charset=\"UTF-8\""), std::string::npos) << decoded.output;
      std::string svg = Svg(decoded.output);
      // Statement 1 of the base, or A of the source.
      EXPECT_NE(svg.find(": " + feverLetters + "</text>"), std::string::npos) << svg;
      EXPECT_NE(svg.find(": " + liverLetters + "</text>"), std::string::npos) << svg;

      KbcRun asTheyAre = RunShow({"--dot", input}, dir.Path());
      EXPECT_EQ(asTheyAre.status, 0);
      bool utf8 = std::string_view(c.encoding) == "utf-8";
      EXPECT_EQ(asTheyAre.errors, utf8 ? "" : note);
      EXPECT_EQ(asTheyAre.output == decoded.output, utf8);
      EXPECT_EQ(Svg(asTheyAre.output).find(feverLetters) != std::string::npos, utf8);
    }
    // The recovered source keeps the texts' bytes: it compiles back to
    // the very same base.
    KbcRun recovered = RunShow({"kb.bz"}, dir.Path());
    EXPECT_NE(recovered.output.find(c.fever), std::string::npos);
    TempDir again;
    EXPECT_EQ(Compile(again, recovered.output), base);
  }
}

TEST(KbcShow, RefusesAnEncodingTheSystemDoesNotKnow) {
  TempDir dir;  // no kb.bz: nothing is read
  KbcRun run = RunShow({"--dot", "--encoding", "cp-klingon", "kb.bz"}, dir.Path());
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "kbc-show: system nezna kodovani cp-klingon\n");
  EXPECT_EQ(run.status, 64);
}

}  // namespace
