#include "text/language_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/fixed_text.h"
#include "text/name_key.h"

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

namespace name_key_detail {

bool KeyOfLongWord(const char* word, std::size_t length, NameText& key) {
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

}  // namespace name_key_detail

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
