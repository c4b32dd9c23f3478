#include "compile/line_compilers.h"
#include "driver/driver.h"
#include "text/text_helpers.h"

namespace {

// A line that is neither blank nor a comment. Kept apart from CompileLine
// so that its working texts are made (and zero-filled) only for such lines,
// never for the comment and blank lines a source may be full of.
void CompileStatementRuleOrGroup(const Text& line) {
  if (line.View().find(":=") != std::string_view::npos) {
    DeclareStatement(line);
    return;
  }
  Text before;
  Text after;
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
void CompileLine(const Text& line) {
  // Without its comment the line is blank exactly when its first character
  // other than a space is the ';' or there is none. That one test settles
  // the comment and blank lines, the bulk of a well-commented source,
  // before the line is even copied.
  std::size_t first = line.View().find_first_not_of(' ');
  if (first == std::string_view::npos || line[first] == ';') return;
  // What stands before the first ';' is the line that is compiled.
  Text code(line.View().substr(0, line.View().find(';', first)));
  CompileStatementRuleOrGroup(code);
}
