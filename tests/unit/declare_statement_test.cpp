/*
 * Compiles declaration lines in a CompilerSandbox and checks the statement table, the weight range
 * and the messages. A name, with or without an interval and a text, takes the next slot; an
 * interval without a name sets maxWeight instead and leaves the count of statements as it was. The
 * two tables of cases use a fresh sandbox for each, and the tests after them fill all 200 slots or
 * mix both kinds of line.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/reports.h"
#include "tests/support/capture.h"

namespace {

// What the newest statement must hold; a null name stands for a line that declares none.
struct Declared {
  const char* name;
  const char* text;
  int lowerBound;
  int upperBound;
};

struct DeclareCase {
  const char* lines;  // '\n' between lines
  const char* console;
  Declared last;      // the last statement declared, checked when the line is clean
  // The low eight bits of the upper bound without its sign: -7 gives 7, 300 gives 300 - 256 = 44,
  // and 256 and -32768 both give 0. A range of 0 counts as not set, so "<0,5>" is still accepted
  // after "<0,256>".
  int maxWeight;
};

const char* const kNone = nullptr;

// Names lose their spaces, turn to capitals and are cut to ten characters, so "Teplota1x2yz" is
// stored as TEPLOTA1X2. Without ":=" the text is the whole name in its own letters, also without
// spaces; with it, everything that follows, the leading space included. An interval after ":=" is
// part of the text. Bounds may be hexadecimal, $10 being 16, and their order is not checked.
TEST(DeclareStatement, DeclaresNamesTextsAndIntervals) {
  const DeclareCase cases[] = {
      {"Horecka", "", {"HORECKA", "Horecka", 0, 0}, 0},
      {"Horecka := Ma pacient horecku?", "", {"HORECKA", " Ma pacient horecku?", 0, 0}, 0},
      {"Teplota <35,42>", "", {"TEPLOTA", "Teplota", 35, 42}, 0},
      {"Teplota < 35, 42>", "", {"TEPLOTA", "Teplota", 35, 42}, 0},
      {"X <0,0>", "", {"X", "X", 0, 0}, 0},
      {"X <5,1>", "", {"X", "X", 5, 1}, 0},
      {"X <$10,-$1>", "", {"X", "X", 16, -1}, 0},
      {"X <1,2> := a <3,4> b", "", {"X", " a <3,4> b", 1, 2}, 0},
      {"X <1,2> trailing words", "", {"X", "X", 1, 2}, 0},
      {"Teplota1x2yz", "", {"TEPLOTA1X2", "Teplota1x2yz", 0, 0}, 0},
      {"Vysoka horecka", "", {"VYSOKAHORE", "Vysokahorecka", 0, 0}, 0},
      {"A :=", "", {"A", "", 0, 0}, 0},
      {"A := x => y (z)", "", {"A", " x => y (z)", 0, 0}, 0},
      {"<-10,10>\nA", "", {"A", "A", 0, 0}, 10},
      {"<0,-7>", "", {kNone, kNone, 0, 0}, 7},
      {"<0,300>", "", {kNone, kNone, 0, 0}, 44},
      {"<0,256>", "", {kNone, kNone, 0, 0}, 0},
      {"<0,256>\n<0,5>", "", {kNone, kNone, 0, 0}, 5},
      {"<0,-32768>", "", {kNone, kNone, 0, 0}, 0},
      {"<-10,10> := Vahy", "", {kNone, kNone, 0, 0}, 10},
      {"<0,5> Teplota", "", {kNone, kNone, 0, 0}, 5},
  };
  for (const DeclareCase& c : cases) {
    SCOPED_TRACE(c.lines);
    CompilerSandbox sandbox;
    EXPECT_EQ(sandbox.Compile(c.lines), c.console);
    EXPECT_FALSE(sandbox.state.errorFlag);
    EXPECT_EQ(sandbox.base.maxWeight, c.maxWeight);
    // Compared as pointers. The null name and text must not reach the comparisons below, which
    // would read them as strings.
    if (c.last.name == kNone) {
      EXPECT_EQ(sandbox.base.statementCount, 0);  // the weight-range line takes no slot
      continue;
    }
    const Statement& s = sandbox.base.statements[sandbox.base.statementCount];
    EXPECT_EQ(s.name.View(), c.last.name);
    EXPECT_EQ(s.text.View(), c.last.text);
    EXPECT_EQ(s.lowerBound, c.last.lowerBound);
    EXPECT_EQ(s.upperBound, c.last.upperBound);
    EXPECT_TRUE(s.isGoal);
  }
}

struct FailCase {
  const char* lines;
  const char* console;
};

// A space may stand before a bound but not after it, and a tab in neither place. The interval is
// read before the name is checked, so "A-B <1 ,2>" gives both messages in that order. Names are
// compared as stored: TEMPERATURE1 and TEMPERATURE2 both become TEMPERATUR. Once a nonzero range
// is set, a second range line is refused as a missing name.
TEST(DeclareStatement, ReportsEveryFailureWithItsMessage) {
  const FailCase cases[] = {
      {"Teplota <35 ,42>", "Nelze nacist minimum\n"},
      {"Teplota <35,42 >", "Nelze nacist maximum\n"},
      {"X <,5>", "Nelze nacist minimum\n"},
      {"X <1,>", "Nelze nacist maximum\n"},
      {"X <1,2,3>", "Nelze nacist maximum\n"},
      {"X <\t1,2>", "Nelze nacist minimum\n"},
      {"X <1,\t2>", "Nelze nacist maximum\n"},
      {"X <1 2>", "Chybi carka , jako oddeleni dolni a horni meze intervalu\n"},
      {"A <1,2 := x>", "Chybi zavorka > uzavreni meze intervalu\n"},
      {"A-B <1 ,2>", "Nelze nacist minimum\nNeznamy znak ve jmenu vyrokuA-B\n"},
      {"\t", "Neznamy znak ve jmenu vyroku\t\n"},
      {"<0,0>", "Chybi jmeno vyroku\n"},
      {":= abc", "Chybi jmeno vyroku\n"},
      {"<-10,10>\n<0,5>", "Chybi jmeno vyroku\n"},
      {"TEMPERATURE1\nTEMPERATURE2", "Vyrok s timto jmenem jiz existuje.\n"},
      {"Horecka\nHORECKA", "Vyrok s timto jmenem jiz existuje.\n"},
      {"Horecka\nHore cka", "Vyrok s timto jmenem jiz existuje.\n"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.lines);
    CompilerSandbox sandbox;
    EXPECT_EQ(sandbox.Compile(c.lines), c.console);
    EXPECT_TRUE(sandbox.state.errorFlag);
  }
}

// The names S1, S2 and so on stay within ten characters, so none is cut into a duplicate of
// another.
std::string Declarations(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines.append("S").append(std::to_string(i)).append("\n");
  return lines;
}

TEST(DeclareStatement, HoldsTwoHundredStatements) {
  CompilerSandbox sandbox;
  EXPECT_EQ(sandbox.Compile(Declarations(200)), "");
  EXPECT_EQ(sandbox.base.statementCount, 200);
  EXPECT_EQ(sandbox.base.statements[200].name.View(), "S200");
  EXPECT_EQ(sandbox.Compile("S201"), "Prilis mnoho vyroku\n");
}

// The message shows that the free slot is looked for first: with a range of 5 already set, the
// line would otherwise be refused for its missing name.
TEST(DeclareStatement, AWeightRangeLineAfterTwoHundredIsRefusedToo) {
  CompilerSandbox sandbox;
  sandbox.Compile("<0,5>\n" + Declarations(200));
  EXPECT_EQ(sandbox.Compile("<0,9>"), "Prilis mnoho vyroku\n");
  EXPECT_EQ(sandbox.base.maxWeight, 5);
}

// B must land in slot 2 right after A, with its own text and nothing left of " Vahy" from the line
// between.
TEST(DeclareStatement, TheWeightRangeLineGivesItsSlotBack) {
  CompilerSandbox sandbox;
  EXPECT_EQ(sandbox.Compile("A\n<0,5> := Vahy\nB"), "");
  EXPECT_EQ(sandbox.base.statementCount, 2);
  EXPECT_EQ(sandbox.base.statements[2].name.View(), "B");
  EXPECT_EQ(sandbox.base.statements[2].text.View(), "B");
}

}  // namespace
