// The knowledge base that the line compilers fill, the bookkeeping of one
// compilation, and the lookups that turn source text into statement
// numbers.
//
// Two plain records, passed by reference to every procedure that uses
// them, as a parser takes its state: `KnowledgeBase` is what the compiled
// base describes (kbc-show's reader fills it too), `CompileState` what only
// compiling needs. The kbc program keeps one of each in static storage for
// its run; a test, a fuzzer or a server makes as many as it likes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/fixed_text.h"

/// +i stands for statement i, -i for its negation, 0 for none.
using StatementRef = std::int16_t;

inline constexpr int kMaxStatements = 200;
inline constexpr int kMaxRules = 300;
inline constexpr int kMaxPremises = 4;

struct Statement {
  NameText name;                     // normalized: digits and upper-case letters only
  Text text;                         // the display text
  std::int16_t firstRule = 0;        // first rule concluding this statement; 0 if none
  std::int16_t concludingRules = 0;  // how many rules conclude it
  std::int16_t group = 0;            // 0 none, > 0 plain group, < 0 numeric group
  std::int16_t lowerBound = 0;       // the interval; both 0 for a plain statement
  std::int16_t upperBound = 0;
  bool isGoal = false;               // false once used as a premise or context
};

struct Rule {
  StatementRef context = 0;               // 0 if the rule has none
  std::int16_t conclusion = 0;            // always positive
  std::int16_t nextRule = 0;              // next rule with this conclusion; 0 at the end
  StatementRef premises[kMaxPremises]{};  // filled from the first; unused ones 0
  std::int16_t weight = 0;
};

/// What a compiled base describes. Slots are numbered from 1 (slot 0 is
/// never used) and slots 1 to the count are in use; a count never exceeds
/// its table.
struct KnowledgeBase {
  Statement statements[kMaxStatements + 1];
  Rule rules[kMaxRules + 1];
  std::uint8_t statementCount = 0;
  std::uint16_t ruleCount = 0;
  std::uint8_t maxWeight = 0;  // largest permitted |weight|; 0 means none set yet
};

/// An error and a warning are the language's own messages; a note says
/// beside them what the compiler thinks the user meant.
enum class MessageKind : std::uint8_t { Error, Warning, Note };

/// Where a compilation's messages go: the console for kbc, a list for a
/// test or an editor's server. `line` is the source line the message
/// concerns: the one being compiled, or the line it points at (a
/// declaration, say).
/// Without a writer, the messages are dropped.
struct MessageSink {
  void (*write)(void* context, MessageKind kind, std::uint64_t line,
                std::initializer_list<std::string_view> pieces) = nullptr;
  void* context = nullptr;
};

/// An index from statement names to statement numbers, so that a lookup
/// need not compare a name with every declared one (base/name_index.cpp).
struct NameIndex {
  static constexpr int kBits = 9;  // a power of two well above 200
  std::uint8_t slots[std::size_t{1} << kBits]{};  // statement numbers; 0 is empty
};

/// Where a statement was declared: what the notes and warnings point at.
/// The compiled base has none of it.
struct Declaration {
  std::uint64_t line = 0;  // the line that declared the statement
  Text writtenName;        // its name as written there, inner spaces kept
  std::uint64_t editorLine = 0;  // where an editor shows that line (0: not known)
};

/// Told where each line and each name stood: an editor's server watches
/// a compilation so; the compiler itself has none. Names come as the view
/// of the line being compiled that the line compilers were given (spaces
/// around kept), so that their place in the line is known.
struct CompileObserver {
  /// A name FindStatement looked up, and the statement found: 0 when
  /// none was (a bad character, no such statement, or an earlier error).
  void (*lookedUp)(void* context, std::string_view text, std::uint8_t found) = nullptr;
  /// The name part of a declaration and its slot; 0 when the name was
  /// refused as already taken.
  void (*declared)(void* context, std::string_view text, std::uint8_t number) = nullptr;
  /// A line read into currentLine, about to be compiled: the offsets in
  /// the input where it starts and where its bytes end (past the 255 it
  /// keeps, before its line end).
  void (*lineRead)(void* context, std::uint64_t start, std::uint64_t end) = nullptr;
  /// The line compiled.
  void (*lineCompiled)(void* context) = nullptr;
  void* context = nullptr;
};

/// What only compiling needs.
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
};

/// The statement a reference names, negated or not.
inline int StatementNumberOf(StatementRef reference) { return reference < 0 ? -reference : reference; }

/// A numeric statement has an interval with a bound other than 0; <0,0>
/// gives a plain statement.
inline bool IsNumeric(const Statement& s) { return s.lowerBound != 0 || s.upperBound != 0; }

/// True for the characters a name may hold: 0-9, A-Z and a-z.
bool IsNameCharacter(char c);

/// The normal form of a name (of its first 255 characters, as a line
/// holds them): spaces dropped, letters upper-cased, not cut to 10. False
/// when the name holds a byte that no name may.
bool NormalFormOf(std::string_view text, Text& normal);

/// The key a name is looked up by: the first 10 characters of its normal
/// form. False when the name holds a byte that no name may.
bool NameKeyOf(std::string_view text, NameText& key);

/// Where an editor shows source line `line` of a message: the line being
/// compiled or a declaration's line, as far as they are known; else
/// `line` itself.
std::uint64_t EditorLine(const CompileState& state, std::uint64_t line);

/// How many statements are goals (no rule uses them as premise or context).
std::uint8_t CountGoals(const KnowledgeBase& base);

/// Sends the pieces, side by side, as one error line and sets errorFlag.
void ReportError(CompileState& state, std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one warning line about source line `line`;
/// errorFlag is left alone.
void ReportWarning(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces);

/// Sends the pieces as one note about source line `line`.
void ReportNote(CompileState& state, std::uint64_t line, std::initializer_list<std::string_view> pieces);

/// Adds statement `number` to the index under its name, which the caller
/// has set and which no other statement has.
void IndexStatementName(const KnowledgeBase& base, NameIndex& index, std::uint8_t number);

/// The number of the statement with exactly this name, or 0. Silent.
std::uint8_t StatementNamed(const KnowledgeBase& base, const NameIndex& index, const NameText& name);

/// Removes spaces and upper-cases the letters in place. At the first byte
/// that is no digit or ASCII letter it reports the name as it stands then
/// and stops; an empty name passes silently.
void NormalizeName(CompileState& state, Text& text);

/// The number of the statement named by `text`, or 0 after an error (a bad
/// character, or no such statement, which it reports). Once errorFlag is
/// set it still reports bad characters but never a missing statement.
/// The text is left as it is.
std::uint8_t FindStatement(const KnowledgeBase& base, CompileState& state, std::string_view text);

/// After the duplicate-name error: a note at the declaration of statement
/// `earlier`, with its name as written and the characters that both names
/// share.
void NoteClash(const KnowledgeBase& base, CompileState& state, std::uint8_t earlier);

/// After a reference to no statement by `key`: a note at the declaration
/// of the declared name closest to it, when one lies within two edits (and
/// fewer than the key has characters).
void NoteClosestName(const KnowledgeBase& base, CompileState& state, const NameText& key);

/// Like FindStatement, but a '-' negates the reference (whatever stands
/// before it is dropped); the statement found stops being a goal.
StatementRef ResolveReference(KnowledgeBase& base, CompileState& state, std::string_view text);
