#include "system/console.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "system/io_layer.h"

namespace {

// The longest line, a warning around a text of 255 characters after a
// location, is about 600 bytes; a longer one is cut, its line end kept.
constexpr std::size_t kLongestLine = 1024;
constexpr std::size_t kRoomForLineEnd = 2;

struct Line {
  char bytes[kLongestLine];
  std::size_t length = 0;
  std::string_view View() const { return {bytes, length}; }
};

void PutPieces(Line& line, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    std::size_t taken = std::min(piece.size(), kLongestLine - kRoomForLineEnd - line.length);
    // An empty view may hold a null pointer, which memcpy must never get.
    if (taken > 0) std::memcpy(line.bytes + line.length, piece.data(), taken);
    line.length += taken;
  }
}

void PutLineEnd(Line& line, std::string_view end) {
  std::memcpy(line.bytes + line.length, end.data(), end.size());
  line.length += end.size();
}

// Kept for the whole run: the file that located lines name.
constinit char locationFile[256];
constinit std::size_t locationFileLength = 0;

}  // namespace

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutPieces(line, pieces);
  PutLineEnd(line, "\r\n");
  WriteToConsole(IoOperation::WriteMessage, line.View());
}

void WriteNoteLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutPieces(line, pieces);
  PutLineEnd(line, "\n");
  TryWriteToStandardError(line.View());
}

void WritePrompt(std::string_view prompt) { WriteToConsole(IoOperation::WritePrompt, prompt); }

void SetLocationFile(std::string_view file) {
  locationFileLength = std::min(file.size(), sizeof locationFile);
  if (locationFileLength > 0) std::memcpy(locationFile, file.data(), locationFileLength);
}

void WriteLocatedLine(std::string_view kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  if (locationFileLength == 0) return;
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  Line located;
  PutPieces(located, {{locationFile, locationFileLength}, ":", {digits, static_cast<std::size_t>(end - digits)},
                      ": ", kind, ": "});
  PutPieces(located, pieces);
  PutLineEnd(located, "\n");
  TryWriteToStandardError(located.View());
}

void WriteMessageLine(std::string_view kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  WriteConsoleLine(pieces);
  WriteLocatedLine(kind, line, pieces);
}
