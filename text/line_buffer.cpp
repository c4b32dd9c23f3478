/*
 * Formats numbers of any size and reads a buffer back.
 */
#include "text/line_buffer.h"

#include <charconv>

void PutNumberPlain(LineBuffer& buffer, long value) {
  // The longest 64-bit long, 20 characters, fits with both spaces.
  char digits[24];
  digits[0] = ' ';
  char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, value).ptr;
  *end++ = ' ';
  Put(buffer, {digits, static_cast<std::size_t>(end - digits)});
}

std::string_view Contents(const LineBuffer& buffer) { return {buffer.storage.data(), buffer.length}; }
