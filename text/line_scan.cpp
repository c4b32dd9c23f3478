/*
 * Chooses how a buffer is scanned and sends two searches down that path: the first line end or
 * Ctrl-Z, and the run of blank lines at a position. The reader stores the choice once per input
 * and passes it to both. Paths that are not built settle no lines, which leaves them to the
 * reader's own loop.
 */
#include "text/line_scan.h"

#include <cstring>

#include "system/processor.h"
#include "text/line_scan_kernel.h"
#include "text/line_scan_x86.h"

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

ScanPath FastestPath() {
#if defined(KBC_SCAN_X86)
  return ScanPathRuns(ScanPath::Avx2) ? ScanPath::Avx2 : ScanPath::Sse2;
#else
  return ScanPath::Scalar;
#endif
}

// Block masks without vector instructions, in the shape SettleWith takes: bit i stands for
// block[i]. A block that starts with a space, ';' and LF sets bit 0 of spaces, bit 2 of lfs and
// bits 0 to 2 of blankStarts.
struct ScalarMasker {
  static line_scan_kernel::BlockMasks Make(const char* block) {
    line_scan_kernel::BlockMasks bits;
    for (std::size_t i = 0; i < 64; ++i) {
      bits.crs |= std::uint64_t{block[i] == kCr} << i;
      bits.lfs |= std::uint64_t{block[i] == kLf} << i;
      bits.spaces |= std::uint64_t{block[i] == ' '} << i;
      bits.blankStarts |= std::uint64_t{block[i] == ' ' || block[i] == ';' || block[i] == kCr || block[i] == kLf} << i;
    }
    return bits;
  }
  static bool MayHoldLineEnd(const char* block) {
    for (std::size_t i = 0; i < 64; ++i) {
      if (block[i] == kCr || block[i] == kLf) return true;
    }
    return false;
  }
  static std::uint64_t Count(std::uint64_t bits) { return line_scan_kernel::CountBits(bits); }
};

// Each search stops where the one before found its byte.
std::size_t FirstLineEndOrCtrlZScalar(const char* bytes, std::size_t size) {
  std::size_t first = size;
  // For "ab", LF, CR the CR search gives 3, the LF search within those 3 bytes gives 2, and Ctrl-Z
  // is sought in 2 bytes only. With none found the result stays `size`, which callers must test
  // before indexing.
  for (char byte : {kCr, kLf, kCtrlZ}) {
    const void* found = std::memchr(bytes, byte, first);
    if (found != nullptr) first = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
  }
  return first;
}

}  // namespace

bool ScanPathRuns(ScanPath path) {
  switch (path) {
    case ScanPath::Reference:
    case ScanPath::Scalar:
      return true;
#if defined(KBC_SCAN_X86)
    case ScanPath::Sse2:
      return true;
    case ScanPath::Avx2:
      return ProcessorRunsAvx2();
#else
    case ScanPath::Sse2:
    case ScanPath::Avx2:
      return false;
#endif
  }
  return false;
}

ScanPath ChosenScanPath() {
#if defined(KBC_FORCED_SCAN_PATH)
  // A benchmark's build: the path named, where the processor runs it.
  if (ScanPathRuns(ScanPath::KBC_FORCED_SCAN_PATH)) return ScanPath::KBC_FORCED_SCAN_PATH;
#endif
  return FastestPath();
}

std::size_t FirstLineEndOrCtrlZ(ScanPath path, const char* bytes, std::size_t size) {
#if defined(KBC_SCAN_X86)
  if (path == ScanPath::Avx2) return FirstLineEndOrCtrlZAvx2(bytes, size);
  if (path == ScanPath::Sse2) return FirstLineEndOrCtrlZSse2(bytes, size);
#endif
  (void)path;
  // Any path without vector code of its own ends here, Reference included.
  return FirstLineEndOrCtrlZScalar(bytes, size);
}

SettledLines SettleBlankLines(ScanPath path, const char* buffer, std::size_t position, std::size_t filled,
                              LineEnds lineEnds) {
  if (position >= filled) return {position, 0, 0};
  switch (path) {
    case ScanPath::Reference:
      // Position unchanged and zero counts: SkipBlank then walks every line itself, which makes
      // this path the one to compare the masks against.
      return {position, 0, 0};
    case ScanPath::Scalar:
      return line_scan_kernel::SettleWith<ScalarMasker>(buffer, position, filled, lineEnds);
#if defined(KBC_SCAN_X86)
    case ScanPath::Sse2:
      return SettleBlankLinesSse2(buffer, position, filled, lineEnds);
    case ScanPath::Avx2:
      return SettleBlankLinesAvx2(buffer, position, filled, lineEnds);
#else
    case ScanPath::Sse2:
    case ScanPath::Avx2:
      break;
#endif
  }
  return {position, 0, 0};
}
