// The scans of text/line_scan.h with AVX2: 32 bytes a compare. Every
// function here is compiled for AVX2 by its own attribute, and runs only
// where ChosenScanPath found it.
#include "text/line_scan_x86.h"

#if defined(KBC_SCAN_X86)

#include <immintrin.h>

#include <cstdint>

#include "text/line_scan_kernel.h"

// With POPCNT and BMI (an AND with a complement in one instruction), which
// ChosenScanPath asks for beside AVX2.
#define KBC_AVX2 __attribute__((target("avx2,popcnt,bmi")))

namespace {

// Bit i set where byte i of the 64 compared is: `low` holds the compares
// of the first 32, `high` of the others.
KBC_AVX2 inline std::uint64_t BitsOf(__m256i low, __m256i high) {
  auto lowMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
  auto highMask = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
  return std::uint64_t{lowMask} | std::uint64_t{highMask} << 32;
}

KBC_AVX2 inline __m256i Load(const char* at) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(at)); }

// Bit i set where byte i of the 32 in `v` is a CR, an LF or a Ctrl-Z.
KBC_AVX2 inline std::uint32_t LineEndOrCtrlZBits(__m256i v) {
  __m256i hits = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')),
                                                 _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))),
                                 _mm256_cmpeq_epi8(v, _mm256_set1_epi8(26)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

struct Avx2Masker {
  // The ';' are joined to the others in the scalar masks, as with SSE2:
  // three ORs of 64 bits instead of six of 32 bytes (this is most of
  // the settling's work, a block at a time).
  KBC_AVX2 static line_scan_kernel::BlockMasks Make(const char* block) {
    __m256i low = Load(block);
    __m256i high = Load(block + 32);
    std::uint64_t crs = BitsOf(_mm256_cmpeq_epi8(low, _mm256_set1_epi8('\r')),
                               _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\r')));
    std::uint64_t lfs = BitsOf(_mm256_cmpeq_epi8(low, _mm256_set1_epi8('\n')),
                               _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\n')));
    std::uint64_t spaces = BitsOf(_mm256_cmpeq_epi8(low, _mm256_set1_epi8(' ')),
                                  _mm256_cmpeq_epi8(high, _mm256_set1_epi8(' ')));
    std::uint64_t semicolons = BitsOf(_mm256_cmpeq_epi8(low, _mm256_set1_epi8(';')),
                                      _mm256_cmpeq_epi8(high, _mm256_set1_epi8(';')));
    return {crs, lfs, spaces, crs | lfs | spaces | semicolons};
  }
  // As with SSE2: any byte below 14.
  KBC_AVX2 static bool MayHoldLineEnd(const char* block) {
    __m256i smallest = _mm256_min_epu8(Load(block), Load(block + 32));
    __m256i small = _mm256_cmpeq_epi8(_mm256_min_epu8(smallest, _mm256_set1_epi8(13)), smallest);
    return _mm256_testz_si256(small, small) == 0;
  }
  KBC_AVX2 static std::uint64_t Count(std::uint64_t bits) {
    return static_cast<std::uint64_t>(__builtin_popcountll(bits));
  }
};

}  // namespace

KBC_AVX2 SettledLines SettleBlankLinesAvx2(const char* buffer, std::size_t position, std::size_t filled,
                                           LineEnds lineEnds) {
  return line_scan_kernel::SettleWith<Avx2Masker>(buffer, position, filled, lineEnds);
}

namespace {

// As FirstOfTheThreeSse2.
KBC_AVX2 __attribute__((noinline)) std::size_t FirstOfTheThreeAvx2(const char* step) {
  for (std::size_t i = 0; i < kLineEndSearchStep; i += 64) {
    std::uint64_t bits =
        LineEndOrCtrlZBits(Load(step + i)) | std::uint64_t{LineEndOrCtrlZBits(Load(step + i + 32))} << 32;
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  return kLineEndSearchStep;
}

}  // namespace

// As the SSE2 version: the smallest of 256 bytes, taken in two chains
// straight from memory, tells whether any lies below 27, and only then
// are the three compared for. (No vector lives in an array: a compiler
// for Windows may not align the stack to 32 bytes for one.)
KBC_AVX2 std::size_t FirstLineEndOrCtrlZAvx2(const char* bytes, std::size_t size) {
  const __m256i highestSmall = _mm256_set1_epi8(26);
  for (std::size_t at = 0; at < size; at += kLineEndSearchStep) {
    const char* step = bytes + at;
    __m256i even = Load(step);
    __m256i odd = Load(step + 32);
    for (std::size_t i = 64; i < kLineEndSearchStep; i += 64) {
      even = _mm256_min_epu8(even, Load(step + i));
      odd = _mm256_min_epu8(odd, Load(step + i + 32));
    }
    __m256i smallest = _mm256_min_epu8(even, odd);
    __m256i small = _mm256_cmpeq_epi8(_mm256_min_epu8(smallest, highestSmall), smallest);
    if (_mm256_testz_si256(small, small)) continue;
    std::size_t found = at + FirstOfTheThreeAvx2(step);
    if (found == at + kLineEndSearchStep) continue;  // only tabs or other control bytes
    return found < size ? found : size;  // past `size` lie bytes of an earlier read
  }
  return size;
}

#endif
