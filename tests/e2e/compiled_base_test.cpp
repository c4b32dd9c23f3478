// The compiled base, byte for byte, and how it is named and written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "system/process_setup.h"
#include "tests/support/in_process.h"
#include "tests/support/run_kbc.h"

namespace {

// Runs the compiler on small sources in a temporary directory and compares the base it writes, its
// messages and its exit status with exact expected values. The first tests use RunKbc and look at
// content, naming, links, permissions and refusals. The later ones go through RunWith, which puts
// a hook in front of the I/O calls, so that a write can fail, be interrupted or find its file name
// changed. Directory listings after a run show whether a temporary file stayed behind.
const std::string kFixtures = KBC_FIXTURES;

TEST(CompiledBase, TheWorkedExampleGivesItsGoldenFile) {
  TempDir dir;
  WriteFile(dir / "kb.txt", ReadFile(kFixtures + "/worked_example/kb.txt"));
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), ReadFile(kFixtures + "/worked_example/kb.bz"));
}

struct BaseCase {
  const char* id;
  const char* source;   // '\n' for CR LF
  const char* output;   // standard output
  const char* base;     // the compiled base
};

TEST(CompiledBase, WritesEverySectionAndWarnsAsItGoes) {
  // Each rule takes three lines: its context, its premises, then its conclusion and weight. In the
  // last case "B : A => C" gives 2, then 1 0 0 0, then 3 1: statements count from 1 in source
  // order, a negated one is written negative, and a rule without a weight gets the upper bound of
  // the range, here 1. The three numbers after S count statements, rules and goals. The second
  // case also shows that a warning has the name in capitals, without spaces and cut to ten
  // characters, so "very long name" becomes VERYLONGNA.
  const BaseCase cases[] = {
      {"empty source", "", "Varovani : V bazi nejsou zadne cile\n",
       "\n\n\n\n\n 0 \nS\n 0 \n 0 \n 0 \n 0 \n"},
      {"declarations only: every statement a goal in no rule",
       "Alpha\nvery long name := Text\n",
       "Varovani : Vyrok ALPHA neni v zadnem pravidle!\nVarovani : Vyrok VERYLONGNA neni v zadnem pravidle!\n",
       "\n\n\n\n\n 0 \nS\n 2 \n 0 \n 2 \nAlpha\n Text\n 0  0  0  0  0 \n 0  0  0  0  0 \n 1 \n 2 \n 0 \n"},
      {"every statement a premise: no goals",
       "<-5,5>\nA\nB\nA => B\nB => A (-5)\n", "Varovani : V bazi nejsou zadne cile\n",
       "\n\n\n\n\n 5 \nS\n 2 \n 2 \n 0 \nA\nB\n 0 \n 1  0  0  0 \n 2  5  0 \n 0 \n 2  0  0  0 \n 1  -5  0 \n"
       " 2  1  0  0  0 \n 1  1  0  0  0 \n 0 \n"},
      {"groups, intervals and a goal named only in a group",
       "<0,9>\nT <35,42>\nU <-3,0>\nP\nQ\n(T, U)\n(Q)\nT & -U => P (2)\n",
       "Varovani : Vyrok Q neni v zadnem pravidle!\n",
       "\n\n\n\n\n 9 \nS\n 4 \n 1 \n 2 \nT\nU\nP\nQ\n 0 \n 1  -2  0  0 \n 3  2  0 \n"
       " 0  0  -1  35  42 \n 0  0  -1  -3  0 \n 1  1  0  0  0 \n 0  0  1  0  0 \n 3 \n 4 \n 0 \n"},
      {"a context and a negated context",
       "<-1,1>\nA\nB\nC\nB : A => C\n-A : B => C (-1)\n", "",
       "\n\n\n\n\n 1 \nS\n 3 \n 2 \n 1 \nA\nB\nC\n 2 \n 1  0  0  0 \n 3  1  2 \n -1 \n 2  0  0  0 \n 3  -1  0 \n"
       " 0  0  0  0  0 \n 0  0  0  0  0 \n 1  2  0  0  0 \n 3 \n 0 \n"},
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(c.id);
    TempDir dir;
    WriteFile(dir / "kb.txt", Crlf(c.source));
    KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
    EXPECT_EQ(run.output, Crlf(c.output));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / "kb.bz"), Crlf(c.base));
  }
}

