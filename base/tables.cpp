#include "base/tables.h"

#include <algorithm>

#include "text/console.h"

constinit Statement statementTable[kMaxStatements + 1];
constinit Rule ruleTable[kMaxRules + 1];
constinit CompileState compileState;
constinit Declaration declarationTable[kMaxStatements + 1];

// The tables of a new process are zero-filled already. A later run in the
// same process (a test, the fuzzer) clears what the run before it used,
// the slot it may have given back included, so that no run touches more of
// the tables than it fills.
void ResetTables() {
  int statements = std::min(compileState.statementCount + 1, kMaxStatements);
  for (int i = 1; i <= statements; ++i) statementTable[i] = Statement{};
  int rules = std::min(compileState.ruleCount + 1, kMaxRules);
  for (int i = 1; i <= rules; ++i) ruleTable[i] = Rule{};
  compileState = CompileState{};
  ClearNameIndex();
}

void ReportError(std::initializer_list<std::string_view> pieces) {
  WriteMessageLine(kErrorKind, compileState.lineNumber, pieces);
  compileState.errorFlag = true;
}
