/*
 * Follows a statement name from the text as written to a statement number: NormalizeName makes the
 * key, FindStatement looks it up, and ResolveReference first splits off a minus sign and puts it
 * on the number. Numbers follow the order of declaration from 1, which leaves 0 for failure. Each
 * table row builds its own CompilerSandbox, since an error flag left by one row would silence the
 * missing-name message of the next.
 */
#include <gtest/gtest.h>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/reports.h"
#include "tests/support/capture.h"

namespace {

// An empty `console` also means that the error flag must stay clear; `normalized` is what the name
// holds afterwards, on failure too.
struct NormalizeCase {
  const char* id;
  const char* name;
  const char* normalized;
  const char* console;
};

TEST(NormalizeName, UpperCasesAndStopsAtTheFirstBadCharacter) {
  const NormalizeCase cases[] = {
      {"spaces go, letters rise", "ab c", "ABC", ""},
      {"digits stay", "Ab1", "AB1", ""},
      {"empty passes", "", "", ""},
      {"shown as it stands at the bad character", "ab-c", "AB-c", "Neznamy znak ve jmenu vyrokuAB-c\n"},
      {"a tab is no space", "a\tb", "A\tb", "Neznamy znak ve jmenu vyrokuA\tb\n"},
      {"a national letter", "k\xE9", "K\xE9", "Neznamy znak ve jmenu vyrokuK\xE9\n"},
  };
  for (const NormalizeCase& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    Text name(c.name);
    NormalizeName(sandbox.state, name);
    EXPECT_EQ(name.View(), c.normalized);
    EXPECT_EQ(sandbox.Console(), c.console);
    EXPECT_EQ(sandbox.state.errorFlag, c.console[0] != '\0');
  }
}

TEST(NormalizeName, ChecksEvenAfterAnEarlierError) {
  CompilerSandbox sandbox;
  sandbox.state.errorFlag = true;
  Text name("x!");
  NormalizeName(sandbox.state, name);
  EXPECT_EQ(sandbox.Console(), "Neznamy znak ve jmenu vyrokuX!\n");
}

struct FindCase {
  const char* id;
  const char* reference;
  int found;
  const char* console;
};

// The tenth character still counts: TEMPERATUXE differs from the declared TEMPERATURE just there
// and is not found, while TEMPERATUREOFTHEBODY and TEMPERATURE both come down to TEMPERATUR.
TEST(FindStatement, FindsByTheFirstTenCharactersOfTheNormalName) {
  const FindCase cases[] = {
      {"case and spaces do not matter", " b 1 ", 2, ""},
      {"long name found by its first ten", "Temperature of the body", 3, ""},
      {"not found names the reference in full", "Temperatuxe of the body",
       0, "Vyrok TEMPERATUXEOFTHEBODY nebyl deklarovan\n"},
      {"empty name", "  ", 0, "Vyrok  nebyl deklarovan\n"},
      {"bad character", "a.b", 0, "Neznamy znak ve jmenu vyrokuA.b\n"},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    ASSERT_EQ(sandbox.Compile("A\nB1\nTEMPERATURE"), "");
    EXPECT_EQ(FindStatement(sandbox.base, sandbox.state, c.reference, NameRole::Premise), c.found);
    EXPECT_EQ(sandbox.Console(), c.console);
  }
}

TEST(FindStatement, AfterAnErrorReportsBadCharactersButNoMissingName) {
  CompilerSandbox sandbox;
  sandbox.state.errorFlag = true;
  EXPECT_EQ(FindStatement(sandbox.base, sandbox.state, "Missing", NameRole::Premise), 0);
  EXPECT_EQ(FindStatement(sandbox.base, sandbox.state, "bad!", NameRole::Premise), 0);
  EXPECT_EQ(sandbox.Console(), "Neznamy znak ve jmenu vyrokuBAD!\n");
}

// The sign of `resolved` is the negation and its size the statement number; 0 has no sign, so a
// failed negated reference looks like a failed plain one.
struct ResolveCase {
  const char* id;
  const char* reference;
  StatementRef resolved;
  const char* console;
};

// Only the first minus splits: "--B" leaves "-B", whose own minus is then the bad character, and
// "B-" leaves an empty name, hence the two spaces in its message.
TEST(ResolveReference, NegatesAndMarksTheStatementAsNoGoal) {
  const ResolveCase cases[] = {
      {"plain", "B", 2, ""},
      {"negated", " -B", -2, ""},
      {"text before the minus is dropped", "x-B", -2, ""},
      {"a second minus is a bad character", "--B", 0, "Neznamy znak ve jmenu vyroku-B\n"},
      {"undeclared", "-X", 0, "Vyrok X nebyl deklarovan\n"},
      // A '-' that leads the reference, after spaces or not, is its first.
      {"spaces around a leading minus", "  -  b  ", -2, ""},
      {"a leading minus and another", " -B-", 0, "Neznamy znak ve jmenu vyrokuB-\n"},
      {"a minus alone", "-", 0, "Vyrok  nebyl deklarovan\n"},
      // One word holds no '-': its key is the name's.
      {"one word between spaces", " b ", 2, ""},
      // Anything else is split at its first '-'.
      {"a minus after the word", "B-", 0, "Vyrok  nebyl deklarovan\n"},
      {"a word before the minus", "x -B", -2, ""},
      {"a bad byte before the minus", "x.y-B", -2, ""},
      {"two words and no minus", "b b", 0, "Vyrok BB nebyl deklarovan\n"},
      {"a bad byte and no minus", "B.", 0, "Neznamy znak ve jmenu vyrokuB.\n"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    ASSERT_EQ(sandbox.Compile("A\nB"), "");
    EXPECT_EQ(ResolveReference(sandbox.base, sandbox.state, c.reference, NameRole::Premise), c.resolved);
    EXPECT_EQ(sandbox.Console(), c.console);
    // A is not referred to and stays a goal; B stops being one when a reference to it resolves,
    // negated or not, and a failed lookup leaves it alone.
    EXPECT_TRUE(sandbox.base.statements[1].isGoal);
    EXPECT_EQ(sandbox.base.statements[2].isGoal, c.resolved == 0);
  }
}

}  // namespace
