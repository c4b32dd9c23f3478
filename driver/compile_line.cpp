#include "base/messages.h"
#include "base/reports.h"
#include "compile/line_compilers.h"
#include "driver/driver.h"
#include "text/line_cut.h"
#include "text/text_helpers.h"

// The first test that matches decides the kind of line: ":=" makes a
// declaration even beside "=>" or "(", and "=>" a rule even beside "(".
// Asked by one test after another: the definition, which ClassifyLine
// must agree with.
LineKind ClassifyLineByItsTests(std::string_view line, std::string_view& before, std::string_view& after) {
  if (IsBlankOrComment(line)) return LineKind::Blank;
  // What stands before the first ';' is the line that is compiled.
  before = line.substr(0, line.find(';'));
  after = {};
  if (before.find(":=") != std::string_view::npos) return LineKind::Declaration;
  if (SplitAt("=>", before, before, after)) return LineKind::Rule;
  // Whatever stands before the '(' is ignored.
  if (SplitAt("(", before, before, after)) return LineKind::Group;
  return LineKind::Declaration;
}

// The same tests asked at each '=' of the line in one pass: a ':' before
// one makes a declaration at once, and the first with a '>' after it is a
// rule's arrow unless a ":=" follows.
LineKind ClassifyLine(std::string_view line, std::string_view& before, std::string_view& after) {
  if (IsBlankOrComment(line)) return LineKind::Blank;
  before = line.substr(0, line.find(';'));
  after = {};
  std::size_t arrow = std::string_view::npos;
  for (std::size_t at = before.find('='); at != std::string_view::npos; at = before.find('=', at + 1)) {
    if (at > 0 && before[at - 1] == ':') return LineKind::Declaration;
    if (arrow == std::string_view::npos && at + 1 < before.size() && before[at + 1] == '>') arrow = at;
  }
  if (arrow != std::string_view::npos) {
    after = before.substr(arrow + 2);
    before = before.substr(0, arrow);
    return LineKind::Rule;
  }
  if (SplitAt("(", before, before, after)) return LineKind::Group;
  return LineKind::Declaration;
}

void CompileLine(KnowledgeBase& base, CompileState& state, std::string_view line) {
  std::string_view before;
  std::string_view after;
  switch (ClassifyLine(line, before, after)) {
    case LineKind::Blank:
      break;
    case LineKind::Declaration:
      DeclareStatement(base, state, before);
      break;
    case LineKind::Rule:
      CompileRule(base, state, before, after);
      break;
    case LineKind::Group:
      DefineGroup(base, state, after);
      break;
  }
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The traps of the bytes of the line just read, which compile as the
// language says but not as the user may think.
void NoteTrapsOfLine(CompileState& state, LineReader& reader) {
  if (state.lineNumber == 1 && state.currentLine.View().starts_with(kByteOrderMark)) {
    ReportNote(state, MessageId::NoteByteOrderMark, state.lineNumber, 0, {msg::kNotePrefix, msg::kNoteByteOrderMark});
  }
  if (LineHeldLf(reader)) ReportNote(state, MessageId::NoteLfInLine, state.lineNumber, 0, {msg::kNotePrefix, msg::kNoteLfInLine});
  if (CutChangesLine(state.currentLine, reader.cut)) {
    ReportNote(state, MessageId::NoteLineCut, state.lineNumber, 0,
               {msg::kNotePrefix, msg::kNoteLineCut, ShownCut(reader.cut),
                reader.cut.length > reader.cut.shownLength ? msg::kNoteMore : ""});
  }
}

}  // namespace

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
    state.editorLineNumber = EditorLineOf(reader, state.lineNumber);
    std::uint64_t start = InputOffset(reader);
    bool ended = ReadLine(reader, state.currentLine);
    NoteTrapsOfLine(state, reader);
    const CompileObserver& observer = state.observer;
    // A line end is behind the reader now; a Ctrl-Z is not.
    if (observer.lineRead != nullptr) observer.lineRead(observer.context, start, InputOffset(reader) - (ended ? 1 : 0));
    CompileLine(base, state, state.currentLine);
    if (observer.lineCompiled != nullptr) observer.lineCompiled(observer.context);
  }
}
