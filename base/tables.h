// The tables that the line compilers fill during one run, the run's
// counters and flags, and the lookups that turn source text into
// statement numbers. All of it lives in static storage for the whole run.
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
  std::uint16_t lastRule = 0;        // tail of the chain of concluding rules; 0 if none
};

struct Rule {
  StatementRef context = 0;               // 0 if the rule has none
  std::int16_t conclusion = 0;            // always positive
  std::int16_t nextRule = 0;              // next rule with this conclusion; 0 at the end
  StatementRef premises[kMaxPremises]{};  // filled from the first; unused ones 0
  std::int16_t weight = 0;
};

struct CompileState {
  std::uint8_t statementCount = 0;    // statements declared (the refused 201st counts)
  std::uint16_t ruleCount = 0;        // rules compiled (the refused 301st counts)
  bool errorFlag = false;             // set by every reported error, never cleared
  std::uint8_t maxWeight = 0;         // largest permitted |weight|; 0 means none set yet
  std::int16_t lastPlainGroup = 0;    // 1, 2, 3, ...
  std::int16_t lastNumericGroup = 0;  // -1, -2, -3, ...
  Text sourceName;
  Text currentLine;                   // the line being compiled, as read
  std::uint64_t lineNumber = 0;       // counts every line read; wide enough never to wrap
  std::uint8_t goalCount = 0;         // counted after compiling
};

/// Where a statement was declared: what the notes and warnings on standard
/// error point at. Kept beside the tables; the compiled base has none of it.
struct Declaration {
  std::uint64_t line = 0;  // the line that declared the statement
  Text writtenName;        // its name as written there, inner spaces kept
};

// Slots are numbered from 1; slot 0 is never used. Every field starts at
// zero, and the tables are in that state before the program runs.
extern Statement statementTable[kMaxStatements + 1];
extern Rule ruleTable[kMaxRules + 1];
extern CompileState compileState;
/// Filled with each statement's slot, and only read for statements named.
extern Declaration declarationTable[kMaxStatements + 1];

/// Zero-fills both tables and sets every counter and flag to its start.
void ResetTables();

/// A numeric statement has an interval with a bound other than 0; <0,0>
/// gives a plain statement.
inline bool IsNumeric(const Statement& s) { return s.lowerBound != 0 || s.upperBound != 0; }

/// True for the characters a name may hold: 0-9, A-Z and a-z.
bool IsNameCharacter(char c);

/// Gives statement `number` its name, which must not be taken yet, and
/// makes the statement findable by it.
void NameStatement(std::uint8_t number, const NameText& name);

/// The number of the statement with exactly this name, or 0. Silent.
std::uint8_t StatementNamed(const NameText& name);

/// Empties the index of names (part of ResetTables).
void ClearNameIndex();

/// Writes the pieces side by side as one console line, and located at the
/// current line on standard error, and sets errorFlag.
void ReportError(std::initializer_list<std::string_view> pieces);

/// Removes spaces and upper-cases the letters in place. At the first byte
/// that is no digit or ASCII letter it reports the name as it stands then
/// and stops; an empty name passes silently.
void NormalizeName(Text& text);

/// The number of the statement named by `text`, or 0 after an error (a bad
/// character, or no such statement, which it reports). Once errorFlag is
/// set it still reports bad characters but never a missing statement.
/// The text is left as it is.
std::uint8_t FindStatement(std::string_view text);

/// After the duplicate-name error: a note located at the declaration of
/// statement `earlier`, with its name as written and the characters that
/// both names share.
void NoteClash(std::uint8_t earlier);

/// After a reference to no statement by `key`: a note located at the
/// declaration of the declared name closest to it, when one lies within
/// two edits (and fewer than the key has characters).
void NoteClosestName(const NameText& key);

/// Told of the names that the line compilers read, each as the view of
/// the line being compiled that they were given (spaces around kept), so
/// that its place in the line is known.
struct NameObserver {
  /// A name FindStatement looked up, and the statement found: 0 when
  /// none was (a bad character, no such statement, or an earlier error).
  void (*lookedUp)(std::string_view text, std::uint8_t found);
  /// The name part of a declaration and its slot; 0 when the name was
  /// refused as already taken.
  void (*declared)(std::string_view text, std::uint8_t number);
};

/// Null in the compiler, which pays one test per name for it; a language
/// server sets it for the time of its compilation.
extern const NameObserver* nameObserver;

/// Like FindStatement, but a '-' negates the reference (whatever stands
/// before it is dropped); the statement found stops being a goal.
StatementRef ResolveReference(std::string_view text);
