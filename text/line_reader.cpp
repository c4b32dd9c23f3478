#include "text/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/text_helpers.h"

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

// A source in memory is copied into the buffer a buffer's length at a
// time, as reads would fill it, so that every rule below holds for it too.
std::size_t TakeFromMemory(LineReader& reader) {
  std::size_t taken = std::min(reader.memoryLeft, LineReader::kBufferSize);
  if (taken > 0) std::memcpy(reader.buffer, reader.memory, taken);
  reader.memory += taken;
  reader.memoryLeft -= taken;
  return taken;
}

// The scan reads whole steps, past the bytes read but never past the
// buffer.
static_assert(LineReader::kBufferSize % kLineEndSearchStep == 0);

// Cuts the buffer right after its first Ctrl-Z. The scan that looks for
// it also finds the first CR or LF before it, so that a buffer of one
// line is looked at once (a buffer of many lines is looked at once for
// the Ctrl-Z and line by line for the rest).
void CutAtCtrlZ(LineReader& reader) {
  std::size_t searched = 0;
  if (reader.scanPath != ScanPath::Reference) {
    std::size_t first = FirstLineEndOrCtrlZ(reader.scanPath, reader.buffer, reader.filled);
    char byte = first < reader.filled ? reader.buffer[first] : kCtrlZ;
    if (byte == kCtrlZ) {
      // Neither a CR nor an LF before the end or the Ctrl-Z.
      if (first < reader.filled) reader.filled = first + 1;
      reader.nextLf = reader.nextCr = reader.filled;
      return;
    }
    (byte == kLf ? reader.nextLf : reader.nextCr) = first;
    searched = first + 1;
  }
  const void* ctrlZ = std::memchr(reader.buffer + searched, kCtrlZ, reader.filled - searched);
  if (ctrlZ != nullptr) {
    reader.filled = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - reader.buffer) + 1;
  }
}

// Makes at least one byte available unless the input has ended.
//
// Nothing after a Ctrl-Z is ever read (the Ctrl-Z itself is never
// consumed), so the buffer is cut right after the first one. A Ctrl-Z can
// then only be the buffer's last byte, and the line scan tests that one
// byte instead of searching every line for it.
bool Refill(LineReader& reader) {
  if (reader.position < reader.filled) return true;
  if (reader.physicalEnd) return false;
  reader.delivered += reader.filled;
  reader.position = 0;
  reader.nextLf = reader.nextCr = LineReader::kUnknown;
  reader.filled = reader.memory != nullptr ? TakeFromMemory(reader)
                                           : ReadSome(reader.readOperation, reader.fd, reader.buffer,
                                                      LineReader::kBufferSize);
  if (reader.filled == 0) reader.physicalEnd = true;
  CutAtCtrlZ(reader);
  return reader.filled > 0;
}

void SkipPendingLf(LineReader& reader) {
  if (!reader.skipLf) return;
  if (!Refill(reader)) return;  // at the end there is nothing left to skip
  reader.skipLf = false;
  if (reader.buffer[reader.position] == kLf) {
    ++reader.position;
  } else if (!reader.skipLfOfAnswer) {
    --reader.editorLineShift;  // a lone CR: no line end to an editor
  }
  reader.skipLfOfAnswer = false;
}

// The offset in the buffer of the next `byte` at or after the position,
// or `filled` when the buffer has none. A search found stays known until
// the position passes it.
std::size_t NextOf(const LineReader& reader, char byte, std::size_t& known) {
  if (known != LineReader::kUnknown && known >= reader.position) return known;
  const char* start = reader.buffer + reader.position;
  const void* found = std::memchr(start, byte, reader.filled - reader.position);
  known = found == nullptr ? reader.filled : static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer);
  return known;
}

// As NextOf, but no further than `limit` (at most `filled`): `limit`
// when no `byte` lies before it. Only a search that reached the buffer's
// end, or found its byte, is kept; one cut off at `limit` tells nothing
// of the bytes past it.
std::size_t NextOfBefore(const LineReader& reader, char byte, std::size_t& known, std::size_t limit) {
  if (known != LineReader::kUnknown && known >= reader.position) return std::min(known, limit);
  const char* start = reader.buffer + reader.position;
  const void* found = std::memchr(start, byte, limit - reader.position);
  if (found != nullptr) {
    known = static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer);
    return known;
  }
  if (limit == reader.filled) known = limit;
  return limit;
}

