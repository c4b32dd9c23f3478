#include "text/language_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/fixed_text.h"

namespace {

// For each byte, the character it stands for in a normal name: digits and
// upper-case letters as they are, lower-case letters raised; kDropped for
// the space, which a name leaves out; 0 for a byte that no name may hold.
constexpr char kDropped = 1;

constexpr std::array<char, 256> MakeNameCharacters() {
  std::array<char, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c - 'a' + 'A');
  table[' '] = kDropped;
  return table;
}
constexpr std::array<char, 256> kNameCharacters = MakeNameCharacters();

}  // namespace

bool IsNameCharacter(char c) { return kNameCharacters[static_cast<unsigned char>(c)] > kDropped; }

bool NormalFormOf(std::string_view text, Text& normal) {
  text = text.substr(0, kLineLength);  // as a copy into a line would be cut
  char form[kLineLength];
  std::size_t length = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char upper = kNameCharacters[static_cast<unsigned char>(text[i])];
    if (upper == 0) break;
    form[length] = upper;
    length += upper != kDropped;
  }
  bool valid = i == text.size();
  for (; i < text.size(); ++i) {
    if (text[i] != ' ') form[length++] = text[i];
  }
  normal.Assign(std::string_view(form, length));
  return valid;
}

// The key by its definition: of the whole normal form.
bool NameKeyOfNormalForm(std::string_view text, NameText& key) {
  Text normal;
  bool valid = NormalFormOf(text, normal);
  key = NormalNameKey(normal);
  return valid;
}

namespace {

// Sixteen bytes as one value, compared and changed all at once (with
// SSE2 on x86-64, by the compiler's vector extension on any processor).
using Bytes16 = signed char __attribute__((vector_size(16)));
constexpr std::size_t kShortWord = sizeof(Bytes16);
constexpr Bytes16 kLanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr signed char kCaseBit = 'a' - 'A';  // set in a lower-case letter

using UnsignedBytes16 = unsigned char __attribute__((vector_size(16)));

// -1 in each byte from `low` to `high`, 0 in the others.
Bytes16 InRange(Bytes16 x, char low, char high) {
  auto moved = std::bit_cast<Bytes16>(std::bit_cast<UnsignedBytes16>(x) + static_cast<unsigned char>(128 - low));
  return moved < static_cast<signed char>(high - low + 1 - 128);
}

using Halves16 = std::uint64_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little, "a word's bytes are put together as little-endian numbers");

std::uint64_t Load64(const char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t Load32(const char* at) {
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
Bytes16 ShortWordBytes(const char* word, std::size_t length) {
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
bool KeyOfShortWord(const char* word, std::size_t length, NameText& key) {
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

// The key of a longer word, a byte at a time; false as above. Apart, so
// that the registers it needs are not saved on the way of a short word.
[[gnu::noinline]] bool KeyOfLongWord(const char* word, std::size_t length, NameText& key) {
  // Every character looked up and kept alike, without a branch for each:
  // whether one was a space or a bad byte is asked once, at the end.
  // The key's characters kept, the rest only checked.
  char form[kNameLength] = {};
  bool oneWord = true;
  for (std::size_t i = 0; i < kNameLength; ++i) {
    char upper = kNameCharacters[static_cast<unsigned char>(word[i])];
    form[i] = upper;
    oneWord &= upper > kDropped;
  }
  for (std::size_t i = kNameLength; i < length; ++i) {
    oneWord &= kNameCharacters[static_cast<unsigned char>(word[i])] > kDropped;
  }
  if (!oneWord) return false;
  key.AssignZeroPadded(form, kNameLength);
  return true;
}

}  // namespace

bool NameKeyOfOneWord(std::string_view text, NameText& key) {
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

bool NameKeyOf(std::string_view text, NameText& key) {
  // Every name looked up comes here, mostly written as one word between
  // spaces: that is checked and cut to its key in one pass over the word,
  // without the whole normal form. A name with a space inside or a bad
  // byte takes the long way.
  return NameKeyOfOneWord(text, key) || NameKeyOfNormalForm(text, key);
}

std::size_t NameEditDistance(std::string_view a, std::string_view b) {
  a = a.substr(0, kLineLength);
  b = b.substr(0, kLineLength);
  // Three rows of the table at a time: a swap looks two rows back.
  using Row = std::array<std::size_t, kLineLength + 1>;
  Row twoBack{};
  Row previous{};
  Row current{};
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], twoBack[j - 2] + 1);
      }
    }
    twoBack = previous;
    previous = current;
  }
  return previous[b.size()];
}

bool NameMayStandAfter(std::string_view before) {
  if (before.find(';') != std::string_view::npos) return false;
  if (before.find(":=") != std::string_view::npos) return false;
  std::size_t arrow = before.find("=>");
  if (arrow != std::string_view::npos) return before.find('(', arrow) == std::string_view::npos;
  std::size_t open = before.rfind('<');
  return open == std::string_view::npos || before.find('>', open) != std::string_view::npos;
}

LineEnds LineEndsOf(std::string_view text) {
  std::size_t first = text.find_first_of("\r\n");
  return first == std::string_view::npos ? LineEnds::Undecided : LineEndsAfter(text[first]);
}
