// The notes for the two commonest mistakes with names, each pointing at
// the declaration the user most likely has in mind.
#pragma once

#include <cstdint>

#include "base/compile_state.h"
#include "base/knowledge_base.h"

/// After the duplicate-name error: a note at the declaration of statement
/// `earlier`, with its name as written and the characters that both names
/// share (the key of text/language_rules.h).
void NoteClash(const KnowledgeBase& base, CompileState& state, std::uint8_t earlier);

/// After a reference to no statement by `key`: a note at the declaration
/// of the declared name closest to it, when one lies within two edits (and
/// fewer than the key has characters).
void NoteClosestName(const KnowledgeBase& base, CompileState& state, const NameText& key);