// The length of the run of line characters at the start of `bytes`, the
// rest of the buffer: up to the first CR or Ctrl-Z, or with Unix line
// ends (and before the first line end) the first LF too. A Ctrl-Z can
// only be the last byte (see Refill).
std::size_t LineCharacters(LineReader& reader, const char* bytes, std::size_t size) {
  if (reader.lineEnds != LineEnds::Cr) {
    // A CR is looked for only before the line's LF: a file of LF lines
    // has no CR at all, and a search to the buffer's end, once a buffer,
    // would look at every byte that the blank-line scan has settled.
    // The LF found is kept, for the lines of a buffer with no LF left.
    std::size_t end = NextOfBefore(reader, kCr, reader.nextCr, NextOf(reader, kLf, reader.nextLf));
    if (end == reader.filled && bytes[size - 1] == kCtrlZ) --end;
    return end - reader.position;
  }
  const void* cr = std::memchr(bytes, kCr, size);
  if (cr != nullptr) {
    size = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes);
  } else if (bytes[size - 1] == kCtrlZ) {
    --size;
  }
  // Each LF inside the line ends a line to an editor. A line of CR LF
  // source has none, and one search tells so.
  const void* lf = std::memchr(bytes, kLf, size);
  if (lf != nullptr && reader.watchLf) {
    reader.lineHeldLf = true;
    reader.watchLf = false;  // told of once a source
  }
  while (lf != nullptr) {
    ++reader.editorLineShift;
    const char* after = static_cast<const char*>(lf) + 1;
    lf = std::memchr(after, kLf, static_cast<std::size_t>(bytes + size - after));
  }
  return size;
}

// Consumes the byte that ended a line. A Ctrl-Z stays unread: it ends the
// source as well, and the next end test must still see it.
void ConsumeLineEnd(LineReader& reader) {
  char end = reader.buffer[reader.position];
  if (end == kCtrlZ) return;
  ++reader.position;
  if (end == kCr) reader.skipLf = true;
  if (reader.lineEnds == LineEnds::Undecided) {
    reader.lineEnds = LineEndsAfter(end);
    reader.watchLf = end == kCr;
  }
}

// Puts the `run` line characters at `start` onto the end of `line`. A line
// that starts empty is copied as a whole block of the line capacity, then
// cut to its length: a copy of fixed size is a few vector moves, where one
// of the exact length costs a string instruction with a slow start, and
// that on every line. The bytes copied past the run lie inside the buffer
// and are cut off at once.
void AppendRun(const LineReader& reader, const char* start, std::size_t run, Text& line) {
  std::size_t toBufferEnd = static_cast<std::size_t>(reader.buffer + LineReader::kBufferSize - start);
  if (line.Empty() && toBufferEnd >= Text::kCapacity) {
    line.Assign({start, Text::kCapacity});
    line.Truncate(run);
  } else {
    line.Append({start, run});
  }
}

// How the blank-line loop below reads a buffer: CR line ends, where an LF
// inside a line is left to ReadLine (which counts it and may tell of
// it), or Unix line ends.
enum class SkipMode { Cr, Unix };

// The bytes of one block of 64 that end a line, and (Cr only) the LFs
// without a CR before them, bit i for block[i].
struct BlockBits {
  std::uint64_t ends = 0;
  std::uint64_t lfs = 0;
};

// Bit i of the first set where block[i] is a CR, of the second where it
// is an LF, for the 64 bytes at `block`. The blank-line
// loop below walks these bits instead of searching for each line's end: a
// search per line costs a call and a start-up each time, where 64 bytes at
// once cost a few vector compares on any x86-64.
BlockBits CrAndLfBits(const char* block) {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    auto crMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));  // 16 bits
    crs |= std::uint64_t{crMask} << (16 * i);
    auto lfMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    lfs |= std::uint64_t{lfMask} << (16 * i);
  }
