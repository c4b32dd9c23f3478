// The closing checks after a clean compile, and the compiled base file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/tables.h"
#include "output/base_file.h"
#include "text/fixed_text.h"
#include "text/line_buffer.h"

/// The compiled base's name for a source name: cut before the first '.'
/// of its file name (after its last '/'), plus ".bz", before the file
/// system's cut.
std::string FullOutputName(std::string_view sourceName);

/// That name as handed to the file system (cut to 79 characters).
std::string OutputNameFor(std::string_view sourceName);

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

/// Puts the whole compiled base into `base`, writing the console warning
/// about each goal that no rule mentions right after that goal's line.
void FormatCompiledBase(LineBuffer& base);

/// Counts the goals, warns, and writes the compiled base named after
/// compileState.sourceName, made in `storage` (kLargestBase bytes at
/// least). Returns the exit status: 0, or 5 when the output would replace
/// the source. File failures end the run.
int WriteCompiledBase(const FileIdentity& source, std::span<char> storage);
