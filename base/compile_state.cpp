#include "base/compile_state.h"

#include <algorithm>
#include <cstring>

#include "text/fixed_text.h"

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

void RecordDeclaration(CompileState& state, std::uint8_t number, std::string_view writtenName) {
  // Each statement is declared once, and each takes at most a line's
  // length: the room is never short.
  writtenName = writtenName.substr(0, kLineLength);
  std::size_t room = sizeof state.writtenNames - state.writtenNamesUsed;
  std::size_t length = std::min(writtenName.size(), room);
  if (length > 0) CopyTextBytes(state.writtenNames + state.writtenNamesUsed, writtenName.data(), length);
  state.declarations[number] = {state.lineNumber, state.editorLineNumber, state.writtenNamesUsed,
                                static_cast<std::uint8_t>(length)};
  state.writtenNamesUsed = static_cast<std::uint16_t>(state.writtenNamesUsed + length);
}
