// The built kbc, run as a user runs it: exact standard output and status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_kbc.h"

namespace {

// One source and the whole result expected from compiling it. The text fields hold raw bytes, so a
// case can carry a tab, Ctrl-Z or an over-long line.
struct SourceCase {
  const char* id;
  std::string source;  // bytes of kb.txt
  std::string output;  // expected standard output ('\n' for CR LF)
  int status;
};

TEST(Driver, CompilesOrNamesTheFirstBadLine) {
  const SourceCase cases[] = {
      {"empty source", "", "Varovani : V bazi nejsou zadne cile\n", 0},
      {"blank and comment lines count but do nothing",
       Crlf("\n   \n  ; comment\n<0,5>\nA\nA\n"),
       "Vyrok s timto jmenem jiz existuje.\nNa radku c.6 : A\n", 1},
      {"the bad line is shown as read, comment and spaces included",
       Crlf("<-10,10>\nA\nB\nC\nD\nE\n  A & X => C (3)  ; why not\nX! => Y!\nZZ\n"),
       "Vyrok X nebyl deklarovan\nNa radku c.7 :   A & X => C (3)  ; why not\n", 1},
      {"a tab line is not blank",
       Crlf("A\n\t\n"), "Neznamy znak ve jmenu vyroku\t\nNa radku c.2 : \t\n", 1},
      {"Ctrl-Z ends the source inside a line",
       Crlf("A\nB") + "\x1A" + Crlf("!!!\n"),
       "Varovani : Vyrok A neni v zadnem pravidle!\nVarovani : Vyrok B neni v zadnem pravidle!\n", 0},
      {"a cut line loses its rest", ";" + std::string(254, 'x') + Crlf("!!!\nA\n"),
       "Varovani : Vyrok A neni v zadnem pravidle!\n", 0},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh directory for each case, so a base left by an earlier one cannot satisfy the check
    // for kb.bz.
    TempDir dir;
    WriteFile(dir / "kb.txt", c.source);
    KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
    EXPECT_EQ(run.output, Crlf(c.output));
    EXPECT_EQ(run.status, c.status);
    // In this new directory a base appears exactly when the status is 0; warnings alone do not
    // prevent it.
    EXPECT_EQ(FileExists(dir / "kb.bz"), c.status == 0);
  }
}

// Saved with LF line ends, each of the sources above gives the same
// output and the same compiled base, byte for byte.
TEST(Driver, ASourceWithLfLineEndsCompilesAsWithCrLf) {
  // Sources that compile and sources that fail are mixed, and the last one ends without a line
  // end.
  const std::string sources[] = {
      Crlf("<0,5>\nA := Is it raining?\nB\n\n  ; comment\nA & -B => A (3)\n(A, B)\n(B)\n"),
      Crlf("<-10,10>\nA\nB\n  A & X => C (3)  ; why not\nX! => Y!\n"),
      Crlf("A\n\t\n"),
      Crlf("A\nB") + "\x1A" + Crlf("!!!\n"),
      ";" + std::string(254, 'x') + Crlf("!!!\nA\n"),
      Crlf("A\nB"),
  };
  for (const std::string& crlf : sources) {
    SCOPED_TRACE(crlf);
    std::string lf;
    for (char c : crlf) {
      // Only CR is dropped, so Ctrl-Z, tabs and the over-long line reach both runs alike.
      if (c != '\r') lf += c;
    }
    TempDir crlfDir;
    TempDir lfDir;
    WriteFile(crlfDir / "kb.txt", crlf);
    WriteFile(lfDir / "kb.txt", lf);
    KbcRun crlfRun = RunKbc({{"kb.txt"}, "", crlfDir.Path()});
    KbcRun lfRun = RunKbc({{"kb.txt"}, "", lfDir.Path()});
    EXPECT_EQ(lfRun.output, crlfRun.output);
    EXPECT_EQ(lfRun.errors, crlfRun.errors);
    EXPECT_EQ(lfRun.status, crlfRun.status);
    // A source that fails leaves no kb.bz in either directory, so this comparison tells something
    // only for those that compile.
    EXPECT_EQ(ReadFile(lfDir / "kb.bz"), ReadFile(crlfDir / "kb.bz"));
  }
}

TEST(Driver, LineNumbersGoPastSixteenBits) {
  TempDir dir;
  std::string source;
  // 70000 empty lines put the bad one at 70001; a counter of 16 bits would have wrapped and shown
  // 70001 - 65536 = 4465.
  for (int i = 0; i < 70000; ++i) source += "\r\n";
  WriteFile(dir / "kb.txt", source + Crlf("A!\n"));
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.output, Crlf("Neznamy znak ve jmenu vyrokuA!\nNa radku c.70001 : A!\n"));
  EXPECT_EQ(run.status, 1);
}

