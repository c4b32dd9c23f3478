// The compiled base is made whole in memory before it is written: its
// buffer must hold the longest base the tables can describe.
#include "output/compiled_base.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/knowledge_base.h"

namespace {

constexpr std::int16_t kLongest = std::numeric_limits<std::int16_t>::min();  // "-32768"

// Every slot of both tables in use, every text full and every number as
// long as its field allows; every statement a goal (a line of its own).
void FillTablesToTheBrim(KnowledgeBase& base) {
  const std::string fullText(Text::kCapacity, 'x');
  base.maxWeight = std::numeric_limits<std::uint8_t>::max();
  base.statementCount = kMaxStatements;
  base.ruleCount = kMaxRules;
  for (int i = 1; i <= kMaxStatements; ++i) {
    Statement& s = base.statements[i];
    s.text = std::string_view(fullText);
    s.firstRule = s.concludingRules = s.group = s.lowerBound = s.upperBound = kLongest;
    s.isGoal = true;
  }
  for (int i = 1; i <= kMaxRules; ++i) {
    Rule& r = base.rules[i];
    r.context = r.conclusion = r.nextRule = r.weight = kLongest;
    for (StatementRef& premise : r.premises) premise = kLongest;
  }
}

TEST(CompiledBase, TheLongestBaseFitsItsBuffer) {
  auto base = std::make_unique<KnowledgeBase>();
  FillTablesToTheBrim(*base);
  std::vector<char> storage(kLargestBase + 1);
  LineBuffer bytes{storage};
  FormatCompiledBase(*base, bytes);
  EXPECT_LE(bytes.length, kLargestBase);
  EXPECT_TRUE(Contents(bytes).ends_with(" 0 \r\n"));
}

}  // namespace
