// Reads the source (or the prompt's answer) line by line, in constant
// memory, under the line rules of the language:
// - a CR ends a line, and an LF right after that CR is skipped; an LF on
//   its own is an ordinary character (but see `lfEndsLine`);
// - a line is cut to 255 characters and the rest of it is skipped unread;
// - the last line needs no line end;
// - the source ends at its physical end, or where the next byte is a
//   Ctrl-Z; a Ctrl-Z inside a line ends that line and the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"
#include "text/io_layer.h"

struct LineReader {
  static constexpr std::size_t kBufferSize = 128 * 1024;
  /// First and page-aligned: the kernel copies into an aligned buffer at
  /// several times the speed of one that starts a few bytes off.
  alignas(4096) char buffer[kBufferSize]{};

  int fd = -1;
  /// When reading a buffer in memory instead of fd: the bytes not yet
  /// taken into `buffer`.
  const char* memory = nullptr;
  std::size_t memoryLeft = 0;
  /// The bytes taken before those now in `buffer`, so that `delivered +
  /// position` is the offset of the next byte in the whole input.
  std::uint64_t delivered = 0;
  /// The operation a failed read is reported as.
  IoOperation readOperation = IoOperation::ReadSource;
  /// At a terminal the Enter key arrives as LF, so there an LF ends a line
  /// too; files and pipes keep the CR rules exactly.
  bool lfEndsLine = false;

  std::size_t position = 0;
  std::size_t filled = 0;
  bool physicalEnd = false;
  /// The last line ended at a CR: an LF that comes next belongs to it. It
  /// is skipped lazily, so that reading a line never waits for the byte
  /// after its CR (an answer typed at the prompt must not hang).
  bool skipLf = false;
};

/// Prepares `reader` for `fd`, with the terminal rule set when fd is one.
void StartReading(LineReader& reader, int fd, IoOperation readOperation);

/// Prepares `reader` for the bytes of a source held in memory, which must
/// outlive the reading; the line rules are those of a file.
void StartReadingMemory(LineReader& reader, std::string_view bytes);

/// The offset in the whole input of the next byte to be read.
inline std::uint64_t InputOffset(const LineReader& reader) { return reader.delivered + reader.position; }

/// True at the physical end or before a Ctrl-Z. Waits for input if needed.
bool AtSourceEnd(LineReader& reader);

/// Reads the next line, without its line end, into `line`. True when the
/// line ended at a line end; false when the input ended it (its physical
/// end or a Ctrl-Z).
bool ReadLine(LineReader& reader, Text& line);

/// True when the line about to be read, as far as the buffer holds it,
/// has an LF among its characters: the mark of a file with Unix line ends,
/// which reads as one line. Never true at a terminal, where LF ends lines.
/// Reads if the buffer is empty.
bool FirstLineHoldsLf(LineReader& reader);

/// Skips, unread, the lines from here on that are blank or comments (as
/// far as their first 255 characters tell) and lie whole in the buffer,
/// and returns how many; it stops before any other line, and never reads.
/// The bulk of a well-commented source is settled here without a copy.
std::uint64_t SkipBlankLines(LineReader& reader);
