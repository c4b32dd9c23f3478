// Lines built in memory before they are written in one piece: the whole
// compiled base, each line ended by CR LF. (The console builds its own
// lines, in system/console.cpp, below this layer.)
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

/// Bytes put into storage that its owner provides. The owner sizes the
/// storage for the longest output it can make; past it, bytes are dropped.
struct LineBuffer {
  std::span<char> storage;
  std::size_t length = 0;
};

// Inline: a compiled base is made of thousands of short pieces, and for
// the constant ones the copy becomes a store.
inline void Put(LineBuffer& buffer, std::string_view text) {
  std::size_t room = buffer.storage.size() - buffer.length;
  std::size_t taken = std::min(text.size(), room);
  // An empty view may hold a null pointer, which memcpy must never get.
  if (taken > 0) std::memcpy(buffer.storage.data() + buffer.length, text.data(), taken);
  buffer.length += taken;
}

/// One number between two spaces of its own, " 12 ", as std::to_chars
/// writes it, through a copy that Put cuts at the storage's end: the plain
/// way, PutNumber's for large numbers and its reference.
void PutNumberPlain(LineBuffer& buffer, long value);

/// The digits of a number below kSmallNumbers, left-aligned, and how many
/// they are: four bytes, so that a number's digits are one store.
struct SmallNumberDigits {
  char digits[3];
  std::uint8_t length;
};
inline constexpr long kSmallNumbers = 1000;

constexpr std::array<SmallNumberDigits, kSmallNumbers> MakeSmallNumberDigits() {
  std::array<SmallNumberDigits, kSmallNumbers> table{};
  for (long n = 0; n < kSmallNumbers; ++n) {
    SmallNumberDigits& entry = table[static_cast<std::size_t>(n)];
    int length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
    long rest = n;
    for (int i = length - 1; i >= 0; --i, rest /= 10) entry.digits[i] = static_cast<char>('0' + rest % 10);
    entry.length = static_cast<std::uint8_t>(length);
  }
  return table;
}
inline constexpr std::array<SmallNumberDigits, kSmallNumbers> kSmallNumberDigits = MakeSmallNumberDigits();

/// Writes " N " (or " -N " when `negative`) at `at` for a magnitude below
/// kSmallNumbers, its digits from the table in one store, and returns the
/// end. Up to six bytes are written whatever the number's length (the sign
/// and the spaces written whether kept or not, then overwritten or left
/// past the end).
inline char* WriteSmallNumber(char* at, bool negative, unsigned long magnitude) {
  const SmallNumberDigits& digits = kSmallNumberDigits[magnitude];
  std::size_t sign = negative;
  at[0] = ' ';
  at[1] = '-';
  std::memcpy(at + 1 + sign, &digits, sizeof digits);
  at[1 + sign + digits.length] = ' ';
  return at + 2 + sign + digits.length;
}

/// One number between two spaces of its own: " 12 ", written where it
/// goes. Inline, as Put is: a base is thousands of numbers, nearly all of
/// them below a thousand either way.
inline void PutNumber(LineBuffer& buffer, long value) {
  constexpr std::size_t kWritten = 6;  // what WriteSmallNumber may touch
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  if (magnitude >= kSmallNumbers || buffer.storage.size() - buffer.length < kWritten) {
    PutNumberPlain(buffer, value);
    return;
  }
  char* start = buffer.storage.data() + buffer.length;
  buffer.length = static_cast<std::size_t>(WriteSmallNumber(start, value < 0, magnitude) - buffer.storage.data());
}

inline void PutLineEnd(LineBuffer& buffer) { Put(buffer, "\r\n"); }
/// What has been put so far.
std::string_view Contents(const LineBuffer& buffer);
