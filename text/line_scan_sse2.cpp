// The scans of text/line_scan.h with SSE2: 16 bytes a compare.
#include "text/line_scan_x86.h"

#if defined(KBC_SCAN_X86)

#include <emmintrin.h>

#include <cstdint>

#include "text/line_scan_kernel.h"

namespace {

// Bit i set where byte i of the 64 compared is: `quarters` holds the
// compares of each 16 in turn.
inline std::uint64_t BitsOf(const __m128i (&quarters)[4]) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(quarters[i]))} << (16 * i);
  }
  return bits;
}

struct Sse2Masker {
  // The ';' are joined to the others in the scalar masks: with SSE2 that
  // costs fewer instructions than joining the compares.
  static line_scan_kernel::BlockMasks Make(const char* block) {
    __m128i crs[4];
    __m128i lfs[4];
    __m128i spaces[4];
    __m128i semicolons[4];
    for (int i = 0; i < 4; ++i) {
      __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
      crs[i] = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
      lfs[i] = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
      spaces[i] = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
      semicolons[i] = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';'));
    }
    line_scan_kernel::BlockMasks masks{BitsOf(crs), BitsOf(lfs), BitsOf(spaces), 0};
    masks.blankStarts = masks.crs | masks.lfs | masks.spaces | BitsOf(semicolons);
    return masks;
  }
  // Any byte below 14 (a CR, an LF, a tab or another control byte): the
  // smallest of the 64 is enough to tell.
  static bool MayHoldLineEnd(const char* block) {
    const auto* v = reinterpret_cast<const __m128i*>(block);
    __m128i smallest = _mm_min_epu8(_mm_min_epu8(_mm_load_si128(v), _mm_load_si128(v + 1)),
                                    _mm_min_epu8(_mm_load_si128(v + 2), _mm_load_si128(v + 3)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(smallest, _mm_set1_epi8(13)), smallest)) != 0;
  }
  static std::uint64_t Count(std::uint64_t bits) { return line_scan_kernel::CountBits(bits); }
};

}  // namespace

SettledLines SettleBlankLinesSse2(const char* buffer, std::size_t position, std::size_t filled, LineEnds lineEnds) {
  return line_scan_kernel::SettleWith<Sse2Masker>(buffer, position, filled, lineEnds);
}

namespace {

// The offset of the first CR, LF or Ctrl-Z among the kLineEndSearchStep
// bytes at `step`, or kLineEndSearchStep. Never inlined: the compares
// load the bytes again, so that the search for the smallest below needs
// no register to keep them in.
__attribute__((noinline)) std::size_t FirstOfTheThreeSse2(const char* step) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ctrlZ = _mm_set1_epi8(26);
  for (std::size_t i = 0; i < kLineEndSearchStep; i += 16) {
    __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(step + i));
    __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)), _mm_cmpeq_epi8(bytes, ctrlZ));
    if (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
  return kLineEndSearchStep;
}

}  // namespace

// A step of 256 bytes: the smallest of their bytes tells whether any lies
// below 27 (the three bytes sought, and tabs and the other control
// bytes); only then are the three compared for. The smallest is taken in
// two chains straight from memory, an instruction for 16 bytes.
std::size_t FirstLineEndOrCtrlZSse2(const char* bytes, std::size_t size) {
  const __m128i highestSmall = _mm_set1_epi8(26);
  for (std::size_t at = 0; at < size; at += kLineEndSearchStep) {
    const auto* v = reinterpret_cast<const __m128i*>(bytes + at);
    __m128i even = _mm_load_si128(v);
    __m128i odd = _mm_load_si128(v + 1);
    for (std::size_t i = 2; i < kLineEndSearchStep / 16; i += 2) {
      even = _mm_min_epu8(even, _mm_load_si128(v + i));
      odd = _mm_min_epu8(odd, _mm_load_si128(v + i + 1));
    }
    __m128i smallest = _mm_min_epu8(even, odd);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(smallest, highestSmall), smallest)) == 0) continue;
    std::size_t found = at + FirstOfTheThreeSse2(bytes + at);
    if (found == at + kLineEndSearchStep) continue;  // only tabs or other control bytes
    return found < size ? found : size;  // past `size` lie bytes of an earlier read
  }
  return size;
}

#endif
