// Writes the compiled base's lines into a buffer that goes to the file
// whenever it fills and when the file is finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct BaseWriter {
  int fd;
  static constexpr std::size_t kBufferSize = 64 * 1024;
  char buffer[kBufferSize];
  std::size_t length = 0;
};

void WriteText(BaseWriter& writer, std::string_view text);
/// One number between two spaces of its own: " 12 ".
void WriteNumber(BaseWriter& writer, long value);
void EndLine(BaseWriter& writer);
/// Writes what is buffered.
void FlushBase(BaseWriter& writer);
