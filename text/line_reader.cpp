#include "text/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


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
  reader.filled = reader.memory != nullptr ? TakeFromMemory(reader)
                                           : ReadSome(reader.readOperation, reader.fd, reader.buffer,
                                                      LineReader::kBufferSize);
  if (reader.filled == 0) reader.physicalEnd = true;
  const void* ctrlZ = std::memchr(reader.buffer, kCtrlZ, reader.filled);
  if (ctrlZ != nullptr) {
    reader.filled = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - reader.buffer) + 1;
  }
  return reader.filled > 0;
}

void SkipPendingLf(LineReader& reader) {
  if (!reader.skipLf) return;
  if (!Refill(reader)) return;  // at the end there is nothing left to skip
  reader.skipLf = false;
  if (reader.buffer[reader.position] == kLf) ++reader.position;
}

// The length of the run of line characters at the start of `bytes`, the
// rest of the buffer: up to the first CR or Ctrl-Z (or LF, when it ends
// lines). A Ctrl-Z can only be the last byte (see Refill).
std::size_t LineCharacters(const LineReader& reader, const char* bytes, std::size_t size) {
  const void* cr = std::memchr(bytes, kCr, size);
  if (cr != nullptr) {
    size = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes);
  } else if (bytes[size - 1] == kCtrlZ) {
    --size;
  }
  if (reader.lfEndsLine) {
    const void* lf = std::memchr(bytes, kLf, size);
    if (lf != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes);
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

// Bit i set where block[i] is a CR, for the 64 bytes at `block`. The
// blank-line loop below walks these bits instead of searching for each
// line's end: a search per line costs a call and a start-up each time,
// where 64 bytes at once cost four vector compares on any x86-64.
std::uint64_t CrBits(const char* block) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));  // 16 bits
    bits |= std::uint64_t{mask} << (16 * i);
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= std::uint64_t{block[i] == kCr} << i;
  return bits;
#endif
}

// True when the line at `line`, which ends at the CR `cr`, is blank or a
// comment: its first character other than a space, within the 255 a line
// keeps, is the ';' or the CR, or there is none. The CR stops the look at
// the spaces, so it needs no bound of its own.
bool IsBlankLine(const char* line, const char* cr) {
  const char* at = line;
  while (*at == ' ') ++at;
  return *at == ';' || at == cr || static_cast<std::size_t>(at - line) >= Text::kCapacity;
}

}  // namespace

// The buffer's CRs are taken in order, 64 bytes at a time, from the block
// that holds the current line: each one ends a line, which is skipped if
// it is blank. A line with no CR in the buffer may go on in the next read,
// so it is left to ReadLine. A Ctrl-Z can only be the buffer's last byte
// (see Refill): it stops a line as a character to compile would.
std::uint64_t SkipBlankLines(LineReader& reader) {
  // Typed lines end at an LF too, and come one at a time anyway.
  if (reader.lfEndsLine || reader.skipLf) return 0;
  const char* const end = reader.buffer + reader.filled;
  const char* line = reader.buffer + reader.position;
  // The buffer is aligned, so every block lies whole inside it. The bits
  // for bytes before the line are cleared here, and a CR past the end (left
  // from an earlier read) stops the loop as no CR at all would.
  const char* block = reader.buffer + (reader.position & ~std::size_t{63});
  std::uint64_t crs = CrBits(block) & (~std::uint64_t{0} << (reader.position & 63));
  std::uint64_t skipped = 0;
  while (line != end) {
    // A line that starts with a character to compile is settled at once,
    // without looking for its end.
    if (*line != ' ' && *line != ';' && *line != kCr) break;
    while (crs == 0) {
      block += 64;
      if (block >= end) break;
      crs = CrBits(block);
    }
    if (crs == 0) break;
    const char* cr = block + std::countr_zero(crs);
    if (cr >= end || !IsBlankLine(line, cr)) break;
    crs &= crs - 1;
    ++skipped;
    line = cr + 1;
    if (line == end) {
      reader.skipLf = true;  // an LF that comes next belongs to this line
    } else if (*line == kLf) {
      ++line;
    }
  }
  reader.position = static_cast<std::size_t>(line - reader.buffer);
  return skipped;
}

void StartReading(LineReader& reader, int fd, IoOperation readOperation) {
  reader.fd = fd;
  reader.memory = nullptr;
  reader.memoryLeft = 0;
  reader.delivered = 0;
  reader.readOperation = readOperation;
  reader.lfEndsLine = IsTerminal(fd);
  reader.position = reader.filled = 0;
  reader.physicalEnd = false;
  reader.skipLf = false;
}

void StartReadingMemory(LineReader& reader, std::string_view bytes) {
  reader.fd = -1;
  reader.readOperation = IoOperation::ReadSource;
  reader.lfEndsLine = false;
  reader.position = reader.filled = 0;
  reader.physicalEnd = false;
  reader.skipLf = false;
  reader.delivered = 0;
  // A non-null pointer even for no bytes marks the reader as one of memory.
  reader.memory = bytes.empty() ? "" : bytes.data();
  reader.memoryLeft = bytes.size();
}

bool AtSourceEnd(LineReader& reader) {
  SkipPendingLf(reader);
  return !Refill(reader) || reader.buffer[reader.position] == kCtrlZ;
}

bool ReadLine(LineReader& reader, Text& line) {
  line.Assign({});
  SkipPendingLf(reader);
  while (Refill(reader)) {
    const char* start = reader.buffer + reader.position;
    std::size_t available = reader.filled - reader.position;
    std::size_t run = LineCharacters(reader, start, available);
    // Past the capacity the characters are only skipped, never held.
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

bool FirstLineHoldsLf(LineReader& reader) {
  if (reader.lfEndsLine) return false;
  SkipPendingLf(reader);
  if (!Refill(reader)) return false;
  const char* start = reader.buffer + reader.position;
  std::size_t run = LineCharacters(reader, start, reader.filled - reader.position);
  return std::memchr(start, kLf, run) != nullptr;
}
