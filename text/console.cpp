#include "text/console.h"

#include "text/io_layer.h"
#include "text/line_buffer.h"

namespace {

// The longest line, a warning around a text of 255 characters, is about
// 300 bytes.
constexpr std::size_t kLongestLine = 1024;

void PutLine(LineBuffer& line, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) Put(line, piece);
  PutLineEnd(line);
}

}  // namespace

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  char storage[kLongestLine];
  LineBuffer line{storage};
  PutLine(line, pieces);
  WriteToConsole(IoOperation::WriteMessage, Contents(line));
}

void WriteNoteLine(std::initializer_list<std::string_view> pieces) {
  char storage[kLongestLine];
  LineBuffer line{storage};
  PutLine(line, pieces);
  TryWriteToStandardError(Contents(line));
}

void WritePrompt(std::string_view prompt) { WriteToConsole(IoOperation::WritePrompt, prompt); }
