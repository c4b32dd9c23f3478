#include "compile/line_compilers.h"
#include "driver/driver.h"
#include "text/text_helpers.h"

// The first test that matches decides the kind of line: ":=" makes a
// declaration even beside "=>" or "(", and "=>" a rule even beside "(".
void CompileLine(Text line) {
  Text comment;
  SplitAt(";", line, line, comment);
  if (IsBlank(line)) return;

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