// Both paths are relative to the test's directory; output is the file that must exist after the
// run.
struct NameCase {
  std::string source;
  std::string output;
};

TEST(CompiledBase, IsNamedAfterTheSourceUpToItsFirstDot) {
  const std::string long77(77, 'n');
  // Only dots in the last path component count, so "sub.d/kb" keeps its directory. A backslash is
  // an ordinary character here: "..\kb.txt" is one name that starts with a dot, which leaves
  // nothing before ".bz". The name is also cut at 79 characters: 77 letters leave room for ".b"
  // alone.
  const NameCase cases[] = {
      {"kb.txt", "kb.bz"},
      {"kb", "kb.bz"},
      {"a.b.c", "a.bz"},
      {"..\\kb.txt", ".bz"},
      {"sub/kb.txt", "sub/kb.bz"},
      {"sub.d/kb", "sub.d/kb.bz"},
      {"./sub.d/kb.v2.txt", "sub.d/kb.bz"},
      {"sub.d/.kb", "sub.d/.bz"},
      {long77, long77 + ".b"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.source);
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir / "sub.d").c_str(), 0777), 0);
    WriteFile(dir / c.source, Crlf("<0,1>\nA\nA => A\n"));
    KbcRun run = RunKbc({{c.source}, "", dir.Path()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(FileExists(dir / c.output));
  }
}

TEST(CompiledBase, ReplacesAnOlderBase) {
  TempDir dir;
  WriteFile(dir / "kb.txt", ReadFile(kFixtures + "/worked_example/kb.txt"));
  // Were any of the older base's bytes left after the new ones, the comparison with the golden
  // file would fail.
  WriteFile(dir / "kb.bz", "an older and much longer compiled base " + std::string(1000, 'x'));
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), ReadFile(kFixtures + "/worked_example/kb.bz"));
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
}

TEST(CompiledBase, ThroughASymbolicLinkReplacesItsTarget) {
  TempDir dir;
  WriteFile(dir / "kb.txt", ReadFile(kFixtures + "/worked_example/kb.txt"));
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0777), 0);
  WriteFile(dir / "real/old.bz", "old");
  // The link's target is relative to the directory that holds the link, so it leads to real/old.bz
  // there.
  ASSERT_EQ(symlink("real/old.bz", (dir / "kb.bz").c_str()), 0);
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.status, 0);
  struct stat info;
  // lstat looks at the link itself; stat would follow it and could not tell whether the link had
  // been replaced by a plain file.
  ASSERT_EQ(lstat((dir / "kb.bz").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(dir / "real/old.bz"), ReadFile(kFixtures + "/worked_example/kb.bz"));
  // A single entry shows that no temporary file was left beside the target either.
  EXPECT_EQ(ListDir(dir / "real"), (std::vector<std::string>{"old.bz"}));
}

TEST(CompiledBase, GetsThePermissionsOfANewFile) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  // The umask belongs to the whole process and children inherit it, so it is set before the run
  // and restored before an assertion can leave the test. A new file's 0666 without the bits of 027
  // gives 0640.
  mode_t saved = umask(027);
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  umask(saved);
  ASSERT_EQ(run.status, 0);
  struct stat info;
  ASSERT_EQ(stat((dir / "kb.bz").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(CompiledBase, NeverReplacesItsOwnSource) {
  TempDir dir;
  const std::string source = Crlf("A\n");
  const std::string long79(79, 'm');
  // Both names map to themselves: "b.bz" is cut at its dot and gets ".bz" again, and 79 letters
  // fill the whole length, so that nothing of the suffix is left.
  for (const std::string& name : {std::string("b.bz"), long79}) {
    SCOPED_TRACE(name);
    WriteFile(dir / name, source);
    KbcRun run = RunKbc({{name}, "", dir.Path()});
    EXPECT_EQ(run.output, Crlf("Vystupni soubor " + name + " by prepsal zdrojovy soubor\n"));
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(ReadFile(dir / name), source);
  }
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"b.bz", long79}));
}

