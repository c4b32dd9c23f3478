// The compiled base, line by line (each ended by CR LF):
//   5 empty lines; " maxWeight "; "S"; " statementCount ", " ruleCount ",
//   " goalCount "; the statements' texts; three lines per rule
//   (" context ", " p1  p2  p3  p4 ", " conclusion  weight  nextRule ");
//   five numbers per statement (firstRule, concludingRules, group, lower
//   and upper bound); one line " i " per goal; " 0 ".
#include "output/compiled_base.h"

#include "base/messages.h"
#include "base/tables.h"
#include "output/base_writer.h"
#include "text/console.h"
#include "text/file_name.h"
#include "text/io_layer.h"
#include "text/temp_file.h"
#include "text/text_helpers.h"

namespace {

void CountGoals() {
  compileState.goalCount = 0;
  for (int i = 1; i <= compileState.statementCount; ++i) {
    if (statementTable[i].isGoal) ++compileState.goalCount;
  }
}

void WriteNumberLine(BaseWriter& writer, long value) {
  WriteNumber(writer, value);
  EndLine(writer);
}

void WriteHeader(BaseWriter& writer) {
  for (int i = 0; i < 5; ++i) EndLine(writer);
  WriteNumberLine(writer, compileState.maxWeight);
  WriteText(writer, "S");
  EndLine(writer);
  WriteNumberLine(writer, compileState.statementCount);
  WriteNumberLine(writer, compileState.ruleCount);
  WriteNumberLine(writer, compileState.goalCount);
}

void WriteTexts(BaseWriter& writer) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    WriteText(writer, statementTable[i].text);
    EndLine(writer);
  }
}

void WriteRules(BaseWriter& writer) {
  for (int i = 1; i <= compileState.ruleCount; ++i) {
    const Rule& rule = ruleTable[i];
    WriteNumberLine(writer, rule.context);
    for (StatementRef premise : rule.premises) WriteNumber(writer, premise);
    EndLine(writer);
    WriteNumber(writer, rule.conclusion);
    WriteNumber(writer, rule.weight);
    WriteNumberLine(writer, rule.nextRule);
  }
}

// A goal that no rule concludes is in no rule at all: it is warned about
// right after its line.
void WriteStatementNumbers(BaseWriter& writer) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    const Statement& s = statementTable[i];
    WriteNumber(writer, s.firstRule);
    WriteNumber(writer, s.concludingRules);
    WriteNumber(writer, s.group);
    WriteNumber(writer, s.lowerBound);
    WriteNumberLine(writer, s.upperBound);
    if (s.isGoal && s.lastRule == 0) {
      WriteConsoleLine({msg::kWarningPrefix, msg::kStatementPrefix, s.name, msg::kInNoRuleSuffix});
    }
  }
}

void WriteGoals(BaseWriter& writer) {
  for (int i = 1; i <= compileState.statementCount; ++i) {
    if (statementTable[i].isGoal) WriteNumberLine(writer, i);
  }
  WriteNumberLine(writer, 0);
}

bool IsSameFile(const std::string& path, const FileIdentity& file) {
  struct stat info;
  return ioBackend.stat(path.c_str(), &info) == 0 && info.st_dev == file.device &&
         info.st_ino == file.inode;
}

// Static: the buffer is too large for the stack of a small program.
BaseWriter writer;

}  // namespace

std::string OutputNameFor(Text sourceName) {
  Text scratch;
  SplitAt(".", sourceName, sourceName, scratch);
  std::string name(sourceName.View());
  name += ".bz";
  return FileSystemName(name);
}

int WriteCompiledBase(const FileIdentity& source) {
  CountGoals();
  if (compileState.goalCount == 0) WriteConsoleLine({msg::kNoGoals});

  std::string outputName = OutputNameFor(compileState.sourceName);
  if (IsSameFile(outputName, source)) {
    WriteConsoleLine({msg::kOutputFilePrefix, outputName, msg::kWouldOverwriteSuffix});
    return 5;
  }
  // Written beside the file the name finally points to, then renamed over
  // it: links stay links, and a failed run leaves the old base untouched.
  std::string target = FollowLinks(outputName);
  writer.fd = CreateTemporaryBase(target);
  writer.length = 0;

  WriteHeader(writer);
  WriteTexts(writer);
  WriteRules(writer);
  WriteStatementNumbers(writer);
  WriteGoals(writer);
  FlushBase(writer);
  CloseFile(IoOperation::CloseBase, writer.fd);
  // The warnings written so far must reach the console before the base
  // replaces the older one: should they fail, the older base stays.
  FlushConsole();
  CommitTemporaryBase(target);
  return 0;
}
