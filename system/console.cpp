#include "system/console.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstring>

#include "system/io_layer.h"

namespace {

// The room of one console line. The longest line of standard output, a
// warning around a text of 255 characters, is about 300 bytes; a located
// line, with a file name and a text of 255 bytes each written visibly at
// up to four bytes a byte, about 2,200. A longer one is cut, its line end
// kept.
constexpr std::size_t kConsoleLineRoom = 4096;
constexpr std::size_t kRoomForLineEnd = 2;

struct Line {
  char bytes[kConsoleLineRoom];
  std::size_t length = 0;
  std::string_view View() const { return {bytes, length}; }
};

void PutPieces(Line& line, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    std::size_t taken = std::min(piece.size(), kConsoleLineRoom - kRoomForLineEnd - line.length);
    // An empty view may hold a null pointer, which memcpy must never get.
    if (taken > 0) std::memcpy(line.bytes + line.length, piece.data(), taken);
    line.length += taken;
  }
}

// How many bytes from the start of `bytes` form one character that a
// terminal shows as it is: a printable ASCII character other than '\', or
// the UTF-8 sequence of a letter or sign. 0 for a byte to write as an
// escape.
std::size_t ShownAsItIs(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F && lead != '\\' ? 1 : 0;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                          ? 4
                                                                               : 0;
  if (length == 0 || bytes.size() < length) return 0;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode's are no UTF-8.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  // Valid but unseen, or moving what follows: the C1 controls, the
  // byte-order mark, the line and paragraph separators and the marks that
  // turn the direction of text.
  bool hidden = code <= 0x9F || code == 0xFEFF || code == 0x2028 || code == 0x2029 || code == 0x200E ||
                code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  return hidden ? 0 : length;
}

// The escape that stands for one byte on standard error.
std::string_view EscapeOf(unsigned char byte, char (&room)[4]) {
  switch (byte) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  room[0] = '\\';
  room[1] = 'x';
  room[2] = kHex[byte >> 4];
  room[3] = kHex[byte & 0xF];
  return {room, 4};
}

// As PutPieces, but every byte a terminal would not show as it is (a
// control byte, a backslash, a byte of no valid UTF-8 character, an unseen
// character) as its escape: a line of standard error stays one line, and
// no name or line of a source can move the cursor or colour the
// terminal. Nothing is cut inside an escape or a character.
void PutVisiblePieces(Line& line, std::initializer_list<std::string_view> pieces) {
  constexpr std::size_t kRoom = kConsoleLineRoom - kRoomForLineEnd;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      std::size_t shown = ShownAsItIs(piece);
      char room[4];
      std::string_view put = shown > 0 ? piece.substr(0, shown) : EscapeOf(static_cast<unsigned char>(piece[0]), room);
      if (line.length + put.size() > kRoom) return;
      std::memcpy(line.bytes + line.length, put.data(), put.size());
      line.length += put.size();
      piece.remove_prefix(shown > 0 ? shown : 1);
    }
  }
}

void PutLineEnd(Line& line, std::string_view end) {
  std::memcpy(line.bytes + line.length, end.data(), end.size());
  line.length += end.size();
}

// --- The batch. ---

constexpr std::size_t kBatchOutputRoom = 64 * 1024;
constexpr std::size_t kBatchErrorRoom = 256 * 1024;
constexpr std::size_t kBatchLines = 1024;  // lines of standard output

enum BatchStage : std::sig_atomic_t { kNoBatch, kGathering, kWritingOutput, kWritingError };

// Global, as the interrupt's handler must reach it: static storage, whose
// lengths grow only once a line is whole in it, and untouched pages until
// a batch uses them.
struct ConsoleBatch {
  char output[kBatchOutputRoom];
  char error[kBatchErrorRoom];
  /// For each line of standard output, where it ends and how much of
  /// standard error was made before it: what goes out after a failure.
  std::uint32_t outputEnd[kBatchLines];
  std::uint32_t errorBefore[kBatchLines];
  std::size_t lines;
  /// -1 until the first line asks; then whether both streams are one.
  int merged;
  volatile std::sig_atomic_t outputLength;
  volatile std::sig_atomic_t errorLength;
  volatile std::sig_atomic_t stage;
};
ConsoleBatch batch;

bool Batching() { return batch.stage != kNoBatch; }

bool Merged() {
  if (batch.merged < 0) batch.merged = ConsoleStreamsShareAFile() ? 1 : 0;
  return batch.merged == 1;
}

std::string_view BatchOutput() { return {batch.output, static_cast<std::size_t>(batch.outputLength)}; }
std::string_view BatchError() { return {batch.error, static_cast<std::size_t>(batch.errorLength)}; }

