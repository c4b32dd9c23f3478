#include "system/console.h"

#include <algorithm>
#include <cstring>

#include "system/io_layer.h"

namespace {

// The longest line, a warning around a text of 255 characters, is about
// 300 bytes; a longer one is cut, its line end kept.
constexpr std::size_t kLongestLine = 1024;

struct Line {
  char bytes[kLongestLine];
  std::size_t length = 0;
  std::string_view View() const { return {bytes, length}; }
};

void PutLine(Line& line, std::initializer_list<std::string_view> pieces) {
  constexpr std::string_view kLineEnd = "\r\n";
  for (std::string_view piece : pieces) {
    std::size_t taken = std::min(piece.size(), kLongestLine - kLineEnd.size() - line.length);
    // An empty view may hold a null pointer, which memcpy must never get.
    if (taken > 0) std::memcpy(line.bytes + line.length, piece.data(), taken);
    line.length += taken;
  }
  std::memcpy(line.bytes + line.length, kLineEnd.data(), kLineEnd.size());
  line.length += kLineEnd.size();
}

}  // namespace

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutLine(line, pieces);
  WriteToConsole(IoOperation::WriteMessage, line.View());
}

void WriteNoteLine(std::initializer_list<std::string_view> pieces) {
  Line line;
  PutLine(line, pieces);
  TryWriteToStandardError(line.View());
}

void WritePrompt(std::string_view prompt) { WriteToConsole(IoOperation::WritePrompt, prompt); }
