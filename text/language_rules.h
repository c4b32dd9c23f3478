// The rules of the language that more than the compiler must know: the
// capacities, the characters of a name and its normal form, where a name
// may stand in a line, how the first line end decides the others, and
// when two names become one by the cut of a name. The compiler, kbc-show
// and kbc-lsp all ask these, so none of them restates a rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// --- The capacities. ---

/// The characters of a line that the compiler reads; the rest of a line
/// is cut off. Every text (a statement's display text, say) holds as many.
inline constexpr std::size_t kLineLength = 255;
/// The characters of a name's normal form that count: the base keeps
/// these, and two names that agree in them are one.
inline constexpr std::size_t kNameLength = 10;
inline constexpr int kMaxStatements = 200;
inline constexpr int kMaxRules = 300;
/// The premises of one rule.
inline constexpr int kMaxPremises = 4;
/// The largest weight range: it is kept in 8 bits.
inline constexpr int kMaxWeightRange = 255;

// --- Names. ---

/// True for the characters a name may hold: 0-9, A-Z and a-z. (A space
/// may stand in a name too; its normal form leaves it out.)
bool IsNameCharacter(char c);

template <std::size_t Capacity>
class FixedText;  // text/fixed_text.h

/// The normal form of a name (of its first kLineLength characters, as a
/// line holds them): spaces dropped, letters upper-cased, not cut to
/// kNameLength. False when the name holds a byte that no name may; the
/// name then stands as it was at that byte: spaces removed, what came
/// before it upper-cased, the rest as written.
bool NormalFormOf(std::string_view text, FixedText<kLineLength>& normal);

/// The part of a name in normal form that the base keeps and looks the
/// name up by: its first kNameLength characters.
constexpr std::string_view NormalNameKey(std::string_view normal) { return normal.substr(0, kNameLength); }

// The key of a name as written, NameKeyOf, and of one word,
// NameKeyOfOneWord: inline in text/name_key.h.

/// The same key by its definition, NormalNameKey of NormalFormOf: what
/// NameKeyOf gives on every text, slower (tests hold the two together).
bool NameKeyOfNormalForm(std::string_view text, FixedText<kNameLength>& key);

/// True for two names in normal form that differ but that the cut to
/// kNameLength makes one statement's name: the trap the hints warn of.
constexpr bool CutMakesOneName(std::string_view normal, std::string_view otherNormal) {
  return normal != otherNormal && NormalNameKey(normal) == NormalNameKey(otherNormal);
}

/// How far apart two names in normal form are: an insertion, a deletion,
/// a change or a swap of two neighbouring characters counts as one edit
/// (the optimal string alignment distance: no character is edited twice).
/// Names of up to kLineLength characters, as a line holds them.
std::size_t NameEditDistance(std::string_view a, std::string_view b);

/// Whether a name `distance` edits away from a declared one, and itself
/// `length` characters long, is near enough that the declared name was
/// likely meant: two edits at most, and never all of a short name changed.
constexpr bool IsNearName(std::size_t distance, std::size_t length) { return distance <= 2 && distance < length; }

/// Whether a name may stand at the end of `before`, a line up to some
/// point: not in a comment (after ';'), a display text (after ":="), an
/// interval (inside '<' '>') or a rule's weight (after "=>" and '(').
bool NameMayStandAfter(std::string_view before);

// --- Line ends. ---

enum class LineEnds : std::uint8_t {
  /// No line end read yet: a line ends at the first CR or LF, and that
  /// one decides.
  Undecided,
  /// LF, CR LF or a lone CR ends a line: no line holds an LF. A source
  /// that starts with LF line ends, and anything typed at a terminal.
  Unix,
  /// A CR ends a line and an LF right after it is skipped; a lone LF is a
  /// character of its line. A source whose first line ends with a CR.
  Cr,
};

/// The line ends of a source whose first line ends with `firstLineEnd`
/// (a CR or an LF).
constexpr LineEnds LineEndsAfter(char firstLineEnd) {
  return firstLineEnd == '\r' ? LineEnds::Cr : LineEnds::Unix;
}

/// The line ends of the source `text`, as its first CR or LF decides
/// them: Undecided when it has neither.
LineEnds LineEndsOf(std::string_view text);
