// The key of a name as written, made inline where names are looked up:
// a call, and the key handed back through memory, cost as much as making
// it. Most names are one word between spaces, whose key is made here in
// registers; the rest take the long way in text/language_rules.cpp.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/fixed_text.h"
#include "text/language_rules.h"

namespace name_key_detail {

// Sixteen bytes as one value, compared and changed all at once (with
// SSE2 on x86-64, by the compiler's vector extension on any processor).
using Bytes16 = signed char __attribute__((vector_size(16)));
inline constexpr std::size_t kShortWord = sizeof(Bytes16);
inline constexpr Bytes16 kLanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr signed char kCaseBit = 'a' - 'A';  // set in a lower-case letter

using UnsignedBytes16 = unsigned char __attribute__((vector_size(16)));

// -1 in each byte from `low` to `high`, 0 in the others.
inline Bytes16 InRange(Bytes16 x, char low, char high) {
  auto moved = std::bit_cast<Bytes16>(std::bit_cast<UnsignedBytes16>(x) + static_cast<unsigned char>(128 - low));
  return moved < static_cast<signed char>(high - low + 1 - 128);
}

using Halves16 = std::uint64_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little, "a word's bytes are put together as little-endian numbers");

inline std::uint64_t Load64(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint32_t Load32(const char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A word of 1 to 16 bytes as the two halves of a vector, zero past the
// word (as little-endian numbers: the first byte lowest). Each half is
// made in a register from two loads of fixed size that overlap where the
// word is shorter than both, and moved into the vector whole: a vector
// read back from smaller pieces stored to memory would wait for the
// stores to leave for the cache, which cost more than the whole check.
inline Bytes16 ShortWordBytes(const char* word, std::size_t length) {
  // Each way makes its own vector: were the halves joined after the ways
  // met, the compiler would pass one of them through memory.
  if (length > 8) {
    // The last eight bytes moved down over those that the first load has.
    std::uint64_t high = Load64(word + length - 8) >> (8 * (16 - length));
    return std::bit_cast<Bytes16>(Halves16{Load64(word), high});
  }
  std::uint64_t low;
  if (length >= 4) {
    low = Load32(word) | std::uint64_t{Load32(word + length - 4)} << (8 * (length - 4));
  } else {
    // One, two or three bytes: the first, the middle and the last.
    low = std::uint64_t{static_cast<unsigned char>(word[0])} |
          std::uint64_t{static_cast<unsigned char>(word[length / 2])} << (8 * (length / 2)) |
          std::uint64_t{static_cast<unsigned char>(word[length - 1])} << (8 * (length - 1));
  }
  return std::bit_cast<Bytes16>(Halves16{low, 0});
}

// The key of a word of 1 to 16 bytes between no spaces, every byte checked
// and raised at once. False when a byte of it is no name character (a
// space, too): the caller then takes the long way.
inline bool KeyOfShortWord(const char* word, std::size_t length, NameText& key) {
  Bytes16 x = ShortWordBytes(word, length);
  // Each range asked by one addition and one comparison: the range moved
  // to the bottom of the signed bytes (the addition of unsigned bytes
  // wraps), where nothing lies below it. Letters are asked with the case
  // bit set, and raised by clearing it.
  Bytes16 letter = InRange(x | kCaseBit, 'a', 'z');
  Bytes16 digit = InRange(x, '0', '9');
  // The bytes past the word are zero, which is no name character.
  Halves16 mismatch = std::bit_cast<Halves16>((letter | digit) ^ (kLanes < static_cast<signed char>(length)));
  if ((mismatch[0] | mismatch[1]) != 0) return false;
  // The key's ten bytes taken from the vector's halves in registers, not
  // stored whole and read back in part.
  Halves16 raised = std::bit_cast<Halves16>(x & ~(letter & kCaseBit));
  key.AssignZeroPadded(raised[0], static_cast<std::uint16_t>(raised[1]), length);
  return true;
}

// The key of a word longer than 16 bytes, a byte at a time; false as
// above. Out of line, so that the registers it needs are not saved on the
// way of a short word.
bool KeyOfLongWord(const char* word, std::size_t length, NameText& key);

}  // namespace name_key_detail

/// NameKeyOf of a name written as one word of name characters, with
/// spaces at most before and after it; false, with no key made, for any
/// other text, whose key NameKeyOf then makes the long way.
inline bool NameKeyOfOneWord(std::string_view text, NameText& key) {
  using namespace name_key_detail;
  text = text.substr(0, kLineLength);
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  const char* word = text.data() + first;
  std::size_t length = end - first;
  if (length == 0) {
    key = NameText();
    return true;
  }
  return length <= kShortWord ? KeyOfShortWord(word, length, key) : KeyOfLongWord(word, length, key);
}

/// The key of a name as written. False when the name holds a byte that no
/// name may.
inline bool NameKeyOf(std::string_view text, NameText& key) {
  // Every name looked up comes here, mostly written as one word between
  // spaces: that is checked and cut to its key in one pass over the word,
  // without the whole normal form. A name with a space inside or a bad
  // byte takes the long way.
  return NameKeyOfOneWord(text, key) || NameKeyOfNormalForm(text, key);
}