TEST(CompiledBase, NeverReplacesAStandardInputItIsCompiledFrom) {
  TempDir dir;
  // An empty first line is the empty answer: the rest is the source.
  const std::string source = Crlf("\nA\n");
  WriteFile(dir / ".bz", source);
  KbcRequest request{{}, "", dir.Path()};
  // The empty answer makes the output ".bz", the very file standard input reads from, so the clash
  // has to be noticed without a source name to compare.
  request.stdinPath = dir / ".bz";
  KbcRun run = RunKbc(request);
  EXPECT_EQ(run.output, "Zadej jmeno vstupniho souboru :" +
                            Crlf("Vystupni soubor .bz by prepsal zdrojovy soubor\n"));
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(ReadFile(dir / ".bz"), source);
}

TEST(CompiledBase, AMissingOutputDirectoryIsPathNotFound) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  // The link dangles because its directory does not exist. The expected output has no warning
  // about A, so the run must end before the warnings are written.
  ASSERT_EQ(symlink("missing/kb.bz", (dir / "kb.bz").c_str()), 0);
  KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
  EXPECT_EQ(run.output, Crlf("Runtime error 003 at 0000:2B10.\n"));
  EXPECT_EQ(run.status, 3);
}

// --- Through the I/O layer's backend, in a fork of the test. ---

const std::string kWarningForA = Crlf("Varovani : Vyrok A neni v zadnem pravidle!\n");
// One statement, no rules and one goal; then the name, the statement's five numbers, the goal's
// number and a closing 0.
const std::string kBaseOfA = Crlf("\n\n\n\n\n 0 \nS\n 1 \n 0 \n 1 \nA\n 0  0  0  0  0 \n 1 \n 0 \n");

// The two ways a new base is made before it is put in place: unnamed
// until complete, or, where the file system has no unnamed files, under
// a temporary name of its own.
enum class NewFile { Unnamed, Named };

// Returns 0 to let the operation go on, or the errno it is to fail with. RunWith sets it before
// the fork, so the child has its own copy.
int (*beforeCall)(IoOperation operation) = nullptr;

int BeforeCall(IoOperation operation) { return beforeCall == nullptr ? 0 : beforeCall(operation); }

KbcRun RunWith(NewFile made, int (*hook)(IoOperation operation), const TempDir& dir, std::string source = "kb.txt") {
  beforeCall = hook;
  IoBackend backend = PosixBackendWith(BeforeCall);
  if (made == NewFile::Named) {
    // This replaces the backend's openat together with the hook in it, so the function calls
    // BeforeCall itself; otherwise a hook would not see the opens of the Named runs.
    backend.openat = [](IoOperation operation, int directory, const char* path, int flags, mode_t mode) {
      if (int error = BeforeCall(operation)) {
        errno = error;
        return -1;
      }
      return OpenWithoutUnnamedFiles(operation, directory, path, flags, mode);
    };
  }
  return RunInProcess({{source}, "", dir.Path()}, backend);
}

const NewFile kNewFiles[] = {NewFile::Unnamed, NewFile::Named};

int FailWritingTheBase(IoOperation operation) { return operation == IoOperation::WriteBase ? ENOSPC : 0; }

TEST(CompiledBase, AFailedWriteLeavesTheOlderBaseOrNoneAndNoTemporaryFile) {
  for (NewFile made : kNewFiles) {
    for (bool older : {true, false}) {
      SCOPED_TRACE(std::string(made == NewFile::Named ? "named" : "unnamed") + (older ? ", older base" : ""));
      TempDir dir;
      WriteFile(dir / "kb.txt", Crlf("A\n"));
      if (older) WriteFile(dir / "kb.bz", "older base");
      KbcRun run = RunWith(made, FailWritingTheBase, dir);
      EXPECT_EQ(run.output, kWarningForA + Crlf("Runtime error 101 at 0000:2B24.\n"));
      EXPECT_EQ(run.status, 101);
      if (older) {
        EXPECT_EQ(ReadFile(dir / "kb.bz"), "older base");
      }
      EXPECT_EQ(ListDir(dir.Path()), older ? (std::vector<std::string>{"kb.bz", "kb.txt"})
                                           : (std::vector<std::string>{"kb.txt"}));
    }
  }
}

