// The lookups that turn a name in the source into a statement number,
// reporting what they cannot find.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/compile_state.h"
#include "base/knowledge_base.h"

/// Removes spaces and upper-cases the letters in place. At the first byte
/// that is no digit or ASCII letter it reports the name as it stands then
/// and stops; an empty name passes silently.
void NormalizeName(CompileState& state, Text& text);

/// The number of the statement named by `text`, or 0 after an error (a bad
/// character, or no such statement, which it reports). Once errorFlag is
/// set it still reports bad characters but never a missing statement.
/// The text is left as it is; the observer learns it as a name of `role`.
std::uint8_t FindStatement(const KnowledgeBase& base, CompileState& state, std::string_view text, NameRole role);

/// Like FindStatement, but a '-' negates the reference (whatever stands
/// before it is dropped); the statement found stops being a goal.
StatementRef ResolveReference(KnowledgeBase& base, CompileState& state, std::string_view text, NameRole role);
