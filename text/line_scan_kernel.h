// The settling of blank and comment lines by bit masks, shared by every
// path of text/line_scan.h: each path's file instantiates it with its own
// way of making a block's masks (a `Masker`: `static BlockMasks
// Make(const char* block)`; `static bool MayHoldLineEnd(const char*
// block)`, true for every block that holds a CR or an LF, and perhaps for
// others; and `static std::uint64_t Count(std::uint64_t bits)`, a popcount),
// declared in that file's unnamed namespace, and inlines it into a
// function compiled for its instructions. So every instantiation is the
// file's own, and nothing of one path's instructions can reach another
// path through a shared inline function: the functions here that are no
// templates are static, and only builtins are called.
//
// note [settling blank lines by masks]
// Every bit below stands for one byte of a block of 64. A line ends at
// its terminator: a CR with no LF after it or an LF (with CR line ends,
// only the LF of a CR LF), and the next line starts after it. Adding the
// line starts to the mask of spaces carries each start along its run of
// spaces to the line's first other byte; the line is blank or a comment
// exactly when that byte is a ';', a CR or an LF, which is what the
// reader's walk decides by the same bytes (IsBlankLine in
// text/line_reader.cpp). The first byte that stops the settling (a line's
// first byte of code; with CR line ends, an LF of no CR LF; a CR as the
// buffer's last byte; the first byte past the buffer's end) stops it at
// the start of its line, and the terminators and lone CRs before it are
// the lines settled. A Ctrl-Z, which can only be the buffer's last byte,
// is code to the masks or lies in a line with no end in the buffer: both
// stop the settling before its line. A line's length does not matter: its
// first byte other than a space decides it, for the walk as here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/line_scan.h"

#define KBC_SCAN_INLINE __attribute__((always_inline)) inline

