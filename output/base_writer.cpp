/*
 * Text and numbers gather in the writer's fixed buffer, which goes to the descriptor once it is
 * full and more text follows; what remains after that reaches the file only through a last
 * FlushBase.
 */
#include "output/base_writer.h"

#include <charconv>
#include <cstring>

#include "text/io_layer.h"

void WriteText(BaseWriter& writer, std::string_view text) {
  while (!text.empty()) {
    if (writer.length == BaseWriter::kBufferSize) FlushBase(writer);
    std::size_t taken = std::min(text.size(), BaseWriter::kBufferSize - writer.length);
    std::memcpy(writer.buffer + writer.length, text.data(), taken);
    writer.length += taken;
    text.remove_prefix(taken);
  }
}

void WriteNumber(BaseWriter& writer, long value) {
  // A 64-bit long takes at most 20 characters, so with both spaces 22 of the 24 are used.
  char digits[24];
  digits[0] = ' ';
  char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, value).ptr;
  *end++ = ' ';
  WriteText(writer, {digits, static_cast<std::size_t>(end - digits)});
}

void EndLine(BaseWriter& writer) { WriteText(writer, "\r\n"); }

void FlushBase(BaseWriter& writer) {
  std::size_t length = writer.length;
  writer.length = 0;
  if (length > 0) WriteToFile(IoOperation::WriteBase, writer.fd, writer.buffer, length);
}
