/*
 * Measures a declaration by building its interval in the shortest form and counting that against
 * the line's length.
 */
#include "show/declaration_line.h"

#include <algorithm>

#include "show/pieces.h"

bool IsNameText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

std::string BoundText(std::int16_t bound, bool shortest) {
  // -9999 takes five characters, as the pattern does; -10000 would take six.
  if (!shortest || bound > -10000) return std::to_string(bound);
  unsigned pattern = static_cast<std::uint16_t>(bound);
  std::string hex = "$";
  for (int shift = 12; shift >= 0; shift -= 4) hex += HexDigit(pattern >> shift);
  return hex;
}

std::string IntervalText(const Statement& s, bool shortest) {
  if (!IsNumeric(s)) return {};
  std::string interval = "<";
  interval += BoundText(s.lowerBound, shortest);
  interval += ',';
  interval += BoundText(s.upperBound, shortest);
  interval += '>';
  return interval;
}

std::size_t LongestDeclaredName(const Statement& s) {
  // The 2 is for ":=". With <0,100> and a text of 240 characters, 7 + 2 + 240 = 249 are used and 6
  // remain.
  std::size_t used = IntervalText(s, true).size() + 2 + s.text.Length();
  if (used >= kLineLength) return 0;
  return std::min(kLineLength - used, kNameLength);
}

bool CanBeBare(const Statement& s) {
  return IsNameText(s.text) && s.text.Length() + IntervalText(s, true).size() <= kLineLength;
}
