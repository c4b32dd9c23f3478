// How large a compiled base can be: what the writer makes it in and what
// a reader of compiled bases takes as the most it may be given.
#pragma once

#include <cstddef>

#include "base/knowledge_base.h"
#include "text/fixed_text.h"

namespace base_size {
// " -32768 ": the longest number, a 16-bit one between its two spaces.
inline constexpr std::size_t kLongestNumber = 8;
inline constexpr std::size_t kLineEnd = 2;
inline constexpr std::size_t kHeader = 5 * kLineEnd + 4 * (kLongestNumber + kLineEnd) + 1 + kLineEnd;
inline constexpr std::size_t kTexts = kMaxStatements * (Text::kCapacity + kLineEnd);
inline constexpr std::size_t kRules = kMaxRules * ((1 + kMaxPremises + 3) * kLongestNumber + 3 * kLineEnd);
inline constexpr std::size_t kNumbers = kMaxStatements * (5 * kLongestNumber + kLineEnd);
inline constexpr std::size_t kGoals = (kMaxStatements + 1) * (kLongestNumber + kLineEnd);
}  // namespace base_size

/// The most bytes a compiled base can take: every table full, every text
/// and every number at its longest.
inline constexpr std::size_t kLargestBase = base_size::kHeader + base_size::kTexts + base_size::kRules +
                                            base_size::kNumbers + base_size::kGoals;

/// The most pieces a compiled base is written in, where its texts are
/// written from the statements that hold them: the bytes before the
/// texts, each text and its line end, the bytes after them.
inline constexpr std::size_t kCompiledBasePieces = 1 + 2 * kMaxStatements + 1;