// After a failed write of standard output: the lines of standard error made
// before the first line of standard output not written whole.
void WriteErrorLinesBefore(std::size_t written) {
  batch.stage = kNoBatch;
  std::size_t errorBytes = static_cast<std::size_t>(batch.errorLength);
  for (std::size_t i = 0; i < batch.lines; ++i) {
    if (batch.outputEnd[i] > written) {
      errorBytes = batch.errorBefore[i];
      break;
    }
  }
  TryWriteToStandardError({batch.error, errorBytes});
}

// Writes what is gathered, and empties the batch.
void WriteBatch() {
  batch.stage = kWritingOutput;
  if (batch.outputLength > 0) WriteToConsoleCounted(IoOperation::WriteMessage, BatchOutput(), WriteErrorLinesBefore);
  batch.stage = kWritingError;
  if (batch.errorLength > 0) TryWriteToStandardError(BatchError());
  batch.outputLength = 0;
  batch.errorLength = 0;
  batch.lines = 0;
}

// Appends a whole line to one of the batch's streams; the length that the
// handler reads grows after the bytes are in place.
void Append(char* room, volatile std::sig_atomic_t& length, std::string_view line) {
  std::memcpy(room + length, line.data(), line.size());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  length = static_cast<std::sig_atomic_t>(length + static_cast<std::sig_atomic_t>(line.size()));
}

void GatherOutputLine(std::string_view line) {
  if (static_cast<std::size_t>(batch.outputLength) + line.size() > kBatchOutputRoom || batch.lines == kBatchLines) {
    WriteBatch();
    batch.stage = kGathering;
  }
  Append(batch.output, batch.outputLength, line);
  if (Merged()) return;
  batch.outputEnd[batch.lines] = static_cast<std::uint32_t>(batch.outputLength);
  batch.errorBefore[batch.lines] = static_cast<std::uint32_t>(batch.errorLength);
  ++batch.lines;
}

void GatherErrorLine(std::string_view line) {
  if (Merged()) {
    // One file: the line stands among those of standard output, where it
    // was made; only their failure ends the run.
    if (static_cast<std::size_t>(batch.outputLength) + line.size() > kBatchOutputRoom) {
      WriteBatch();
      batch.stage = kGathering;
    }
    Append(batch.output, batch.outputLength, line);
    return;
  }
  if (static_cast<std::size_t>(batch.errorLength) + line.size() > kBatchErrorRoom) {
    WriteBatch();
    batch.stage = kGathering;
  }
  Append(batch.error, batch.errorLength, line);
}

void WriteOutputLine(std::string_view line) {
  if (Batching()) {
    GatherOutputLine(line);
  } else {
    WriteToConsole(IoOperation::WriteMessage, line);
  }
}

void WriteErrorLine(std::string_view line) {
  if (Batching()) {
    GatherErrorLine(line);
  } else {
    TryWriteToStandardError(line);
  }
}

}  // namespace

void BeginConsoleBatch() {
  batch.outputLength = 0;
  batch.errorLength = 0;
  batch.lines = 0;
  batch.merged = -1;
  batch.stage = kGathering;
}

void EndConsoleBatch() {
  WriteBatch();
  batch.stage = kNoBatch;
}

void WritePendingConsoleLines() {
  std::sig_atomic_t stage = batch.stage;
  batch.stage = kNoBatch;
  if (stage == kGathering) TryWriteToConsole(IoOperation::WriteMessage, BatchOutput());
  if (stage == kGathering || stage == kWritingOutput) TryWriteToStandardError(BatchError());
}

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutPieces(line, pieces);
  PutLineEnd(line, "\r\n");
  WriteOutputLine(line.View());
}

void WriteNoteLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutVisiblePieces(line, pieces);
  PutLineEnd(line, "\n");
  WriteErrorLine(line.View());
}

void WritePrompt(std::string_view prompt) { WriteToConsole(IoOperation::WritePrompt, prompt); }

void WriteLocatedLine(std::string_view file, std::string_view kind, std::uint64_t line,
                      std::initializer_list<std::string_view> pieces) {
  if (file.empty()) return;
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  Line located;
  PutVisiblePieces(located, {file});
  PutPieces(located, {":", {digits, static_cast<std::size_t>(end - digits)}, ": ", kind, ": "});
  PutVisiblePieces(located, pieces);
  PutLineEnd(located, "\n");
  WriteErrorLine(located.View());
}

void WriteMessageLine(std::string_view file, std::string_view kind, std::uint64_t line,
                      std::initializer_list<std::string_view> pieces) {
  WriteConsoleLine(pieces);
  WriteLocatedLine(file, kind, line, pieces);
}
