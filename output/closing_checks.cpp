/*
 * One pass counts the goals of the whole base, the other looks each goal up in the state's
 * lastRule, where 0 brings a warning.
 */
#include "output/closing_checks.h"

#include "base/messages.h"
#include "base/reports.h"

void WarnIfNoGoals(const KnowledgeBase& base, CompileState& state) {
  if (CountGoals(base) == 0) ReportWarning(state, MessageId::NoGoals, 0, 0, {msg::kNoGoals});  // of the source as a whole
}

void WarnOfGoalsInNoRule(const KnowledgeBase& base, CompileState& state) {
  // Statements count from 1, and lastRule and declarations go by the same number.
  for (int i = 1; i <= base.statementCount; ++i) {
    const Statement& s = base.statements[i];
    if (s.isGoal && state.lastRule[i] == 0) {
      ReportWarning(state, MessageId::GoalInNoRule, state.declarations[i].line, static_cast<std::uint8_t>(i),
                    {msg::kWarningPrefix, msg::kStatementPrefix, s.name, msg::kInNoRuleSuffix});
    }
  }
}
