#include "text/line_buffer.h"

#include <charconv>

void PutNumber(LineBuffer& buffer, long value) {
  constexpr std::size_t kLongest = 22;  // a 64-bit number with its sign and spaces
  // Written where it goes when there is room, else through a copy that
  // Put cuts.
  char digits[kLongest];
  bool inPlace = buffer.storage.size() - buffer.length >= kLongest;
  char* start = inPlace ? buffer.storage.data() + buffer.length : digits;
  start[0] = ' ';
  char* end = std::to_chars(start + 1, start + kLongest - 1, value).ptr;
  *end++ = ' ';
  std::size_t length = static_cast<std::size_t>(end - start);
  if (inPlace) {
    buffer.length += length;
  } else {
    Put(buffer, {digits, length});
  }
}

std::string_view Contents(const LineBuffer& buffer) { return {buffer.storage.data(), buffer.length}; }
