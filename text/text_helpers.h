// The small text operations that every line compiler is built from.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/fixed_text.h"

/// Where the two characters of `separator` first stand in `source`, or
/// npos.
std::size_t FindPair(std::string_view separator, std::string_view source);

/// Looks for the first `separator` (one or two characters) in `source`.
/// When found, `before` gets the text before it and `after` the text
/// after it, and the result is true; otherwise nothing changes and the
/// result is false. The texts are views of one line; `source` is taken by
/// value, so `before` or `after` may be the very variable passed as the
/// source, which is how a text is consumed piece by piece.
// Inline: a rule line is split a dozen times, mostly at one character, and
// a call that saves and restores its registers cost more than the search.
inline bool SplitAt(std::string_view separator, std::string_view source, std::string_view& before,
                    std::string_view& after) {
  std::size_t at = std::string_view::npos;
  if (separator.size() == 2) {
    at = FindPair(separator, source);
  } else if (!source.empty()) {
    const void* found = std::memchr(source.data(), separator[0], source.size());
    if (found != nullptr) at = static_cast<std::size_t>(static_cast<const char*>(found) - source.data());
  }
  if (at == std::string_view::npos) return false;
  before = source.substr(0, at);
  after = source.substr(at + separator.size());
  return true;
}

/// True for a line that is blank or a comment: its first character other
/// than a space (byte 32) is ';', or it has none. A tab is no space.
/// The reader's fast path asks the same of a line in its buffer
/// (IsBlankLine in text/line_reader.cpp); the table of lines in
/// tests/unit/line_reader_test.cpp holds the two to one answer.
inline bool IsBlankOrComment(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && line[first] == ' ') ++first;
  return first == line.size() || line[first] == ';';
}

/// False for a line whose first character rules out a blank or comment
/// line by the rule above (the line's end aside): the reader's fast path
/// settles most lines by this alone.
inline bool MayStartBlankOrComment(char first) { return first == ' ' || first == ';'; }

/// The text without the spaces (byte 32) at its start and its end.
inline std::string_view TrimSpaces(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// Deletes every space (byte 32) in place; tabs and other bytes stay.
/// The bytes before the first space stay where they are, found by one
/// search: a declaration's name mostly has a space only at its end.
template <std::size_t Capacity>
void RemoveSpaces(FixedText<Capacity>& text) {
  std::string_view view = text.View();
  std::size_t kept = view.find(' ');
  if (kept == std::string_view::npos) return;
  for (std::size_t i = kept + 1; i < text.Length(); ++i) {
    if (text[i] != ' ') text[kept++] = text[i];
  }
  text.Truncate(kept);
}

/// Reads an integer: leading spaces, an optional sign, then decimal digits
/// or '$' and hexadecimal digits, and nothing after them. A decimal value
/// must fit 32 signed bits; a hexadecimal one may be any 32-bit pattern of
/// at most eight significant digits. `value` gets the low 16 bits as a
/// signed number, or 0 when the text is no integer (result false).
bool ParseInteger(std::string_view text, std::int16_t& value);
