// The reader's scans of its buffer, many bytes at a time: the lines that
// are blank or comments settled from bit masks of a block's bytes, and
// the first byte that ends a line or the source found in one pass.
//
// Each scan has a plain version that runs anywhere and, on x86-64, one
// with SSE2 (every x86-64 has it) and one with AVX2, chosen once a run
// by what the processor supports (ChosenScanPath). The reader's own
// line-by-line walk (text/line_reader.cpp) is the reference they are
// tested against: tests/unit/line_scan_test.cpp and fuzz/line_scan_fuzz.cpp
// check that every path gives the same lines, line numbers and notes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/language_rules.h"

enum class ScanPath : std::uint8_t {
  /// Only the reader's line-by-line walk and a search for each byte.
  Reference,
  /// The block masks made a byte at a time.
  Scalar,
  Sse2,
  Avx2,
};

/// The fastest path this processor runs, found once a run. A build made
/// with KBC_SCAN_PATH set (a benchmark's) always takes the path named.
ScanPath ChosenScanPath();

/// Whether this processor can run `path`.
bool ScanPathRuns(ScanPath path);

/// How many bytes FirstLineEndOrCtrlZ looks at in one step.
constexpr std::size_t kLineEndSearchStep = 256;

/// The offset of the first CR, LF or Ctrl-Z among the `size` bytes at
/// `bytes`, or `size` when they hold none. `bytes` is aligned to 64, and
/// the bytes up to the next multiple of kLineEndSearchStep past `size` may
/// be read (they lie in the reader's buffer, whose size is a multiple of
/// it).
std::size_t FirstLineEndOrCtrlZ(ScanPath path, const char* bytes, std::size_t size);

/// What SettleBlankLines settled: the lines skipped, the offset of the
/// line after them, and how many of them ended at a lone CR (no line end
/// to an editor).
struct SettledLines {
  std::size_t position = 0;
  std::uint64_t lines = 0;
  std::uint64_t loneCrs = 0;
};

/// Settles from `position` on, in the buffer at `buffer` (aligned to 64)
/// filled to `filled`, the lines that are blank or comments and end inside
/// it, as the reader's walk skips them under `lineEnds` (Unix or Cr); it
/// stops at the start of the first line that is not blank, has no line
/// end in the buffer, ends at the buffer's last byte with a CR (whose LF
/// may come in the next read) or, with CR line ends, holds an LF. The
/// reader's walk then takes over from there, so that any byte it treats
/// in its own way is left to it.
SettledLines SettleBlankLines(ScanPath path, const char* buffer, std::size_t position, std::size_t filled,
                              LineEnds lineEnds);
