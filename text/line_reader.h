// Reads the source (or the prompt's answer) line by line, in constant
// memory, under the line rules of the language:
// - the first line end of the source decides how its lines end (see
//   `LineEnds` in text/language_rules.h): after an LF, a line ends at an LF, a CR LF or a lone CR;
//   after a CR, a line ends at a CR, an LF right after that CR is skipped,
//   and an LF on its own is an ordinary character;
// - a line is cut to kLineLength (255) characters and the rest of it is skipped, only
//   looked at as far as `LineCut` needs;
// - the last line needs no line end;
// - the source ends at its physical end, or where the next byte is a
//   Ctrl-Z; a Ctrl-Z inside a line ends that line and the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"
#include "text/language_rules.h"
#include "text/line_cut.h"
#include "text/line_scan.h"
#include "system/io_layer.h"

struct LineReader {
  /// Each read costs a system call (over a microsecond on a virtual
  /// machine), and a line with no end is read whole: 256 KiB halves the
  /// calls of 128 KiB and still lies in the second-level cache, where the
  /// scan finds the bytes the kernel has just copied.
  static constexpr std::size_t kBufferSize = 256 * 1024;
  /// First and page-aligned: the kernel copies into an aligned buffer at
  /// several times the speed of one that starts a few bytes off.
  alignas(4096) char buffer[kBufferSize]{};

  int fd = -1;
  /// How the buffer is scanned (ChosenScanPath, set when reading starts;
  /// a test sets each path in turn).
  ScanPath scanPath = ScanPath::Reference;
  /// When reading a buffer in memory instead of fd: the bytes not yet
  /// taken into `buffer`.
  const char* memory = nullptr;
  std::size_t memoryLeft = 0;
  /// The bytes taken before those now in `buffer`, so that `delivered +
  /// position` is the offset of the next byte in the whole input.
  std::uint64_t delivered = 0;
  /// The operation a failed read is reported as.
  IoOperation readOperation = IoOperation::ReadSource;
  /// At a terminal the Enter key arrives as LF, so there lines always end
  /// the Unix way.
  bool atTerminal = false;
  LineEnds lineEnds = LineEnds::Undecided;
  /// With CR line ends, until the first line that holds an LF is read.
  bool watchLf = false;
  /// The line just read was that first line with an LF (LineHeldLf):
  /// set by the ReadLine that reads it, cleared by the next.
  bool lineHeldLf = false;
  /// What the cut took off the line just read.
  LineCut cut;
  /// How many more lines an editor has counted than the reader, up to the
  /// next byte: an editor ends a line at every LF and nowhere else, so a
  /// line end without an LF (a lone CR) counts -1 and an LF inside a line
  /// (CR line ends) +1. See EditorLineOf.
  std::int64_t editorLineShift = 0;
  /// The pending LF of skipLf follows the prompt's answer, not a line of
  /// the source: it moves no line of the source.
  bool skipLfOfAnswer = false;

  std::size_t position = 0;
  std::size_t filled = 0;
  bool physicalEnd = false;
  /// The last line ended at a CR: an LF that comes next belongs to it. It
  /// is skipped lazily, so that reading a line never waits for the byte
  /// after its CR (an answer typed at the prompt must not hang).
  bool skipLf = false;
  /// Where the next LF and the next CR lie in the buffer, as far as a
  /// search has found (kUnknown before it), so that with Unix line ends
  /// no line searches the buffer's rest for a byte it has not got.
  static constexpr std::size_t kUnknown = ~std::size_t{0};
  std::size_t nextLf = kUnknown;
  std::size_t nextCr = kUnknown;
};

/// Prepares `reader` for `fd`, with the terminal rule set when fd is one.
void StartReading(LineReader& reader, int fd, IoOperation readOperation);

/// Goes on reading the same input as a new source, after the prompt's
/// answer, a failed read reported as `readOperation`: the source's own
/// first line end decides its line ends.
void ReadOnAsSource(LineReader& reader, IoOperation readOperation);

/// Prepares `reader` for the bytes of a source held in memory, which must
/// outlive the reading; the line rules are those of a file.
void StartReadingMemory(LineReader& reader, std::string_view bytes);

/// The offset in the whole input of the next byte to be read.
inline std::uint64_t InputOffset(const LineReader& reader) { return reader.delivered + reader.position; }

/// The line where an editor shows the line that starts at the next byte,
/// when the reader's count makes it line `lineNumber` of the source
/// (right after AtSourceEnd, before ReadLine): every LF ends an editor's
/// line, so with lone CRs, or LFs inside CR lines, the two counts differ.
inline std::uint64_t EditorLineOf(const LineReader& reader, std::uint64_t lineNumber) {
  return lineNumber + static_cast<std::uint64_t>(reader.editorLineShift);
}

/// True at the physical end or before a Ctrl-Z. Waits for input if needed.
bool AtSourceEnd(LineReader& reader);

/// Reads the next line, without its line end, into `line`, and tells in
/// `reader.cut` what its cut took off. True when the line ended at a line
/// end; false when the input ended it (its physical end or a Ctrl-Z).
bool ReadLine(LineReader& reader, Text& line);

/// Whether the line ReadLine read last is the source's first line that
/// holds an LF as a character (CR line ends only): true for one line a
/// source at most.
inline bool LineHeldLf(const LineReader& reader) { return reader.lineHeldLf; }

/// Skips, unread, the lines from here on that are blank or comments (as
/// far as their first 255 characters tell) and lie whole in the buffer,
/// and returns how many; it stops before any other line, before a line of
/// 255 spaces whose cut holds more than spaces and a comment, before the
/// first line end is known, and (CR line ends) before a line that holds an
/// LF. It never reads.
/// The bulk of a well-commented source is settled here without a copy.
std::uint64_t SkipBlankLines(LineReader& reader);