#else
  for (int i = 0; i < 64; ++i) {
    crs |= std::uint64_t{block[i] == kCr} << i;
    lfs |= std::uint64_t{block[i] == kLf} << i;
  }
#endif
  return {crs, lfs};
}

// The bits of the block at `block`; `afterCr` tells whether the byte
// before it is a CR, whose LF is then no LF of its own.
template <SkipMode kMode>
BlockBits ScanBlock(const char* block, bool afterCr) {
  BlockBits bits = CrAndLfBits(block);
  if constexpr (kMode == SkipMode::Unix) return {bits.ends | bits.lfs, 0};
  bits.lfs &= ~(bits.ends << 1 | std::uint64_t{afterCr});
  return bits;
}

// Clears the bits of the bytes before `line`, which may lie in an earlier
// block (nothing to clear) or in a later one (everything).
void ClearBefore(BlockBits& bits, const char* block, const char* line) {
  std::ptrdiff_t offset = line - block;
  if (offset <= 0) return;
  std::uint64_t kept = offset >= 64 ? 0 : ~std::uint64_t{0} << offset;
  bits.ends &= kept;
  bits.lfs &= kept;
}

// The same answer as IsBlankOrComment for the first 255 characters of the
// line at `line`, which ends at `lineEnd` (a CR or an LF), without its
// bound on every character: the line end stops the look at the spaces.
// Only a line of 255 spaces and more with anything but spaces and a
// comment after them is blank to the rule and still not skipped: its cut
// changes what it compiles, which ReadLine tells of (CutChangesLine).
// The table of lines in tests/unit/line_reader_test.cpp holds the two
// to one answer.
bool IsBlankLine(const char* line, const char* lineEnd) {
  const char* at = line;
  while (*at == ' ') ++at;
  return *at == ';' || at == lineEnd;
}

// The buffer's line ends are taken in order, 64 bytes at a time, from the
// block that holds the current line: each one ends a line, which is
// skipped if it is blank. A line with no end in the buffer may go on in
// the next read, and a line that holds an LF as a character is to be told
// of, so both are left to ReadLine. A Ctrl-Z can only be the buffer's last
// byte (see Refill): it stops a line as a character to compile would.
template <SkipMode kMode>
std::uint64_t SkipBlank(LineReader& reader) {
  const char* const end = reader.buffer + reader.filled;
  const char* line = reader.buffer + reader.position;
  // The buffer is aligned, so every block lies whole inside it. A line end
  // past the end (left from an earlier read) stops the loop as no line end
  // at all would, and an LF there as one inside the line would.
  const char* block = reader.buffer + (reader.position & ~std::size_t{63});
  BlockBits bits = ScanBlock<kMode>(block, block != reader.buffer && block[-1] == kCr);
  ClearBefore(bits, block, line);
  std::uint64_t skipped = 0;
  std::int64_t loneCrs = 0;
  while (line != end) {
    // A line that starts with a character to compile is settled at once,
    // without looking for its end.
    char first = *line;
    bool emptyLine = first == kCr || (kMode == SkipMode::Unix && first == kLf);
    if (!emptyLine && !MayStartBlankOrComment(first)) break;
    while (bits.ends == 0 && bits.lfs == 0) {
      block += 64;
      if (block >= end) break;
      bits = ScanBlock<kMode>(block, block[-1] == kCr);
      // The LF of a CR LF across the blocks' border.
      if constexpr (kMode == SkipMode::Unix) ClearBefore(bits, block, line);
    }
    if (bits.ends == 0) break;  // no end in the buffer, or an LF inside the line
    int at = std::countr_zero(bits.ends);
    if ((bits.lfs & ((std::uint64_t{1} << at) - 1)) != 0) break;  // an LF inside the line
    const char* lineEnd = block + at;
    if (lineEnd >= end || !IsBlankLine(line, lineEnd)) break;
    bits.ends &= bits.ends - 1;
    ++skipped;
    line = lineEnd + 1;
    if (kMode != SkipMode::Unix || *lineEnd == kCr) {
      if (line == end) {
        reader.skipLf = true;  // an LF that comes next belongs to this line
      } else if (*line == kLf) {
        ++line;
        // With Unix line ends that LF is the next bit, when in this block.
        if constexpr (kMode == SkipMode::Unix) {
          if (at < 63) bits.ends &= bits.ends - 1;
        }
      } else {
        ++loneCrs;  // no line end to an editor
      }
    }
  }
  reader.position = static_cast<std::size_t>(line - reader.buffer);
  reader.editorLineShift -= loneCrs;
  return skipped;
}

}  // namespace

