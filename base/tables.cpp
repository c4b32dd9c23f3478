#include "base/tables.h"

#include "text/console.h"

Statement statementTable[kMaxStatements + 1];
Rule ruleTable[kMaxRules + 1];
CompileState compileState;

void ResetTables() {
  for (Statement& statement : statementTable) statement = Statement{};
  for (Rule& rule : ruleTable) rule = Rule{};
  compileState = CompileState{};
  ClearNameIndex();
}

void ReportError(std::initializer_list<std::string_view> pieces) {
  WriteConsoleLine(pieces);
  compileState.errorFlag = true;
}
