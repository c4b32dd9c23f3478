// The bookkeeping of one compilation: what only compiling needs beside
// the knowledge base it fills.
//
// A plain record, passed by reference beside the KnowledgeBase, as a
// parser takes its state. The kbc program keeps one for its run; a test,
// a fuzzer or a server makes as many as it likes.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/compile_observer.h"
#include "base/message_sink.h"
#include "base/name_index.h"
#include "text/fixed_text.h"
#include "text/language_rules.h"

/// Where a statement was declared: what the notes and warnings point at.
/// The compiled base has none of it.
struct Declaration {
  std::uint64_t line = 0;  // the line that declared the statement
  std::uint64_t editorLine = 0;  // where an editor shows that line (0: not known)
  /// Its name as written there, inner spaces kept: in the state's
  /// writtenNames (see WrittenName).
  std::uint16_t writtenStart = 0;
  std::uint8_t writtenLength = 0;
};

struct CompileState {
  MessageSink messages;
  CompileObserver observer;
  bool errorFlag = false;             // set by every reported error, never cleared
  std::int16_t lastPlainGroup = 0;    // 1, 2, 3, ...
  std::int16_t lastNumericGroup = 0;  // -1, -2, -3, ...
  /// For each statement, the last rule that concludes it (the tail its
  /// chain grows from); 0 while no rule does.
  std::uint16_t lastRule[kMaxStatements + 1]{};
  NameIndex names;
  Declaration declarations[kMaxStatements + 1];  // beside each statement's slot
  Text currentLine;                   // the line being compiled, as read
  std::uint64_t lineNumber = 0;       // counts every line read; wide enough never to wrap
  /// Where an editor shows the line being compiled, which lone CRs or LFs
  /// inside lines make differ from lineNumber; 0 when not known.
  std::uint64_t editorLineNumber = 0;
  /// The declarations' names as written, side by side, each up to a
  /// line's length: kept apart from the records, so that names of ten
  /// letters take a page of memory, not a line's room each (fourteen
  /// pages for the records alone, each page a fault of a few µs). Last,
  /// so that the fields above share their pages.
  std::uint16_t writtenNamesUsed = 0;
  char writtenNames[kMaxStatements * kLineLength]{};
};

/// Where an editor shows source line `line` of a message: the line being
/// compiled or a declaration's line, as far as they are known; else
/// `line` itself. A message about the source as a whole (line 0) stands
/// at its first line.
std::uint64_t EditorLine(const CompileState& state, std::uint64_t line);

/// Records statement `number`'s declaration at the line being compiled,
/// with its name as written (cut to a line's length).
void RecordDeclaration(CompileState& state, std::uint8_t number, std::string_view writtenName);

/// Statement `number`'s name as written where it was declared.
inline std::string_view WrittenName(const CompileState& state, std::uint8_t number) {
  const Declaration& declaration = state.declarations[number];
  return {state.writtenNames + declaration.writtenStart, declaration.writtenLength};
}