namespace line_scan_kernel {

/// The bytes of 64 in a row that the line rules ask about: bit i stands
/// for byte i.
struct BlockMasks {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
  std::uint64_t spaces = 0;
  /// A space, a ';', a CR or an LF: what a blank or comment line may
  /// start with.
  std::uint64_t blankStarts = 0;
};

constexpr std::size_t kBlock = 64;
constexpr char kCr = 13;
constexpr char kLf = 10;

// The start of the line that holds the byte at `at` (at or after
// `position`, a line's start): after the nearest CR or LF before it. No
// LF of no CR LF can stand there with CR line ends, as it stops the
// settling where it stands.
static KBC_SCAN_INLINE std::size_t StartOfLineAt(const char* buffer, std::size_t position, std::size_t at) {
  while (at > position && buffer[at - 1] != kCr && buffer[at - 1] != kLf) --at;
  return at;
}

// What the blocks settled so far hand to the next one.
struct Carry {
  /// A CR or an LF as the last byte (a line may start at the next one).
  std::uint64_t lineEnd = 0;
  /// A run of spaces at a line's start that goes on.
  std::uint64_t spaces = 0;
  /// A CR as the last byte: an LF next is that CR's.
  std::uint64_t cr = 0;
  /// The lines settled, and how many of them ended at a lone CR.
  std::uint64_t lines = 0;
  std::uint64_t loneCrs = 0;
  /// The line that goes on is a comment: no run of spaces at its start
  /// goes on, so its first other byte lay in a block settled, and was its
  /// ';'. The next blocks without a CR or an LF are all of it, and need
  /// no masks.
  bool inLongLine = false;
};

// One block at `base`: true when the settling stops in it, at `stop`.
// Only the buffer's last block (kLast) holds its end.
template <class Masker, bool kCrLineEnds, bool kLast>
KBC_SCAN_INLINE bool SettleBlock(const BlockMasks& m, const char* buffer, std::size_t base, std::size_t filled,
                                 Carry& carry, std::size_t& stop) {
  std::uint64_t afterCr = m.crs << 1 | carry.cr;
  std::uint64_t lfsOfCrs = m.lfs & afterCr;
  // A line starts after every CR and LF, but for the LF of a CR LF.
  std::uint64_t lineStarts = ((m.crs | m.lfs) << 1 | carry.lineEnd) & ~lfsOfCrs;
  // With CR line ends a lone LF is a character, and stops the settling
  // before its line: the start it seems to make above lies past the stop.
  std::uint64_t loneLfs = kCrLineEnds ? m.lfs & ~afterCr : 0;
  // A run of spaces that goes on is carried in as a start would be (its
  // first byte has no start of its own).
  std::uint64_t firstBytes = 0;
  std::uint64_t carried = __builtin_add_overflow(m.spaces, lineStarts | carry.spaces, &firstBytes);
  std::uint64_t stops = (firstBytes & ~m.blankStarts) | loneLfs;
  if (kLast) {
    std::size_t inBuffer = filled - base;
    if (inBuffer < kBlock) stops |= ~std::uint64_t{0} << inBuffer;
    if (buffer[filled - 1] == kCr) stops |= std::uint64_t{1} << (inBuffer - 1);
  }
  // Every line ends at a CR with CR line ends (an LF alone stops), else
  // at an LF or a lone CR. Lone CRs are few: they are counted apart, each
  // by the byte after it (the CR at the end of the block before as bit 0).
  std::uint64_t lineEnds = kCrLineEnds ? m.crs : m.lfs;
  std::uint64_t afterLoneCrs = afterCr & ~m.lfs;
  if (stops != 0) {
    int at = __builtin_ctzll(stops);
    std::uint64_t before = (std::uint64_t{1} << at) - 1;
    carry.lines += Masker::Count(lineEnds & before);
    if (std::uint64_t upToStop = afterLoneCrs & (before | std::uint64_t{1} << at); upToStop != 0) {
      std::uint64_t count = Masker::Count(upToStop);
      carry.loneCrs += count;
      if (!kCrLineEnds) carry.lines += count;
    }
    stop = base + static_cast<std::size_t>(at);
    return true;
  }
  carry.lines += Masker::Count(lineEnds);
  if (afterLoneCrs != 0) {
    std::uint64_t count = Masker::Count(afterLoneCrs);
    carry.loneCrs += count;
    if (!kCrLineEnds) carry.lines += count;
  }
  carry.lineEnd = (m.crs | (kCrLineEnds ? lfsOfCrs : m.lfs)) >> 63;
  carry.spaces = carried;
  carry.cr = m.crs >> 63;
  carry.inLongLine = (carry.lineEnd | carry.spaces) == 0;
  return false;
}

template <class Masker, bool kCrLineEnds>
KBC_SCAN_INLINE SettledLines Settle(const char* buffer, std::size_t position, std::size_t filled) {
  std::size_t base = position & ~(kBlock - 1);
  // The first block's bytes before `position` belong to lines read: its
  // masks lose their line ends, and the position comes in as a line's
  // start. (Its spaces there start no line and carry nothing.)
  std::uint64_t region = ~std::uint64_t{0} << (position - base);
  BlockMasks m = Masker::Make(buffer + base);
  m.crs &= region;
  m.lfs &= region;
  Carry carry;
  carry.lineEnd = std::uint64_t{1} << (position - base);
  std::size_t stop = filled;
  bool stopped = false;
  // Every block but the last is whole in the buffer.
  std::size_t lastBase = (filled - 1) & ~(kBlock - 1);
  if (base < lastBase) {
    stopped = SettleBlock<Masker, kCrLineEnds, false>(m, buffer, base, filled, carry, stop);
    for (base += kBlock; !stopped && base < lastBase; base += kBlock) {
      // A long comment is passed over a block at a time by one test of
      // its bytes: it settles nothing and carries nothing (no CR, no LF,
      // no spaces at a line's start). A block the test cannot pass over
      // is settled as any other.
      if (carry.inLongLine && !Masker::MayHoldLineEnd(buffer + base)) continue;
      stopped = SettleBlock<Masker, kCrLineEnds, false>(Masker::Make(buffer + base), buffer, base, filled, carry, stop);
    }
    if (!stopped) m = Masker::Make(buffer + base);
  }
  if (!stopped && !SettleBlock<Masker, kCrLineEnds, true>(m, buffer, base, filled, carry, stop)) {
    // The buffer ends at a block's end. Its last byte ended a line (an
    // LF: a CR there stops), and the next line starts at the end; or its
    // last line goes on in the next read.
    if (carry.lineEnd != 0) return {filled, carry.lines, carry.loneCrs};
    stop = filled;
  }
  return {StartOfLineAt(buffer, position, stop), carry.lines, carry.loneCrs};
}

template <class Masker>
KBC_SCAN_INLINE SettledLines SettleWith(const char* buffer, std::size_t position, std::size_t filled,
                                        LineEnds lineEnds) {
  if (lineEnds == LineEnds::Cr) return Settle<Masker, true>(buffer, position, filled);
  return Settle<Masker, false>(buffer, position, filled);
}

/// A popcount for the paths whose processors may lack the instruction.
static KBC_SCAN_INLINE std::uint64_t CountBits(std::uint64_t bits) {
  bits = bits - ((bits >> 1) & 0x5555555555555555u);
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return (bits * 0x0101010101010101u) >> 56;
}

}  // namespace line_scan_kernel
