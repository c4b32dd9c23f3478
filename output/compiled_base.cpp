// The compiled base, line by line (each ended by CR LF):
//   5 empty lines; " maxWeight "; "S"; " statementCount ", " ruleCount ",
//   " goalCount "; the statements' texts; three lines per rule
//   (" context ", " p1  p2  p3  p4 ", " conclusion  weight  nextRule ");
//   five numbers per statement (firstRule, concludingRules, group, lower
//   and upper bound); one line " i " per goal; " 0 ".
#include "output/compiled_base.h"

namespace {

void PutNumberLine(LineBuffer& out, long value) {
  PutNumber(out, value);
  PutLineEnd(out);
}

void PutHeader(const KnowledgeBase& base, LineBuffer& out) {
  for (int i = 0; i < 5; ++i) PutLineEnd(out);
  PutNumberLine(out, base.maxWeight);
  Put(out, "S");
  PutLineEnd(out);
  PutNumberLine(out, base.statementCount);
  PutNumberLine(out, base.ruleCount);
  PutNumberLine(out, CountGoals(base));
}

void PutTexts(const KnowledgeBase& base, LineBuffer& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    Put(out, base.statements[i].text);
    PutLineEnd(out);
  }
}

void PutRules(const KnowledgeBase& base, LineBuffer& out) {
  for (int i = 1; i <= base.ruleCount; ++i) {
    const Rule& rule = base.rules[i];
    PutNumberLine(out, rule.context);
    for (StatementRef premise : rule.premises) PutNumber(out, premise);
    PutLineEnd(out);
    PutNumber(out, rule.conclusion);
    PutNumber(out, rule.weight);
    PutNumberLine(out, rule.nextRule);
  }
}

void PutStatementNumbers(const KnowledgeBase& base, LineBuffer& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    const Statement& s = base.statements[i];
    PutNumber(out, s.firstRule);
    PutNumber(out, s.concludingRules);
    PutNumber(out, s.group);
    PutNumber(out, s.lowerBound);
    PutNumberLine(out, s.upperBound);
  }
}

void PutGoals(const KnowledgeBase& base, LineBuffer& out) {
  for (int i = 1; i <= base.statementCount; ++i) {
    if (base.statements[i].isGoal) PutNumberLine(out, i);
  }
  PutNumberLine(out, 0);
}

}  // namespace

void FormatCompiledBase(const KnowledgeBase& base, LineBuffer& out) {
  PutHeader(base, out);
  PutTexts(base, out);
  PutRules(base, out);
  PutStatementNumbers(base, out);
  PutGoals(base, out);
}
