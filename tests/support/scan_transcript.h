// The reading of a source as the compiler reads it (blank and comment
// lines skipped where they lie, every other line read), written down as
// text, for one scan path of the reader: what the table of buffers in
// tests/unit/line_scan_test.cpp and fuzz/line_scan_fuzz.cpp compare
// between the paths. The source is served from memory through the I/O
// layer's backend, in reads of the sizes given in turn, so that line ends
// and buffer ends fall anywhere.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "text/line_reader.h"

/// Every line read, with its number, editor's line, offsets, bytes and
/// notes (what the cut took off, an LF held), and the lines skipped
/// between; then where the reading ended. `pieces` (none: a whole buffer
/// a read) are the sizes of the reads, in turn. The reader's buffer is
/// filled with `stale` beforehand, as bytes of an earlier source.
std::string ReadTranscript(LineReader& reader, ScanPath path, std::string_view bytes,
                           std::span<const std::size_t> pieces, char stale);
