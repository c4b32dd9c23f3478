// Notes on standard error for the traps of names and line ends, and the
// --help and --version options. A note changes nothing else: standard
// output, the exit status and the compiled base are byte for byte what
// they are without it, and with standard error closed as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_kbc.h"

namespace {

const std::string kSource = Crlf("A\n");
const std::string kWarning = Crlf("Varovani : Vyrok A neni v zadnem pravidle!\n");
const std::string kBase = Crlf("\n\n\n\n\n 0 \nS\n 1 \n 0 \n 1 \nA\n 0  0  0  0  0 \n 1 \n 0 \n");
const std::string kPrompt = "Zadej jmeno vstupniho souboru :";
const std::string kNote = "Poznamka : ";
const std::string kLong77(77, 'n');
const std::string kLongSource = "kb." + std::string(85, 't');  // read as its first 79 characters

// The warning's located line on standard error, for the source `file`.
std::string Located(const std::string& file) {
  return file + ":1: warning: Varovani : Vyrok A neni v zadnem pravidle!\n";
}
std::string Note(const std::string& text) { return kNote + text + "\n"; }

struct NoteCase {
  const char* id;
  std::vector<std::string> args;
  std::string input;       // standard input
  std::string source;      // the file written as the source, in the work directory
  std::string sourceText;  // its bytes
  std::string output;      // standard output
  std::string base;        // the name of the compiled base, in the work directory
  std::string baseText;    // its bytes
  std::string errors;      // standard error
};

std::vector<NoteCase> Cases() {
  const std::string lfInLine = "A\r\n; B\nC\r\n";  // the comment takes C in
  return {
      {"plain name: no note", {"kb.txt"}, "", "kb.txt", kSource, kWarning, "kb.bz", kBase, Located("kb.txt")},
      {"in a directory: no note", {"sub/kb.txt"}, "", "sub/kb.txt", kSource, kWarning, "sub/kb.bz", kBase,
       Located("sub/kb.txt")},
      {"two dots in the file name: no note", {"kb.tar.gz"}, "", "kb.tar.gz", kSource, kWarning, "kb.bz", kBase,
       Located("kb.tar.gz")},
      {"./ before the name: no note", {"./kb.txt"}, "", "kb.txt", kSource, kWarning, "kb.bz", kBase,
       Located("./kb.txt")},
      {"a dot in a directory: no note", {"v1.2/kb.txt"}, "", "v1.2/kb.txt", kSource, kWarning, "v1.2/kb.bz", kBase,
       Located("v1.2/kb.txt")},
      {"a file name that starts with a dot", {"sub/.kb"}, "", "sub/.kb", kSource, kWarning, "sub/.bz", kBase,
       Note("Jmeno souboru zacina teckou; prelozena baze se zapise do souboru sub/.bz") + Located("sub/.kb")},
      {"further arguments", {"kb.txt", "b.kb", "c.kb"}, "", "kb.txt", kSource, kWarning, "kb.bz", kBase,
       Note("Preklada se jen prvni argument; ostatni se prehlizeji: b.kb c.kb") + Located("kb.txt")},
      {"a space inside the first argument: the whole argument names the file", {"my kb.txt"}, "", "my kb.txt",
       kSource, kWarning, "my kb.bz", kBase, Located("my kb.txt")},
      {"further arguments with a space and an empty one", {"kb.txt", "b c.kb", ""}, "", "kb.txt", kSource, kWarning,
       "kb.bz", kBase, Note("Preklada se jen prvni argument; ostatni se prehlizeji: b c.kb") + Located("kb.txt")},
#ifndef _WIN32
      // A name of Windows is UTF-16: it holds no control character, no
      // byte of no character, and its '\\' separates a folder.
      {"control bytes and a backslash in the name, written visibly", {"a\x1B[2J\t\n\\b.kb"}, "",
       "a\x1B[2J\t\n\\b.kb", kSource, kWarning, "a\x1B[2J\t\n\\b.bz", kBase,
       Located("a\\x1B[2J\\t\\n\\\\b.kb")},
#endif
      {"a further argument with an escape", {"kb.txt", "\x1B[31m"}, "", "kb.txt", kSource, kWarning, "kb.bz", kBase,
       Note("Preklada se jen prvni argument; ostatni se prehlizeji: \\x1B[31m") + Located("kb.txt")},
#ifndef _WIN32
      {"a Czech name in UTF-8 as it is, a name in another code page byte by byte", {"p\xC5\x99\xC3\xADklad \xE8.kb"},
       "", "p\xC5\x99\xC3\xADklad \xE8.kb", kSource, kWarning, "p\xC5\x99\xC3\xADklad \xE8.bz", kBase,
       Located("p\xC5\x99\xC3\xADklad \\xE8.kb")},
#endif
      {"an empty first argument asks for the name", {"", "x"}, "kb.txt\r\n", "kb.txt", kSource, kPrompt + kWarning,
       "kb.bz", kBase, Note("Preklada se jen prvni argument; ostatni se prehlizeji: x") + Located("kb.txt")},
      {"standard input: the base's name", {"-"}, kSource, "", "", kWarning, ".bz", kBase,
       Note("Standardni vstup nema jmeno; prelozena baze se zapise do souboru .bz") + Located("<stdin>")},
      {"an LF inside a line of a CR LF source", {"kb.txt"}, "", "kb.txt", lfInLine, kWarning, "kb.bz", kBase,
       "kb.txt:2: note: Poznamka : Radek obsahuje LF bez CR; zdroj ma konce radku CR, takze LF je znakem radku, "
       "ne jeho koncem\n" + Located("kb.txt")},
      {"an LF inside a line on standard input", {}, "\r\n" + lfInLine, "", "", kPrompt + kWarning, ".bz", kBase,
       "<stdin>:2: note: Poznamka : Radek obsahuje LF bez CR; zdroj ma konce radku CR, takze LF je znakem radku, "
       "ne jeho koncem\n" + Note("Standardni vstup nema jmeno; prelozena baze se zapise do souboru .bz") +
           Located("<stdin>")},
      {"an answer without a line end", {}, "kb.txt", "kb.txt", kSource, kPrompt + kWarning, "kb.bz", kBase,
       Note("Odpoved skoncila koncem vstupu bez konce radku; odpoved ma koncit znakem LF nebo znaky CR LF") +
           Located("kb.txt")},
      {"the output name cut", {kLong77}, "", kLong77, kSource, kWarning, kLong77 + ".b", kBase,
       Note("Jmeno prelozene baze je delsi nez 79 znaku; zapise se do souboru " + kLong77 + ".b") +
           Located(kLong77)},
      {"the source name cut", {kLongSource}, "", kLongSource.substr(0, 79), kSource, kWarning, "kb.bz", kBase,
       Note("Jmeno zdrojoveho souboru je delsi nez 79 znaku; cte se soubor " + kLongSource.substr(0, 79)) +
           Located(kLongSource.substr(0, 79))},
  };
}

// The source file of the case, and the directories its names need.
void Prepare(const TempDir& dir, const NoteCase& c) {
  ASSERT_TRUE(std::filesystem::create_directory(dir / "sub"));
  ASSERT_TRUE(std::filesystem::create_directory(dir / "v1.2"));
  if (!c.source.empty()) WriteFile(dir / c.source, c.sourceText);
}

TEST(Notes, SayWhatWentWrongAndChangeNothingElse) {
  for (const NoteCase& c : Cases()) {
    for (bool closed : {false, true}) {
      SCOPED_TRACE(std::string(c.id) + (closed ? ", standard error closed" : ""));
      TempDir dir;
      Prepare(dir, c);
      KbcRequest request{c.args, c.input, dir.Path()};
      request.closeStandardError = closed;
      KbcRun run = RunKbc(request);
      EXPECT_EQ(run.output, c.output);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(ReadFile(dir / c.base), c.baseText);
      EXPECT_EQ(run.errors, closed ? "" : c.errors);
    }
  }
}

TEST(Options, HelpAndVersionAnswerAndEndWithZero) {
  TempDir dir;
  KbcRun help = RunKbc({{"--help"}, "", dir.Path()});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.starts_with("kbc - prekladac znalostni baze")) << help.output;
  EXPECT_NE(help.output.find("man kbc\r\n"), std::string::npos);
  KbcRun version = RunKbc({{"--version"}, "", dir.Path()});
  EXPECT_EQ(version.output, "kbc " KBC_VERSION "\r\n");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{});
}

TEST(Options, OnlyTheWholeFirstArgumentIsAnOption) {
  TempDir dir;
  WriteFile(dir / "--help", kSource);
  // Reached as ./--help, a file of that name is a source like any other.
  KbcRun run = RunKbc({{"./--help"}, "", dir.Path()});
  EXPECT_EQ(run.output, kWarning);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "--help.bz"), kBase);
  // Anything else that starts with a dash names a source too.
  run = RunKbc({{"-h"}, "", dir.Path()});
  EXPECT_EQ(run.output, Crlf("Runtime error 002 at 0000:1A10.\n"));
  EXPECT_EQ(run.status, 2);
}

}  // namespace
