// Where a compilation's messages go, and what each tells besides its
// text: the console for kbc, a list for a test or an editor's server.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

/// An error and a warning are the language's own messages; a note says
/// beside them what the compiler thinks the user meant.
enum class MessageKind : std::uint8_t { Error, Warning, Note };

/// Which message it is; base/messages.h gives each its kind.
enum class MessageId : std::uint8_t {
  // Names and lookups.
  UnknownCharacter,
  NotDeclared,
  // Statement declarations and the weight range.
  TooManyStatements,
  MissingIntervalBracket,
  MissingIntervalComma,
  BadMinimum,
  BadMaximum,
  MissingName,
  DuplicateName,
  // Rules.
  NoWeightRange,
  TooManyRules,
  TooManyPremises,
  BadWeight,
  MissingWeightBracket,
  // Groups.
  MissingGroupBracket,
  MixedGroupFirst,
  MixedGroupSecond,
  StatementMoved,
  // The closing checks.
  NoGoals,
  GoalInNoRule,
  // The notes beside them.
  NoteByteOrderMark,
  NoteLfInLine,
  NoteLineCut,
  NoteClash,
  NoteClosestName,
};

/// What one message concerns. `line` is the source line: the one being
/// compiled, the line it points at (a declaration, say), or 0 for the
/// source as a whole.
struct Message {
  MessageId id = MessageId::UnknownCharacter;
  MessageKind kind = MessageKind::Error;
  std::uint64_t line = 0;
  /// The statement whose declaration the message points at (`line` is
  /// that declaration's), or 0 when it points at none.
  std::uint8_t statement = 0;
  /// The piece of the line being compiled that the message is about (the
  /// offending name, spaces around kept), as a view of the line the line
  /// compilers were given; empty when it concerns no piece.
  std::string_view piece;
};

/// Without a writer, the messages are dropped.
struct MessageSink {
  void (*write)(void* context, const Message& message, std::initializer_list<std::string_view> pieces) = nullptr;
  void* context = nullptr;
};
