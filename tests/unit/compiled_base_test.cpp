// The compiled base is made whole in memory before it is written: its
// buffer must hold the longest base the tables can describe.
#include "output/compiled_base.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/tables.h"
#include "tests/support/capture.h"

namespace {

constexpr std::int16_t kLongest = std::numeric_limits<std::int16_t>::min();  // "-32768"

// Every slot of both tables in use, every text full and every number as
// long as its field allows; every statement a goal (a line of its own).
void FillTablesToTheBrim() {
  const std::string fullText(Text::kCapacity, 'x');
  compileState.maxWeight = std::numeric_limits<std::uint8_t>::max();
  compileState.statementCount = kMaxStatements;
  compileState.ruleCount = kMaxRules;
  compileState.goalCount = kMaxStatements;
  for (int i = 1; i <= kMaxStatements; ++i) {
    Statement& s = statementTable[i];
    s.text = std::string_view(fullText);
    s.firstRule = s.concludingRules = s.group = s.lowerBound = s.upperBound = kLongest;
    s.isGoal = true;
    s.lastRule = 1;  // concluded by a rule: no warning
  }
  for (int i = 1; i <= kMaxRules; ++i) {
    Rule& r = ruleTable[i];
    r.context = r.conclusion = r.nextRule = r.weight = kLongest;
    for (StatementRef& premise : r.premises) premise = kLongest;
  }
}

TEST(CompiledBase, TheLongestBaseFitsItsBuffer) {
  CompilerSandbox sandbox;
  FillTablesToTheBrim();
  std::vector<char> storage(kLargestBase + 1);
  LineBuffer base{storage};
  FormatCompiledBase(base);
  EXPECT_LE(base.length, kLargestBase);
  EXPECT_TRUE(Contents(base).ends_with(" 0 \r\n"));
  EXPECT_EQ(sandbox.Console(), "");
}

}  // namespace
