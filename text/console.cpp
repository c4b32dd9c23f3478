/*
 * Joins the pieces of each line in a stack buffer and passes the result on in a single call.
 * Console lines and prompts go through WriteToConsole, notes and located lines to standard error.
 * Located lines appear only once SetLocationFile has been given a name.
 */
#include "text/console.h"

#include <charconv>

#include "text/fixed_text.h"
#include "text/io_layer.h"
#include "text/line_buffer.h"

namespace {

// The longest line, a warning around a text of 255 characters after a
// location, is about 600 bytes.
constexpr std::size_t kLongestLine = 1024;

// Empty at the start, which keeps located lines off; a path over 255 characters is cut.
constinit Text locationFile;

void PutPieces(LineBuffer& line, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) Put(line, piece);
}

}  // namespace

void WriteConsoleLine(std::initializer_list<std::string_view> pieces) {
  char storage[kLongestLine];
  LineBuffer line{storage};
  PutPieces(line, pieces);
  PutLineEnd(line);
  WriteToConsole(IoOperation::WriteMessage, Contents(line));
}

void WriteNoteLine(std::initializer_list<std::string_view> pieces) {
  char storage[kLongestLine];
  LineBuffer line{storage};
  PutPieces(line, pieces);
  Put(line, "\n");
  TryWriteToStandardError(Contents(line));
}

void WritePrompt(std::string_view prompt) { WriteToConsole(IoOperation::WritePrompt, prompt); }

void SetLocationFile(std::string_view file) { locationFile = file; }

void WriteLocatedLine(std::string_view kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  if (locationFile.Empty()) return;
  // A 64-bit number has at most 20 digits, so the conversion always fits.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  char storage[kLongestLine];
  LineBuffer located{storage};
  PutPieces(located, {locationFile, ":", {digits, static_cast<std::size_t>(end - digits)}, ": ", kind, ": "});
  PutPieces(located, pieces);
  Put(located, "\n");
  TryWriteToStandardError(Contents(located));
}

// The same pieces go out twice; only the located copy shows the kind and line number.
void WriteMessageLine(std::string_view kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  WriteConsoleLine(pieces);
  WriteLocatedLine(kind, line, pieces);
}
