#include "base/compile_state.h"

std::uint64_t EditorLine(const CompileState& state, std::uint64_t line) {
  if (line == 0) return 1;
  if (line == state.lineNumber && state.editorLineNumber != 0) return state.editorLineNumber;
  // Only the notes and warnings about a declaration point elsewhere: a
  // search of the declarations is nothing beside writing the message.
  for (const Declaration& declaration : state.declarations) {
    if (declaration.line == line && declaration.editorLine != 0) return declaration.editorLine;
  }
  return line;
}
