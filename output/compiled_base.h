// The compiled base: the bytes of a knowledge base in the file format the
// consultation program reads.
#pragma once

#include "base/knowledge_base.h"
#include "base/largest_base.h"
#include "text/line_buffer.h"

/// Puts the whole compiled base of `base` into `out`, whose storage holds
/// kLargestBase bytes at least. Writes nothing else anywhere.
void FormatCompiledBase(const KnowledgeBase& base, LineBuffer& out);
