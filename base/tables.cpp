/*
 * Counts goals, finds the line an editor shows for a source line, and sends messages; the three
 * report functions share Send, and only errors change the state.
 */
#include "base/tables.h"

std::uint8_t CountGoals(const KnowledgeBase& base) {
  std::uint8_t goals = 0;
  // Slots start at 1, and at most 200 goals fit the 8-bit sum.
  for (int i = 1; i <= base.statementCount; ++i) goals += base.statements[i].isGoal ? 1 : 0;
  return goals;
}

std::uint64_t EditorLine(const CompileState& state, std::uint64_t line) {
  if (line == state.lineNumber && state.editorLineNumber != 0) return state.editorLineNumber;
  // Only the notes and warnings about a declaration point elsewhere: a
  // search of the 200 is nothing beside writing the message.
  for (const Declaration& declaration : state.declarations) {
    if (declaration.line == line && declaration.editorLine != 0) return declaration.editorLine;
  }
  return line;
}

namespace {

void Send(CompileState& state, MessageKind kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  // The pieces live only for this call; a writer that keeps them must copy the characters.
  if (state.messages.write != nullptr) state.messages.write(state.messages.context, kind, line, pieces);
}

}  // namespace

void ReportError(CompileState& state, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Error, state.lineNumber, pieces);
  // Set even without a writer, since CompileSource stops on this flag.
  state.errorFlag = true;
}

void ReportWarning(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Warning, line, pieces);
}

void ReportNote(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  Send(state, MessageKind::Note, line, pieces);
}
