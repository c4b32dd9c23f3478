// Pieces of text put side by side, for the lines kbc-show writes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Also keeps GCC 12 from a false -Wrestrict warning that "literal" +
// std::string sets off.
inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

/// Appends the pieces to `text`.
inline void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) text += piece;
}

inline std::string Decimal(long value) { return std::to_string(value); }

/// The upper-case hexadecimal digit of the low four bits of `value`.
inline char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }
