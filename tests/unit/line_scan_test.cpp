#include "text/line_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scan_transcript.h"
#include "text/line_reader.h"

namespace {

LineReader reader;  // too large for the stack

// The paths compared with the reference: every one this processor runs.
std::vector<ScanPath> PathsHere() {
  std::vector<ScanPath> paths;
  for (ScanPath path : {ScanPath::Scalar, ScanPath::Sse2, ScanPath::Avx2}) {
    if (ScanPathRuns(path)) paths.push_back(path);
  }
  return paths;
}

const char* NameOf(ScanPath path) {
  switch (path) {
    case ScanPath::Reference:
      return "reference";
    case ScanPath::Scalar:
      return "scalar";
    case ScanPath::Sse2:
      return "SSE2";
    case ScanPath::Avx2:
      return "AVX2";
  }
  return "?";
}

// Every path reads `source` as the reference does, whatever the bytes
// left in the buffer by an earlier source.
void ExpectEveryPathReadsAsTheReference(const std::string& source, std::span<const std::size_t> pieces) {
  std::string expected = ReadTranscript(reader, ScanPath::Reference, source, pieces, 'x');
  for (ScanPath path : PathsHere()) {
    for (char stale : {'\r', '\n', ' '}) {
      ASSERT_EQ(ReadTranscript(reader, path, source, pieces, stale), expected)
          << NameOf(path) << ", stale bytes " << static_cast<int>(stale);
    }
  }
}

struct Pattern {
  const char* id;
  std::string bytes;
};

// The bytes that matter to the reader, each put (three times, with lines
// around it) after a first line of either line end, at every alignment to
// the blocks the scan works in, read whole and in pieces.
TEST(LineScan, EveryPathReadsEveryPatternAsTheReference) {
  const std::string spaces254(254, ' ');
  const Pattern patterns[] = {
      {"CR LF", "\r\n"},
      {"LF", "\n"},
      {"lone CR", "\r"},
      {"LF CR", "\n\r"},
      {"CR CR LF", "\r\r\n"},
      {"two LFs", "\n\n"},
      {"Ctrl-Z", "\x1A"},
      {"Ctrl-Z after a comment", ";z\x1A"},
      {"a comment", "; note\r\n"},
      {"a comment with an LF", "; a\nb\r\n"},
      {"spaces", "   \r\n"},
      {"spaces and LFs", "  \n \n"},
      {"a tab", "\t\r\n"},
      {"spaces, a comment", "   ;x\r\n"},
      {"a statement", "A := b\r\n"},
      {"spaces, a statement", "  A\r\n"},
      {"254 spaces and a character", spaces254 + "A\r\n"},
      {"255 spaces and a character", spaces254 + " A\r\n"},
      {"256 spaces and a character", spaces254 + "  A\r\n"},
      {"255 spaces and a comment", spaces254 + " ;A\r\n"},
      {"255 spaces and a tab", spaces254 + " \t\n"},
      {"a comment of 254", ";" + std::string(253, 'c') + "\r\n"},
      {"a comment of 255", ";" + std::string(254, 'c') + "\n"},
      {"a comment of 256", ";" + std::string(255, 'c') + "\r"},
      {"a comment of 300 with an LF", ";" + std::string(150, 'c') + "\n" + std::string(149, 'c') + "\r\n"},
  };
  const std::vector<std::size_t> pieceSizes[] = {{}, {1}, {7, 64, 3}, {100}};
  for (const Pattern& pattern : patterns) {
    for (const char* end : {"\r\n", "\n"}) {
      for (std::size_t align = 0; align < 128; ++align) {
        std::string source = std::string("X") + end + ";" + std::string(align, 'p') + end + pattern.bytes + ";" +
                             end + pattern.bytes + "  ; after" + end + pattern.bytes + "B" + end;
        for (const std::vector<std::size_t>& pieces : pieceSizes) {
          SCOPED_TRACE(std::string(pattern.id) + (end[0] == '\r' ? ", CR LF" : ", LF") + ", alignment " +
                       std::to_string(align) + ", " + std::to_string(pieces.size()) + " read sizes");
          ExpectEveryPathReadsAsTheReference(source, pieces);
        }
      }
    }
  }
}

// The same bytes at the end of a whole buffer, where the next read goes
// on with them.
TEST(LineScan, EveryPathReadsAsTheReferenceAcrossTheBufferEnd) {
  const std::string spaces254(254, ' ');
  const Pattern patterns[] = {
      {"CR LF", "\r\n"},   {"lone CR", "\r"},           {"CR CR LF", "\r\r\n"},  {"spaces", "   \r\n"},
      {"a comment", ";c\r\n"}, {"a statement", "A\r\n"}, {"Ctrl-Z", "\x1A"},       {"a comment with an LF", ";\n\r\n"},
      {"255 spaces and a character", spaces254 + " A\r\n"},
  };
  for (const Pattern& pattern : patterns) {
    for (const char* end : {"\r\n", "\n"}) {
      std::string filler = std::string("X") + end;
      while (filler.size() < LineReader::kBufferSize - 200) filler.append("; ").append(40, 'f').append(end);
      for (std::size_t before = 0; before < 140; ++before) {
        std::string source = filler;
        source.append(LineReader::kBufferSize - source.size() - before - 2, ' ').append(end);
        source.append(pattern.bytes).append(pattern.bytes).append("B").append(end).append(";z").append(end);
        SCOPED_TRACE(std::string(pattern.id) + (end[0] == '\r' ? ", CR LF" : ", LF") + ", " + std::to_string(before) +
                     " bytes before the buffer's end");
        ExpectEveryPathReadsAsTheReference(source, {});
      }
    }
  }
}

// The one-pass search of a buffer for its first line end or Ctrl-Z, with
// each byte it looks for (and a tab, which it does not) at every offset
// and buffer size, and bytes of an earlier read past the size.
TEST(LineScan, FindsTheFirstLineEndOrCtrlZ) {
  alignas(64) static char buffer[1024];
  for (ScanPath path : {ScanPath::Scalar, ScanPath::Sse2, ScanPath::Avx2}) {
    if (!ScanPathRuns(path)) continue;
    for (char byte : {'\r', '\n', '\x1A', '\t'}) {
      for (std::size_t at = 0; at < 300; ++at) {
        for (std::size_t size : {at, at + 1, at + 37, std::size_t{640}}) {
          SCOPED_TRACE(std::string(NameOf(path)) + ", byte " + std::to_string(byte) + " at " + std::to_string(at) +
                       ", size " + std::to_string(size));
          std::fill(std::begin(buffer), std::end(buffer), 'a');
          buffer[at] = byte;
          buffer[size + 5] = '\n';  // past the size: not found
          bool sought = byte != '\t' && at < size;
          EXPECT_EQ(FirstLineEndOrCtrlZ(path, buffer, size), sought ? at : size);
          // A tab before it, in its step or an earlier one, is passed over.
          if (at < 2) continue;
          for (std::size_t tab : {at - 1, at / 2}) {
            buffer[tab] = '\t';
            EXPECT_EQ(FirstLineEndOrCtrlZ(path, buffer, size), sought ? at : size);
            buffer[tab] = 'a';
          }
        }
      }
    }
  }
}

}  // namespace
