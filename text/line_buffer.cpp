#include "text/line_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

void Put(LineBuffer& buffer, std::string_view text) {
  std::size_t room = buffer.storage.size() - buffer.length;
  std::size_t taken = std::min(text.size(), room);
  // An empty view may hold a null pointer, which memcpy must never get.
  if (taken > 0) std::memcpy(buffer.storage.data() + buffer.length, text.data(), taken);
  buffer.length += taken;
}

void PutNumber(LineBuffer& buffer, long value) {
  char digits[24];
  digits[0] = ' ';
  char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, value).ptr;
  *end++ = ' ';
  Put(buffer, {digits, static_cast<std::size_t>(end - digits)});
}

void PutLineEnd(LineBuffer& buffer) { Put(buffer, "\r\n"); }

std::string_view Contents(const LineBuffer& buffer) { return {buffer.storage.data(), buffer.length}; }
