// Lines built in memory before they are written in one piece: the whole
// compiled base, each line ended by CR LF. (The console builds its own
// lines, in system/console.cpp, below this layer.)
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

/// Bytes put into storage that its owner provides. The owner sizes the
/// storage for the longest output it can make; past it, bytes are dropped.
struct LineBuffer {
  std::span<char> storage;
  std::size_t length = 0;
};

/// PutNumber near the end of the storage, through a copy that Put cuts.
void PutNumberThroughCopy(LineBuffer& buffer, long value);

// Inline: a compiled base is made of thousands of short pieces, and for
// the constant ones the copy becomes a store.
inline void Put(LineBuffer& buffer, std::string_view text) {
  std::size_t room = buffer.storage.size() - buffer.length;
  std::size_t taken = std::min(text.size(), room);
  // An empty view may hold a null pointer, which memcpy must never get.
  if (taken > 0) std::memcpy(buffer.storage.data() + buffer.length, text.data(), taken);
  buffer.length += taken;
}

/// One number between two spaces of its own: " 12 ", written where it
/// goes. Inline, as Put is: a base is thousands of numbers.
inline void PutNumber(LineBuffer& buffer, long value) {
  constexpr std::size_t kLongest = 22;  // a 64-bit number with its sign and spaces
  if (buffer.storage.size() - buffer.length < kLongest) {
    PutNumberThroughCopy(buffer, value);
    return;
  }
  char* start = buffer.storage.data() + buffer.length;
  start[0] = ' ';
  char* end = std::to_chars(start + 1, start + kLongest - 1, value).ptr;
  *end++ = ' ';
  buffer.length += static_cast<std::size_t>(end - start);
}

inline void PutLineEnd(LineBuffer& buffer) { Put(buffer, "\r\n"); }
/// What has been put so far.
std::string_view Contents(const LineBuffer& buffer);
