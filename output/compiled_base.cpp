// The compiled base, line by line (each ended by CR LF):
//   5 empty lines; " maxWeight "; "S"; " statementCount ", " ruleCount ",
//   " goalCount "; the statements' texts; three lines per rule
//   (" context ", " p1  p2  p3  p4 ", " conclusion  weight  nextRule ");
//   five numbers per statement (firstRule, concludingRules, group, lower
//   and upper bound); one line " i " per goal; " 0 ".
#include "output/compiled_base.h"

#include "base/messages.h"
#include "base/tables.h"
#include "text/console.h"
#include "text/file_name.h"
#include "text/text_helpers.h"

namespace {

void CountGoals() {
  compileState.goalCount = 0;
  for (int i = 1; i <= compileState.statementCount; ++i) {
    if (statementTable[i].isGoal) ++compileState.goalCount;
  }
}

void PutNumberLine(LineBuffer& base, long value) {
  PutNumber(base, value);
  PutLineEnd(base);
}

void WriteHeader(LineBuffer& base) {
  for (int i = 0; i < 5; ++i) PutLineEnd(base);
  PutNumberLine(base, compileState.maxWeight);
  Put(base, "S");
  PutLineEnd(base);
  PutNumberLine(base, compileState.statementCount);
  PutNumberLine(base, compileState.ruleCount);
  PutNumberLine(base, compileState.goalCount);
}

void WriteTexts(LineBuffer& base) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    Put(base, statementTable[i].text);
    PutLineEnd(base);
  }
}

void WriteRules(LineBuffer& base) {
  for (int i = 1; i <= compileState.ruleCount; ++i) {
    const Rule& rule = ruleTable[i];
    PutNumberLine(base, rule.context);
    for (StatementRef premise : rule.premises) PutNumber(base, premise);
    PutLineEnd(base);
    PutNumber(base, rule.conclusion);
    PutNumber(base, rule.weight);
    PutNumberLine(base, rule.nextRule);
  }
}

// A goal that no rule concludes is in no rule at all: it is warned about
// right after its line.
void WriteStatementNumbers(LineBuffer& base) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    const Statement& s = statementTable[i];
    PutNumber(base, s.firstRule);
    PutNumber(base, s.concludingRules);
    PutNumber(base, s.group);
    PutNumber(base, s.lowerBound);
    PutNumberLine(base, s.upperBound);
    if (s.isGoal && s.lastRule == 0) {
      WriteConsoleLine({msg::kWarningPrefix, msg::kStatementPrefix, s.name, msg::kInNoRuleSuffix});
    }
  }
}

int RefuseOverwritingSource(const std::string& outputName) {
  WriteConsoleLine({msg::kOutputFilePrefix, outputName, msg::kWouldOverwriteSuffix});
  return 5;
}

void WriteGoals(LineBuffer& base) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    if (statementTable[i].isGoal) PutNumberLine(base, i);
  }
  PutNumberLine(base, 0);
}

}  // namespace

std::string FullOutputName(std::string_view sourceName) {
  std::string_view scratch;
  SplitAt(".", sourceName, sourceName, scratch);
  std::string name(sourceName);
  name += ".bz";
  return name;
}

std::string OutputNameFor(std::string_view sourceName) { return FileSystemName(FullOutputName(sourceName)); }

void FormatCompiledBase(LineBuffer& base) {
  WriteHeader(base);
  WriteTexts(base);
  WriteRules(base);
  WriteStatementNumbers(base);
  WriteGoals(base);
}

int WriteCompiledBase(const FileIdentity& source, std::span<char> storage) {
  CountGoals();
  if (compileState.goalCount == 0) WriteConsoleLine({msg::kNoGoals});

  std::string outputName = OutputNameFor(compileState.sourceName);
  BaseFile file;
  if (!OpenBaseFile(outputName, source, file)) return RefuseOverwritingSource(outputName);
  // Made whole in memory, between opening and writing: the warnings come
  // after a failure to create and before one to write, and the file gets
  // the base in one write.
  LineBuffer base{storage};
  FormatCompiledBase(base);
  // The source may have been put under the name while the base was made.
  if (!CommitBaseFile(file, Contents(base))) return RefuseOverwritingSource(outputName);
  return 0;
}