TEST(CompiledBase, WithoutUnnamedFilesANamedTemporaryFileServes) {
  TempDir dir;
  WriteFile(dir / "kb.txt", Crlf("A\n"));
  KbcRun run = RunWith(NewFile::Named, nullptr, dir);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "kb.bz"), kBaseOfA);
  // The second run finds a base with permissions an ordinary umask would not give, so 0604
  // afterwards shows that they were carried over from the older base.
  ASSERT_EQ(chmod((dir / "kb.bz").c_str(), 0604), 0);
  run = RunWith(NewFile::Named, nullptr, dir);
  EXPECT_EQ(run.status, 0);
  struct stat info;
  ASSERT_EQ(stat((dir / "kb.bz").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
}

// Each signal arrives while the compiled base is being written, with the
// handlers of the program installed.
int interruptingSignal = 0;

// Runs in the child, so the handlers are installed there and the test process keeps its own. The
// signal comes before any byte of the base is written by this call.
int InterruptWriting(IoOperation operation) {
  if (operation == IoOperation::WriteBase) {
    InstallSignalHandlers();
    raise(interruptingSignal);
  }
  return 0;
}

TEST(CompiledBase, AnInterruptedWriteLeavesTheOlderBaseAndNoTemporaryFile) {
  const struct {
    int signal;
    int status;
  } cases[] = {
      {SIGINT, 255},           {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},   {SIGQUIT, 128 + SIGQUIT},
      {SIGALRM, 128 + SIGALRM}, {SIGUSR1, 128 + SIGUSR1}, {SIGXCPU, 128 + SIGXCPU},
  };
  // A named temporary file has a directory entry that must be removed before the process ends; an
  // unnamed one has none. The listing below holds for both.
  for (NewFile made : kNewFiles) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(made == NewFile::Named ? "named, " : "unnamed, ") + strsignal(c.signal));
      TempDir dir;
      WriteFile(dir / "kb.txt", Crlf("A\n"));
      WriteFile(dir / "kb.bz", "older base");
      interruptingSignal = c.signal;
      KbcRun run = RunWith(made, InterruptWriting, dir);
      // The warning made before the signal has been shown.
      EXPECT_EQ(run.output, kWarningForA);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(ReadFile(dir / "kb.bz"), "older base");
      EXPECT_EQ(ListDir(dir.Path()), (std::vector<std::string>{"kb.bz", "kb.txt"}));
    }
  }
}

// Between the check of the file under the name and the write, the name
// turns into a link to the source. The source stays as it was, whether the
// base replaces the name or is written in place (the older base has a
// second name, other.bz).
enum class Turn { Symlink, HardLink };
// Set before each run; the forked child reads its copy.
Turn turn;

int TurnTheNameIntoTheSource(IoOperation operation) {
  // Changes only in the child, so each run starts with false. Without it a later write of the base
  // would turn the name again.
  static bool turned = false;
  if (operation != IoOperation::WriteBase || turned) return 0;
  turned = true;
  // symlink and link both fail when the name exists, so it goes first. The relative names count on
  // the child running in the test's directory. EIO makes the base's write fail, which shows up as
  // a status other than 0.
  unlink("kb.bz");
  if (turn == Turn::Symlink) return symlink("kb", "kb.bz") == 0 ? 0 : EIO;
  return link("kb", "kb.bz") == 0 ? 0 : EIO;
}

TEST(CompiledBase, ANameTurnedIntoTheSourceAfterTheCheckLeavesTheSource) {
  const std::string source = Crlf("A\n");
  for (NewFile made : kNewFiles) {
    for (Turn how : {Turn::Symlink, Turn::HardLink}) {
      for (bool inPlace : {false, true}) {
        SCOPED_TRACE(std::string(made == NewFile::Named ? "named" : "unnamed") +
                     (how == Turn::Symlink ? ", symbolic link" : ", hard link") + (inPlace ? ", in place" : ""));
        TempDir dir;
        WriteFile(dir / "kb", source);
        WriteFile(dir / "kb.bz", "older base");
        if (inPlace) {
          // The second name keeps the older file reachable after the hook unlinks kb.bz.
          ASSERT_EQ(link((dir / "kb.bz").c_str(), (dir / "other.bz").c_str()), 0);
        }
        turn = how;
        KbcRun run = RunWith(made, TurnTheNameIntoTheSource, dir, "kb");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(ReadFile(dir / "kb"), source);
        if (inPlace) {
          // The new base must be in the file that was checked, read here by its other name, and
          // not in whatever kb.bz has come to mean.
          EXPECT_EQ(ReadFile(dir / "other.bz"), kBaseOfA);
        }
      }
    }
  }
}

}  // namespace
