// Reads a compiled base back into the tables of the compiler, the inverse
// of writing it, and checks as it goes that it is a base kbc could have
// written. The checks, in the order the base is read:
//   - the header: five empty lines, the weight range (0 to 255), "S";
//   - the counts: statements 0 to 200, rules 0 to 300, goals 0 to the
//     statements;
//   - each statement's text: a line of its own, no ';' (kbc ends a line's
//     code there), no CR and no Ctrl-Z (kbc ends a line, and the source,
//     at them), short enough for a source line;
//   - each rule: its context 0 or a statement reference; its premises
//     statement references filled from the first slot, at least one; its
//     conclusion a statement; its weight within the weight range; its next
//     rule the next one, in order, with the same conclusion;
//   - each statement's numbers: its first rule and its count of rules
//     those of the rules that conclude it; its group positive only for a
//     plain statement and negative only for a numeric one; its text short
//     enough for its declaration with its interval;
//   - the names: one for each statement that its declaration leaves room
//     for, each different in its first 10 characters (a text that fits
//     only alone is its own name, and one-character names are only 36),
//     and every group's members listed in one line;
//   - the goals: exactly the statements that no rule uses as a premise or
//     context, in order;
//   - the end line " 0 ", and nothing after it.
// Every number stands between two spaces of its own, written as kbc writes
// it, and every line ends with CR LF. A problem's line is counted as an
// editor counts it: an LF inside a text ends a line there too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/knowledge_base.h"

/// The first line of a base that is not what kbc writes, and what was
/// expected there.
struct BaseProblem {
  std::uint64_t line = 0;
  std::string expected;
};

/// Fills `base` from `bytes`, the statements' names left empty. False at
/// the first failed check, which `problem` describes; `base` is then
/// partly filled and meaningless.
bool ReadCompiledBase(std::string_view bytes, KnowledgeBase& base, BaseProblem& problem);

/// Whether `bytes` start as a compiled base does, and are read as one:
/// kbc starts every base with five empty lines, where a source has its
/// code or comments; so five empty lines, whatever ends them (CR LF, LF or
/// CR, so that a base whose line ends were changed still gets the base's
/// message), or nothing but empty lines (a base cut short, or nothing at
/// all). Anything else is taken for a source.
bool StartsAsBase(std::string_view bytes);
