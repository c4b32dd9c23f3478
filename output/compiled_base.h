// The compiled base: the bytes of a knowledge base in the file format the
// consultation program reads.
#pragma once

#include "base/knowledge_base.h"
#include "base/largest_base.h"
#include "text/line_buffer.h"

/// Puts the whole compiled base of `base` into `out`, every piece through
/// the buffer's checks: all of it where the storage holds kLargestBase
/// bytes, else as much as fits. Writes nothing else anywhere, but may
/// write a few bytes past the base's end that its length leaves out. The
/// plain way, and FormatCompiledBaseInPieces's reference.
void FormatCompiledBase(const KnowledgeBase& base, LineBuffer& out);

/// The same bytes as pieces to be written one after another, and how many
/// of `pieces` they fill: the statements' texts as `base` holds them, each
/// followed by its line end, and the bytes before and after the texts put
/// into `out` straight, nothing checked, where its storage holds those of
/// the largest base (else the whole base through the checks, one piece).
/// The texts are never copied, so a base of long texts is made in a
/// quarter of the memory. The pieces point into `base` and `out`, and hold
/// while both do.
std::size_t FormatCompiledBaseInPieces(const KnowledgeBase& base, LineBuffer& out,
                                       std::string_view (&pieces)[kCompiledBasePieces]);