TEST(Driver, OnlyTheFirstArgumentCounts) {
  TempDir dir;
  // A is used in a rule, so the warning about an unused statement stays away and only the one
  // about goals is expected.
  WriteFile(dir / "kb.txt", Crlf("<0,1>\nA\nA => A\n"));
  KbcRun run = RunKbc({{"kb.txt", "other.txt"}, "", dir.Path()});
  EXPECT_EQ(run.output, Crlf("Varovani : V bazi nejsou zadne cile\n"));
  EXPECT_EQ(run.status, 0);
  // The exact listing also proves that no base was made for other.txt and no temporary file stayed
  // behind.
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
}

TEST(Driver, AsksForTheSourceNameWithoutAnArgument) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  KbcRun run = RunKbc({{}, Crlf("kb.txt\n"), dir.Path()});
  // The prompt has no line end and the answer is not echoed, so the warning follows on the same
  // line.
  EXPECT_EQ(run.output, "Zadej jmeno vstupniho souboru :" + Crlf("Varovani : Vyrok A neni v zadnem pravidle!\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(FileExists(dir / "kb.bz"));
}

TEST(Driver, TheAnswerIsUsedExactlyAsRead) {
  TempDir dir;
  WriteFile(dir / " kb.txt", Crlf("A\n"));
  // The leading space belongs to the name: trimming it would look for kb.txt, which does not exist
  // here. A lone CR at the end of input is enough to finish the answer.
  KbcRun run = RunKbc({{}, " kb.txt\r", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(FileExists(dir / " kb.bz"));
}

TEST(Driver, AnEmptyAnswerReadsTheSourceFromStandardInput) {
  TempDir dir;
  // The source follows the answer's line end in the same input: nothing
  // of it may be lost to reading ahead.
  KbcRun run = RunKbc({{}, Crlf("\n<0,3>\nA\nB\nA => B\n") + "\x1A" + "ignored", dir.Path()});
  EXPECT_EQ(run.output, "Zadej jmeno vstupniho souboru :");
  EXPECT_EQ(run.status, 0);
  // An empty name still gets the extension, which gives ".bz". The base holds A and B but nothing
  // of the text after Ctrl-Z.
  EXPECT_EQ(ReadFile(dir / ".bz"),
            Crlf("\n\n\n\n\n 3 \nS\n 2 \n 1 \n 1 \nA\nB\n 0 \n 1  0  0  0 \n 2  3  0 \n"
                 " 0  0  0  0  0 \n 1  1  0  0  0 \n 2 \n 0 \n"));
}

TEST(Driver, AnEmptyAnswerAndAnEmptyInputCompileAnEmptySource) {
  TempDir dir;
  // End of input at the prompt counts as an empty answer, and the source then read from the same
  // input is empty too.
  KbcRun run = RunKbc({{}, "", dir.Path()});
  EXPECT_EQ(run.output, "Zadej jmeno vstupniho souboru :" + Crlf("Varovani : V bazi nejsou zadne cile\n"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(FileExists(dir / ".bz"));
}

// The status repeats the error number in the report, as 002 and 2.
struct OpenCase {
  const char* id;
  const char* name;
  const char* output;
  int status;
};

TEST(Driver, ASourceThatCannotBeOpenedEndsTheRun) {
  const OpenCase cases[] = {
      {"missing source", "missing.txt", "Runtime error 002 at 0000:1A10.\n", 2},
      {"missing directory", "nodir/kb.txt", "Runtime error 003 at 0000:1A10.\n", 3},
      {"a file as a directory", "kb.txt/kb.txt", "Runtime error 003 at 0000:1A10.\n", 3},
      {"a directory as the source", "sub", "Runtime error 005 at 0000:1A10.\n", 5},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", "A\r\n");
    // Without this directory the last case would be just another missing file and report 002
    // instead of 005.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "sub"));
    KbcRun run = RunKbc({{c.name}, "", dir.Path()});
    EXPECT_EQ(run.output, Crlf(c.output));
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace
