#include "base/messages.h"
#include "compile/line_compilers.h"
#include "driver/driver.h"
#include "text/text_helpers.h"

namespace {

// A line that is neither blank nor a comment, without its comment.
void CompileStatementRuleOrGroup(KnowledgeBase& base, CompileState& state, std::string_view line) {
  if (line.find(":=") != std::string_view::npos) {
    DeclareStatement(base, state, line);
    return;
  }
  std::string_view before;
  std::string_view after;
  if (SplitAt("=>", line, before, after)) {
    CompileRule(base, state, before, after);
  } else if (SplitAt("(", line, before, after)) {
    DefineGroup(base, state, after);  // whatever stands before the '(' is ignored
  } else {
    DeclareStatement(base, state, line);
  }
}

}  // namespace

// The first test that matches decides the kind of line: ":=" makes a
// declaration even beside "=>" or "(", and "=>" a rule even beside "(".
void CompileLine(KnowledgeBase& base, CompileState& state, std::string_view line) {
  if (IsBlankOrComment(line)) return;
  // What stands before the first ';' is the line that is compiled.
  CompileStatementRuleOrGroup(base, state, line.substr(0, line.find(';')));
}

// Blank and comment lines are counted and skipped where they lie in the
// reader's buffer; every other line is read into currentLine, which a bad
// line's report shows.
void CompileSource(KnowledgeBase& base, CompileState& state, LineReader& reader) {
  while (!AtSourceEnd(reader) && !state.errorFlag) {
    if (std::uint64_t skipped = SkipBlankLines(reader)) {
      state.lineNumber += skipped;
      continue;
    }
    ++state.lineNumber;
    std::uint64_t start = InputOffset(reader);
    bool ended = ReadLine(reader, state.currentLine);
    if (LineHeldLf(reader)) ReportNote(state, state.lineNumber, {msg::kNotePrefix, msg::kNoteLfInLine});
    const CompileObserver& observer = state.observer;
    // A line end is behind the reader now; a Ctrl-Z is not.
    if (observer.lineRead != nullptr) observer.lineRead(observer.context, start, InputOffset(reader) - (ended ? 1 : 0));
    CompileLine(base, state, state.currentLine);
    if (observer.lineCompiled != nullptr) observer.lineCompiled(observer.context);
  }
}
