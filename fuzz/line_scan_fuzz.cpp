// libFuzzer harness: the reader's scan paths over any bytes. The first
// bytes of the input choose the sizes of the reads (so that the buffer's
// end falls anywhere, and every alignment to the scan's blocks comes) and
// the bytes left in the buffer by an earlier source; the rest is read as
// a source, blank and comment lines skipped as the compiler skips them.
// Every path this processor runs must read it exactly as the reference
// walk does: the same lines, line numbers, editor's lines, offsets and
// notes. A difference aborts with both readings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scan_transcript.h"
#include "text/line_reader.h"
#include "text/line_scan.h"

namespace {

LineReader reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Up to four read sizes of 1 to 2048 bytes, or none (whole buffers).
  std::size_t sizeCount = data[0] % 5;
  char stale = static_cast<char>(data[1]);
  std::size_t at = 2;
  std::vector<std::size_t> pieces;
  for (std::size_t i = 0; i < sizeCount && at + 1 < size; ++i, at += 2) {
    pieces.push_back(1 + ((std::size_t{data[at]} << 8 | data[at + 1]) % 2048));
  }
  std::string_view source(reinterpret_cast<const char*>(data) + at, size - at);
  std::string expected = ReadTranscript(reader, ScanPath::Reference, source, pieces, stale);
  for (ScanPath path : {ScanPath::Scalar, ScanPath::Sse2, ScanPath::Avx2}) {
    if (!ScanPathRuns(path)) continue;
    std::string got = ReadTranscript(reader, path, source, pieces, stale);
    if (got != expected) {
      std::fprintf(stderr, "path %d reads otherwise than the reference.\nreference:\n%s\npath:\n%s\n",
                   static_cast<int>(path), expected.c_str(), got.c_str());
      std::abort();
    }
  }
  return 0;
}
