#include "text/line_reader.h"

#include <cstring>

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

// Makes at least one byte available unless the input has ended.
bool Refill(LineReader& reader) {
  if (reader.position < reader.filled) return true;
  if (reader.physicalEnd) return false;
  reader.position = 0;
  reader.filled = ReadSome(reader.readOperation, reader.fd, reader.buffer, LineReader::kBufferSize);
  if (reader.filled == 0) reader.physicalEnd = true;
  return reader.filled > 0;
}

void SkipPendingLf(LineReader& reader) {
  if (!reader.skipLf) return;
  if (!Refill(reader)) return;  // at the end there is nothing left to skip
  reader.skipLf = false;
  if (reader.buffer[reader.position] == kLf) ++reader.position;
}

// The length of the run of line characters at the start of `bytes`: up to
// the first CR or Ctrl-Z (or LF, when it ends lines).
std::size_t LineCharacters(const LineReader& reader, const char* bytes, std::size_t size) {
  const void* cr = std::memchr(bytes, kCr, size);
  if (cr != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(cr) - bytes);
  const void* ctrlZ = std::memchr(bytes, kCtrlZ, size);
  if (ctrlZ != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - bytes);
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

}  // namespace

void StartReading(LineReader& reader, int fd, IoOperation readOperation) {
  reader.fd = fd;
  reader.readOperation = readOperation;
  reader.lfEndsLine = IsTerminal(fd);
  reader.position = reader.filled = 0;
  reader.physicalEnd = false;
  reader.skipLf = false;
}

bool AtSourceEnd(LineReader& reader) {
  SkipPendingLf(reader);
  return !Refill(reader) || reader.buffer[reader.position] == kCtrlZ;
}

void ReadLine(LineReader& reader, Text& line) {
  line.Assign({});
  SkipPendingLf(reader);
  while (Refill(reader)) {
    const char* start = reader.buffer + reader.position;
    std::size_t available = reader.filled - reader.position;
    std::size_t run = LineCharacters(reader, start, available);
    // Past the capacity the characters are only skipped, never held.
    line.Append({start, run});
    reader.position += run;
    if (run < available) {
      ConsumeLineEnd(reader);
      return;
    }
  }
}