std::uint64_t SkipBlankLines(LineReader& reader) {
  // The first line end decides what ends the others: ReadLine finds it.
  if (reader.lineEnds == LineEnds::Undecided || reader.skipLf || reader.position >= reader.filled) return 0;
  // A line that starts with a character to compile is settled at once.
  char first = reader.buffer[reader.position];
  if (!MayStartBlankOrComment(first) && first != kCr && first != kLf) return 0;
  // The masks settle what they can; the walk goes on from where they
  // stop, and takes every line they leave to it.
  SettledLines settled =
      SettleBlankLines(reader.scanPath, reader.buffer, reader.position, reader.filled, reader.lineEnds);
  reader.position = settled.position;
  reader.editorLineShift -= static_cast<std::int64_t>(settled.loneCrs);
  if (reader.lineEnds == LineEnds::Unix) return settled.lines + SkipBlank<SkipMode::Unix>(reader);
  return settled.lines + SkipBlank<SkipMode::Cr>(reader);
}

namespace {

// Puts `reader` at the start of an input: a descriptor, or bytes in
// memory (`memory` not null), nothing of it read yet.
void StartInput(LineReader& reader, int fd, const char* memory, std::size_t memoryLeft, IoOperation readOperation) {
  reader.fd = fd;
  reader.scanPath = ChosenScanPath();
  reader.memory = memory;
  reader.memoryLeft = memoryLeft;
  reader.delivered = 0;
  reader.readOperation = readOperation;
  reader.atTerminal = memory == nullptr && IsTerminal(fd);
  reader.position = reader.filled = 0;
  reader.physicalEnd = false;
  reader.skipLf = false;
  reader.nextLf = reader.nextCr = LineReader::kUnknown;
  ReadOnAsSource(reader, readOperation);
}

}  // namespace

void StartReading(LineReader& reader, int fd, IoOperation readOperation) {
  StartInput(reader, fd, nullptr, 0, readOperation);
}

void StartReadingMemory(LineReader& reader, std::string_view bytes) {
  // A non-null pointer even for no bytes marks the reader as one of memory.
  StartInput(reader, -1, bytes.empty() ? "" : bytes.data(), bytes.size(), IoOperation::ReadSource);
}

void ReadOnAsSource(LineReader& reader, IoOperation readOperation) {
  reader.readOperation = readOperation;
  reader.lineEnds = reader.atTerminal ? LineEnds::Unix : LineEnds::Undecided;
  reader.watchLf = false;
  reader.lineHeldLf = false;
  reader.editorLineShift = 0;
  reader.skipLfOfAnswer = reader.skipLf;
}

bool AtSourceEnd(LineReader& reader) {
  SkipPendingLf(reader);
  return !Refill(reader) || reader.buffer[reader.position] == kCtrlZ;
}

bool ReadLine(LineReader& reader, Text& line) {
  line.Assign({});
  reader.lineHeldLf = false;
  ClearLineCut(reader.cut);
  SkipPendingLf(reader);
  while (Refill(reader)) {
    const char* start = reader.buffer + reader.position;
    std::size_t available = reader.filled - reader.position;
    std::size_t run = LineCharacters(reader, start, available);
    // Past the capacity the characters are only skipped, never held, but
    // looked at as far as the cut's record needs.
    std::size_t room = Text::kCapacity - line.Length();
    if (run > room) TakeCutBytes(reader.cut, {start + room, run - room});
    AppendRun(reader, start, run, line);
    reader.position += run;
    if (run < available) {
      bool atCtrlZ = reader.buffer[reader.position] == kCtrlZ;
      ConsumeLineEnd(reader);
      return !atCtrlZ;
    }
  }
  return false;
}

