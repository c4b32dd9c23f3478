/*
 * Compiles group lines against five declared statements and checks the printed text, the error
 * flag and each statement's group. Every case gets its own sandbox, where kBase must go in before
 * the group lines that name its statements. Plain groups count up from 1, numeric ones down from
 * -1, and 0 means no group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/reports.h"
#include "tests/support/capture.h"

namespace {

// Plain A, B, C (1 to 3); numeric T, U (4, 5).
constexpr const char* kBase = "A\nB\nC\nT <35,42>\nU <0,1>";

struct GroupCase {
  const char* lines;
  std::string console;
  std::vector<int> groups;  // of statements 1 to 5
};

std::vector<int> Groups(const CompilerSandbox& sandbox) {
  std::vector<int> groups;
  // Index 1 is A and index 5 is U: statements are numbered from 1 in the order kBase declares
  // them.
  for (int i = 1; i <= 5; ++i) groups.push_back(sandbox.base.statements[i].group);
  return groups;
}

TEST(DefineGroup, NumbersPlainAndNumericGroupsAndMovesMembers) {
  const GroupCase cases[] = {
      {"(A, B)\n(T,U)\n(C)", "", {1, 1, 2, -1, -1}},
      {"(T)\n(A)\n(U)", "", {1, 0, 0, -1, -2}},
      {"(A, B)\n(C, B)", "Varovani : Vyrok  B byl prerazen do jine skupiny!\n", {1, 2, 2, 0, 0}},
      {"(A, A)", "Varovani : Vyrok  A byl prerazen do jine skupiny!\n", {1, 0, 0, 0, 0}},
      {"(T)\n( t ,U)", "Varovani : Vyrok  t  byl prerazen do jine skupiny!\n", {0, 0, 0, -2, -2}},
      {"Barvy (A, B) konec", "", {1, 1, 0, 0, 0}},
      {"(A) (B)", "", {1, 0, 0, 0, 0}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.lines);
    CompilerSandbox sandbox;
    sandbox.Compile(kBase);
    EXPECT_EQ(sandbox.Compile(c.lines), c.console);
    // Moving a member only warns: after (A, B) and (C, B), B has gone from 1 to 2 and the flag is
    // still clear.
    EXPECT_FALSE(sandbox.state.errorFlag);
    EXPECT_EQ(Groups(sandbox), c.groups);
  }
}

TEST(DefineGroup, ReportsEveryFailure) {
  const char* const kMixed =
      "Vyroky ve skupine musi byt bud vsechny numericke\nnebo vsechny nenumericke.\n";
  // Members are placed one at a time, so those before a failing name keep their group: (A, B,)
  // leaves A and B in 1. A missing bracket places none.
  const GroupCase cases[] = {
      {"(A, T)", kMixed, {1, 0, 0, 0, 0}},
      {"(T, A)", kMixed, {0, 0, 0, -1, 0}},
      {"(A, X, -B)", "Vyrok X nebyl deklarovan\nNeznamy znak ve jmenu vyroku-B\n", {1, 0, 0, 0, 0}},
      {"(A, T, C!)", std::string(kMixed) + "Neznamy znak ve jmenu vyrokuC!\n", {}},
      {"(A, B", "Chybi zavorka ) pro uzavreni skupiny\n", {0, 0, 0, 0, 0}},
      {"()", "Vyrok  nebyl deklarovan\n", {0, 0, 0, 0, 0}},
      {"(A, B,)", "Vyrok  nebyl deklarovan\n", {1, 1, 0, 0, 0}},
      {"(C)\n(A, C, X)", "Varovani : Vyrok  C byl prerazen do jine skupiny!\nVyrok X nebyl deklarovan\n",
       {2, 0, 2, 0, 0}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.lines);
    CompilerSandbox sandbox;
    sandbox.Compile(kBase);
    EXPECT_EQ(sandbox.Compile(c.lines), c.console);
    EXPECT_TRUE(sandbox.state.errorFlag);
    // An empty list means that the groups are not compared.
    if (!c.groups.empty()) {
      EXPECT_EQ(Groups(sandbox), c.groups);
    }
  }
}

}  // namespace
