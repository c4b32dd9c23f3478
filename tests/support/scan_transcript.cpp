/*
 * Feeds a byte string to a LineReader through the global ioBackend and writes each step of the
 * reading down as text. The bytes, the offset reached and the read sizes are kept in variables of
 * this namespace, which ServeRead uses up as the reader asks for more, so transcripts cannot
 * overlap. ReadTranscript resets them, starts the reader, alternates skipping and reading until
 * the source ends, and puts the former backend back.
 */
#include "tests/support/scan_transcript.h"

#include <algorithm>
#include <cstring>

#include "system/posix/backend.h"

namespace {

constexpr int kSourceFd = 100;

std::string_view served;
std::size_t servedOffset = 0;
std::span<const std::size_t> readSizes;
std::size_t readCount = 0;

ssize_t ServeRead(IoOperation, int, void* buffer, std::size_t size) {
  std::size_t length = std::min(size, served.size() - servedOffset);
  // A size of 0 is raised to 1, since a read of no bytes means the end of the source. The sizes
  // start over when used up: {3, 0} gives reads of at most 3, 1, 3, 1 bytes.
  if (!readSizes.empty()) length = std::min(length, std::max<std::size_t>(1, readSizes[readCount++ % readSizes.size()]));
  if (length > 0) std::memcpy(buffer, served.data() + servedOffset, length);
  servedOffset += length;
  return static_cast<ssize_t>(length);
}

int NoTerminal(int) { return 0; }

// The bytes of a line, control bytes and backslashes as escapes.
void PutVisible(std::string& out, std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    // Unsigned, as a negative char would index outside kHex; a backslash, 92, becomes \x5C.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == '\\' || byte >= 127) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string ReadTranscript(LineReader& reader, ScanPath path, std::string_view bytes,
                           std::span<const std::size_t> pieces, char stale) {
  IoBackend before = ioBackend;
  ioBackend.read = ServeRead;
  ioBackend.isatty = NoTerminal;
  served = bytes;
  servedOffset = 0;
  readSizes = pieces;
  readCount = 0;
  std::memset(reader.buffer, stale, LineReader::kBufferSize);
  StartReading(reader, kSourceFd, IoOperation::ReadSource);
  reader.scanPath = path;
  std::string out;
  std::uint64_t number = 0;
  Text line;
  while (!AtSourceEnd(reader)) {
    // Skipped lines count too: after two of them the next line is number 3. The end is tested
    // again before a line is read, as the skipped ones may have been the last.
    if (std::uint64_t skipped = SkipBlankLines(reader)) {
      number += skipped;
      out += "skipped " + std::to_string(skipped) + "\n";
      continue;
    }
    ++number;
    std::uint64_t editorLine = EditorLineOf(reader, number);
    // Taken before ReadLine moves the offset on, so that the entry shows where the line starts and
    // where the next begins.
    std::uint64_t start = InputOffset(reader);
    bool ended = ReadLine(reader, line);
    out += std::to_string(number) + " (editor " + std::to_string(editorLine) + ") " + std::to_string(start) + "-" +
           std::to_string(InputOffset(reader)) + (ended ? " ended " : " unended ") + "[";
    PutVisible(out, line.View());
    out += "]";
    if (reader.cut.length > 0) {
      out += " cut " + std::to_string(reader.cut.length) + (reader.cut.commentReached ? " ;" : "") +
             (reader.cut.spaceBeforeComment ? " space" : "") + (reader.cut.codeBeforeComment ? " code" : "") + " [";
      PutVisible(out, ShownCut(reader.cut));
      out += "]";
    }
    if (LineHeldLf(reader)) out += " held an LF";
    out += "\n";
  }
  out += "end at " + std::to_string(InputOffset(reader)) + ", line " + std::to_string(number) + ", editor " +
         std::to_string(EditorLineOf(reader, number + 1)) + "\n";
  ioBackend = before;
  return out;
}
