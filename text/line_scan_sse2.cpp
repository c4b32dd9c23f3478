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
  static bool HasLineEnd(const char* block) {
    __m128i ends = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
      __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
      ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    }
    return _mm_movemask_epi8(ends) != 0;
  }
  static std::uint64_t Count(std::uint64_t bits) { return line_scan_kernel::CountBits(bits); }
};

}  // namespace

SettledLines SettleBlankLinesSse2(const char* buffer, std::size_t position, std::size_t filled, LineEnds lineEnds) {
  return line_scan_kernel::SettleWith<Sse2Masker>(buffer, position, filled, lineEnds);
}

// 128 bytes a step: the smallest of their bytes tells whether any lies
// below 27 (the three bytes sought, and tabs and the other control
// bytes); only then are the three compared for.
std::size_t FirstLineEndOrCtrlZSse2(const char* bytes, std::size_t size) {
  const __m128i above = _mm_set1_epi8(27);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ctrlZ = _mm_set1_epi8(26);
  for (std::size_t at = 0; at < size; at += 128) {
    __m128i v[8];
    v[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + at));
    __m128i smallest = v[0];
    for (int i = 1; i < 8; ++i) {
      v[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + at + 16 * i));
      smallest = _mm_min_epu8(smallest, v[i]);
    }
    __m128i below = _mm_subs_epu8(above, smallest);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(below, _mm_setzero_si128())) == 0xFFFF) continue;
    for (int i = 0; i < 8; ++i) {
      __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[i], cr), _mm_cmpeq_epi8(v[i], lf)),
                                  _mm_cmpeq_epi8(v[i], ctrlZ));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask == 0) continue;
      std::size_t found = at + 16 * static_cast<std::size_t>(i) + static_cast<std::size_t>(__builtin_ctz(mask));
      return found < size ? found : size;  // past `size` lie bytes of an earlier read
    }
  }
  return size;
}

#endif
