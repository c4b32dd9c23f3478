/*
 * Counts goals afresh from the isGoal flags on every call.
 */
#include "base/knowledge_base.h"

std::uint8_t CountGoals(const KnowledgeBase& base) {
  std::uint8_t goals = 0;
  for (int i = 1; i <= base.statementCount; ++i) goals += base.statements[i].isGoal ? 1 : 0;
  return goals;
}
