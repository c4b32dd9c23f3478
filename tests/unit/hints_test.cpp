// The notes that point at the declaration a user most likely meant, after
// a clash of names and after a name that was never declared.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/capture.h"

namespace {

// The line number of the declaration pointed at goes between kNoteAt and kClosest.
const std::string kNoteAt = "kb.txt:";
const std::string kClosest = ": note: Poznamka : Zde byl deklarovan podobny vyrok ";

// The errors are compared whole, so a case that lists no note also proves that none was printed.
struct HintCase {
  const char* id;
  const char* source;  // lines separated by '\n'; the last one refers to a name
  std::string errors;  // standard error
};

// Both the number of edits and the name's length decide: AC for AB is one edit and gets a hint, CD
// for AB changes the whole name and gets none. Among several candidates the smallest distance
// wins, for ABCD thus ABCX (1) over ABXY (2), and on a tie the earlier declaration.
TEST(Hints, NameTheClosestDeclaredNameWithinTwoEdits) {
  const std::string undeclared = "kb.txt:3: error: Vyrok ";
  const HintCase cases[] = {
      {"two neighbours swapped", "<0,5>\nCranks\nCrnaks => Cranks",
       undeclared + "CRNAKS nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "Cranks\n"},
      {"a letter left out", "<0,5>\nCranks\nCrank => Cranks",
       undeclared + "CRANK nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "Cranks\n"},
      {"a letter added and one changed", "<0,5>\nBattery\nBatery2 => Battery",
       undeclared + "BATERY2 nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "Battery\n"},
      {"three edits: no hint", "<0,5>\nBattery\nBtry => Battery", undeclared + "BTRY nebyl deklarovan\n"},
      {"shown as written, inner spaces kept", "<0,5>\n  Fuel  Pump <0,9> := x\nFuelPmp => FuelPump",
       undeclared + "FUELPMP nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "Fuel  Pump\n"},
      {"a name of one character is no misspelling", "<0,5>\nA\nB => A", undeclared + "B nebyl deklarovan\n"},
      {"two characters, one changed", "<0,5>\nAB\nAC => AB",
       undeclared + "AC nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "AB\n"},
      {"two characters, both changed", "<0,5>\nAB\nCD => AB", undeclared + "CD nebyl deklarovan\n"},
      {"an empty name", "<0,5>\nAB\nAB => ", undeclared + " nebyl deklarovan\n"},
      {"the closer of two", "<0,5>\nABXY\nABCX\nABCD => ABXY",
       "kb.txt:4: error: Vyrok ABCD nebyl deklarovan\n" + kNoteAt + "3" + kClosest + "ABCX\n"},
      {"the first of two as close", "<0,5>\nABCE\nABCF\nABCD => ABCE",
       "kb.txt:4: error: Vyrok ABCD nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "ABCE\n"},
      {"only the first 10 characters count", "<0,5>\nImmobiliser\nImmobilisrr => Immobiliser",
       undeclared + "IMMOBILISRR nebyl deklarovan\n" + kNoteAt + "2" + kClosest + "Immobiliser\n"},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh sandbox keeps the names of one case from becoming candidates in the next.
    CompilerSandbox sandbox;
    sandbox.Compile(c.source);
    EXPECT_EQ(sandbox.Errors(), c.errors);
  }
}

TEST(Hints, NameTheDeclarationThatAClashingNameMeets) {
  const HintCase cases[] = {
      {"across the cut to 10 characters", "A\nImmobiliser Light := Is the light on?\nB\nImmobiliser",
       "kb.txt:4: error: Vyrok s timto jmenem jiz existuje.\n"
       "kb.txt:2: note: Poznamka : Zde byl deklarovan vyrok Immobiliser Light; jmena se shoduji v prvnich 10 "
       "znacich: IMMOBILISE\n"},
      {"the same name in another case", "  temp sensor <0,40>\nTEMPSENSOR",
       "kb.txt:2: error: Vyrok s timto jmenem jiz existuje.\n"
       "kb.txt:1: note: Poznamka : Zde byl deklarovan vyrok temp sensor; jmena se shoduji v prvnich 10 "
       "znacich: TEMPSENSOR\n"},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    sandbox.Compile(c.source);
    EXPECT_EQ(sandbox.Errors(), c.errors);
  }
}

}  // namespace
