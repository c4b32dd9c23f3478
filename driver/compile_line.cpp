#include "compile/line_compilers.h"
#include "driver/driver.h"
#include "text/text_helpers.h"

namespace {

// A line that is neither blank nor a comment, without its comment.
void CompileStatementRuleOrGroup(std::string_view line) {
  if (line.find(":=") != std::string_view::npos) {
    DeclareStatement(line);
    return;
  }
  std::string_view before;
  std::string_view after;
  if (SplitAt("=>", line, before, after)) {
    CompileRule(before, after);
  } else if (SplitAt("(", line, before, after)) {
    DefineGroup(after);  // whatever stands before the '(' is ignored
  } else {
    DeclareStatement(line);
  }
}

}  // namespace

// The first test that matches decides the kind of line: ":=" makes a
// declaration even beside "=>" or "(", and "=>" a rule even beside "(".
void CompileLine(std::string_view line) {
  // Without its comment the line is blank exactly when its first character
  // other than a space is the ';' or there is none.
  if (IsBlankOrComment(line)) return;
  // What stands before the first ';' is the line that is compiled.
  CompileStatementRuleOrGroup(line.substr(0, line.find(';')));
}
