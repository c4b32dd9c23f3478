/*
 * Compiles rule lines in a CompilerSandbox and checks the rule table, the chains between rules and
 * the messages printed. A test first compiles declarations, mostly kBase, because rules refer to
 * statements by number and need a weight range; later Compile calls add to the same tables.
 * Statements and rules are numbered from 1, which leaves 0 for no context, an unused premise or
 * the end of a chain.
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

constexpr const char* kBase = "<-10,10>\nA\nB\nC";  // A is 1, B 2, C 3

// The expected fields of a rule. A negated statement is its number with a minus sign: "-B : -A & B
// & C & A => C (-3)" has context -2 and premises -1, 2, 3, 1.
struct CompiledRule {
  int context;
  std::vector<int> premises;
  int conclusion;
  int weight;
};

struct RuleCase {
  const char* line;
  CompiledRule rule;
};

// A rule without a weight gets the maximum, here 10. The weight is cut to 16 bits before its range
// is checked, so 65537 becomes 1 and passes. Names match in either letter case, a space may stand
// before the number, and text after the closing bracket is ignored.
TEST(CompileRule, CompilesContextPremisesConclusionAndWeight) {
  const RuleCase cases[] = {
      {"A & -B => C (7)", {0, {1, -2, 0, 0}, 3, 7}},
      {"A => C", {0, {1, 0, 0, 0}, 3, 10}},
      {"B : A => C", {2, {1, 0, 0, 0}, 3, 10}},
      {"-B : -A & B & C & A => C (-3)", {-2, {-1, 2, 3, 1}, 3, -3}},
      {"A => C (10)", {0, {1, 0, 0, 0}, 3, 10}},
      {"A => C (-10)", {0, {1, 0, 0, 0}, 3, -10}},
      {"A => C ( 7)", {0, {1, 0, 0, 0}, 3, 7}},
      {"A => C (7) x", {0, {1, 0, 0, 0}, 3, 7}},
      {"A => C (65537)", {0, {1, 0, 0, 0}, 3, 1}},
      {"a & c => c", {0, {1, 3, 0, 0}, 3, 10}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.line);
    CompilerSandbox sandbox;
    sandbox.Compile(kBase);
    // Stops here on a message, as the fields below mean something only for a rule that was taken.
    ASSERT_EQ(sandbox.Compile(c.line), "");
    ASSERT_EQ(sandbox.base.ruleCount, 1);
    const Rule& rule = sandbox.base.rules[1];
    EXPECT_EQ(rule.context, c.rule.context);
    EXPECT_EQ(std::vector<int>(rule.premises, rule.premises + 4), c.rule.premises);
    EXPECT_EQ(rule.conclusion, c.rule.conclusion);
    EXPECT_EQ(rule.weight, c.rule.weight);
    EXPECT_EQ(rule.nextRule, 0);
  }
}

struct FailCase {
  const char* lines;
  const char* console;
};

// The weight is read before the names, so "A => C! (x)" reports the weight first. A bad weight
// does not stop the check of the conclusion's characters, but an undeclared conclusion then goes
// unreported. An undeclared context or premise ends the line: "A & X => Y!" says nothing of Y!. A
// fifth premise is still checked for bad characters, a sixth is not.
TEST(CompileRule, ReportsEveryFailureInItsOrder) {
  const FailCase cases[] = {
      {"A => C (11)", "Vahovy koeficient nelze precist\n"},
      {"A => C (-11)", "Vahovy koeficient nelze precist\n"},
      {"A => C ( 7 )", "Vahovy koeficient nelze precist\n"},
      {"A => C ()", "Vahovy koeficient nelze precist\n"},
      {"A => C (7", "chybi zavorka ) za vahovym koeficientem\n"},
      {"A => -C", "Neznamy znak ve jmenu vyroku-C\n"},
      {"=> C", "Vyrok  nebyl deklarovan\n"},
      {"A & => C", "Vyrok  nebyl deklarovan\n"},
      {"A & B & A & B & C => C", "Prilis mnoho predpokladu\n"},
      {"X : A => C", "Vyrok X nebyl deklarovan\n"},
      {"X : A! => C", "Vyrok X nebyl deklarovan\n"},
      {"A & B & A & B & C! => C", "Prilis mnoho predpokladu\nNeznamy znak ve jmenu vyrokuC!\n"},
      {"A & B & A & B & X => C", "Prilis mnoho predpokladu\n"},
      {"A & B & A & B & C & D! => C", "Prilis mnoho predpokladu\n"},
      {"A => C! (x)", "Vahovy koeficient nelze precist\nNeznamy znak ve jmenu vyrokuC!\n"},
      {"A => X (x)", "Vahovy koeficient nelze precist\n"},
      {"A & X => Y!", "Vyrok X nebyl deklarovan\n"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.lines);
    CompilerSandbox sandbox;
    sandbox.Compile(kBase);
    EXPECT_EQ(sandbox.Compile(c.lines), c.console);
    // The flag is checked in each case, since the messages alone do not show that the compilation
    // counts as failed.
    EXPECT_TRUE(sandbox.state.errorFlag);
  }
}

// The range is kept in eight bits, so "<0,256>" leaves 0, the same as no range at all, and the
// rule after it is refused.
TEST(CompileRule, NeedsAWeightRangeFirst) {
  const char* const sources[] = {"A\nA => A", "<0,256>\nA\nA => A"};
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    CompilerSandbox sandbox;
    std::string console = sandbox.Compile(source);
    EXPECT_NE(console.find("Nebyl definovan max. rozsah vah.\n"), std::string::npos) << console;
  }
  {
    // <0,0> is refused itself, and sets no weight range for a rule.
    CompilerSandbox sandbox;
    EXPECT_EQ(sandbox.Compile("<0,0>"), "Chybi jmeno vyroku\n");
    EXPECT_EQ(sandbox.base.maxWeight, 0);
  }
  CompilerSandbox sandbox;
  sandbox.Compile("A\nA => A");
  EXPECT_EQ(sandbox.base.ruleCount, 0);  // no slot was taken
}

// Rules 1, 3 and 4 conclude C and rule 2 concludes B. The chain of C therefore runs 1, 3, 4, 0,
// stepping over rule 2, while lastRule holds the end of each chain, 4 for C and 2 for B.
TEST(CompileRule, ChainsTheRulesOfEachConclusionInSourceOrder) {
  CompilerSandbox sandbox;
  ASSERT_EQ(sandbox.Compile(std::string(kBase) + "\nA => C\nA => B\nB => C\nA => C (1)"), "");
  const Statement& c = sandbox.base.statements[3];
  EXPECT_EQ(c.firstRule, 1);
  EXPECT_EQ(c.concludingRules, 3);
  EXPECT_EQ(sandbox.state.lastRule[3], 4);
  EXPECT_EQ(sandbox.base.rules[1].nextRule, 3);
  EXPECT_EQ(sandbox.base.rules[3].nextRule, 4);
  EXPECT_EQ(sandbox.base.rules[4].nextRule, 0);
  const Statement& b = sandbox.base.statements[2];
  EXPECT_EQ(b.firstRule, 2);
  EXPECT_EQ(b.concludingRules, 1);
  EXPECT_EQ(sandbox.state.lastRule[2], 2);
}

// A statement is a goal from its declaration until a rule uses it as a context or premise, negated
// or not. The first rule uses B and A, the second uses C, and D is only concluded.
TEST(CompileRule, PremisesAndContextsStopBeingGoalsConclusionsDoNot) {
  CompilerSandbox sandbox;
  ASSERT_EQ(sandbox.Compile("<-10,10>\nA\nB\nC\nD\nB : -A => C\nC => D"), "");
  EXPECT_FALSE(sandbox.base.statements[1].isGoal);
  EXPECT_FALSE(sandbox.base.statements[2].isGoal);
  EXPECT_FALSE(sandbox.base.statements[3].isGoal);  // a premise, though also concluded
  EXPECT_TRUE(sandbox.base.statements[4].isGoal);
}

// All 300 rules conclude C, so the chain runs through the whole table. The refused rule must leave
// the count of C's rules at 300 as well, or it would no longer agree with the chain.
TEST(CompileRule, HoldsThreeHundredRulesAndRefusesTheNext) {
  CompilerSandbox sandbox;
  sandbox.Compile(kBase);
  std::string rules;
  for (int i = 0; i < 300; ++i) rules += "A => C\n";
  ASSERT_EQ(sandbox.Compile(rules), "");
  EXPECT_EQ(sandbox.base.rules[299].nextRule, 300);
  EXPECT_EQ(sandbox.Compile("A => C"), "Prilis mnoho pravidel\n");
  EXPECT_EQ(sandbox.base.ruleCount, 300);  // the refused rule takes no slot
  EXPECT_EQ(sandbox.base.statements[3].concludingRules, 300);
}

}  // namespace
