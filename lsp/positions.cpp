#include "lsp/positions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the
// byte there starts none (overlong forms and surrogates are not
// well-formed).
std::size_t SequenceLength(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                                   ? 4
                                                                                        : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  unsigned char second = byte(1);
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// One character at `at`: its bytes and its code units.
struct Character {
  std::size_t bytes;
  std::size_t units;
};

// How many bytes from `at` (up to `limit` of them) are ASCII, each one
// character of one unit: counted eight at a time, then the rest, so that
// walking a long line of ASCII costs little.
std::size_t AsciiRun(std::string_view bytes, std::size_t at, std::size_t limit) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t run = 0;
  std::uint64_t word;
  while (run + sizeof word <= limit) {
    std::memcpy(&word, bytes.data() + at + run, sizeof word);
    if ((word & kHighBits) != 0) break;
    run += sizeof word;
  }
  while (run < limit && static_cast<unsigned char>(bytes[at + run]) < 0x80) ++run;
  return run;
}

Character CharacterAt(std::string_view bytes, std::size_t at, PositionEncoding encoding) {
  std::size_t length = SequenceLength(bytes, at);
  if (length == 0) return {1, 1};
  if (encoding == PositionEncoding::Utf8) return {length, length};
  return {length, length == 4 ? 2u : 1u};
}

}  // namespace

namespace {

// The lines of a client that told its one line end.
void IndexToldLines(std::string_view document, std::string_view separator, LineIndex& index) {
  for (std::size_t at = document.find(separator); at != std::string_view::npos;
       at = document.find(separator, at + separator.size())) {
    index.starts.push_back(at + separator.size());
  }
}

}  // namespace

std::string_view SeparatorBytes(LineSeparator separator) {
  switch (separator) {
    case LineSeparator::Lf: return "\n";
    case LineSeparator::CrLf: return "\r\n";
    case LineSeparator::Cr: return "\r";
    case LineSeparator::Any: break;
  }
  return "";
}

LineIndex IndexLines(std::string_view document, LineSeparator separator) {
  LineIndex index;
  index.size = document.size();
  index.separator = separator;
  index.starts.push_back(0);
  if (separator != LineSeparator::Any) {
    IndexToldLines(document, SeparatorBytes(separator), index);
    return index;
  }
  for (std::size_t i = 0; i < document.size(); ++i) {
    if (document[i] == kCr) {
      if (i + 1 < document.size() && document[i + 1] == kLf) ++i;
      index.starts.push_back(i + 1);
    } else if (document[i] == kLf) {
      index.starts.push_back(i + 1);
    }
  }
  return index;
}

namespace {

// Whether a line starts at `at` (0 < at <= the document's size): right
// after an LF, or a CR with no LF after it; or right after the told line
// end.
bool StartsLine(std::string_view document, std::size_t at, LineSeparator separator) {
  if (separator != LineSeparator::Any) {
    std::string_view end = SeparatorBytes(separator);
    return at >= end.size() && document.substr(at - end.size(), end.size()) == end;
  }
  char before = document[at - 1];
  return before == kLf || (before == kCr && (at == document.size() || document[at] != kLf));
}

}  // namespace

namespace {

// Whether bytes put in at `from`, none of them removed, leave every line
// start where it was, those after them moved by their length: true when
// they hold no CR and no LF and do not come between a CR and an LF (of
// which they would make a lone CR and a line). A start at `from` stays,
// as the byte before it does; no start comes after their last byte.
bool InsertKeepsLines(std::string_view document, std::size_t from, std::size_t inserted) {
  if (inserted == 0) return false;
  std::string_view bytes = document.substr(from, inserted);
  if (bytes.find_first_of("\r\n") != std::string_view::npos) return false;
  std::size_t after = from + inserted;
  return !(from > 0 && document[from - 1] == kCr && after < document.size() && document[after] == kLf);
}

}  // namespace

void UpdateLineIndex(LineIndex& index, std::string_view document, std::size_t from, std::size_t removed,
                     std::size_t inserted) {
  index.known = KnownPlace{};
  if (removed == 0 && InsertKeepsLines(document, from, inserted)) {
    // What typing a character is: the starts after it move, no other
    // changes (the general way below finds the same).
    std::vector<std::size_t>& starts = index.starts;
    auto after = std::upper_bound(starts.begin(), starts.end(), from);
    for (auto start = after; start != starts.end(); ++start) *start += inserted;
    index.size = document.size();
    return;
  }
  // A start at s depends on the bytes at s - 2 to s (a CR LF told, or a
  // CR and what follows it): those before `from` and after the new bytes
  // and one more are as they were, the others are looked at again.
  std::vector<std::size_t>& starts = index.starts;
  std::size_t first = static_cast<std::size_t>(
      std::lower_bound(starts.begin() + 1, starts.end(), std::max<std::size_t>(from, 1)) - starts.begin());
  std::size_t kept = static_cast<std::size_t>(
      std::lower_bound(starts.begin() + first, starts.end(), from + removed + 2) - starts.begin());
  std::size_t begin = std::max<std::size_t>(from, 1);
  std::size_t last = std::min(from + inserted + 1, document.size());
  std::size_t found = 0;
  for (std::size_t at = begin; at <= last; ++at) found += StartsLine(document, at, index.separator);
  // Room for the starts found in place of those looked at again; the
  // starts after them move by the change in length.
  if (found > kept - first) {
    starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(kept), found - (kept - first), 0);
  } else {
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(first + found), starts.begin() + static_cast<std::ptrdiff_t>(kept));
  }
  for (std::size_t i = first + found; i < starts.size(); ++i) starts[i] = starts[i] - removed + inserted;
  std::size_t next = first;
  for (std::size_t at = begin; at <= last; ++at) {
    if (StartsLine(document, at, index.separator)) starts[next++] = at;
  }
  index.size = document.size();
}

std::size_t LineContentEnd(std::string_view document, const LineIndex& index, std::size_t line) {
  if (line + 1 >= index.starts.size()) return index.size;
  if (index.separator != LineSeparator::Any) return index.starts[line + 1] - SeparatorBytes(index.separator).size();
  std::size_t end = index.starts[line + 1] - 1;
  if (document[end] == kLf && end > index.starts[line] && document[end - 1] == kCr) --end;
  return end;
}

std::size_t LineOf(const LineIndex& index, std::size_t offset) {
  auto after = std::upper_bound(index.starts.begin(), index.starts.end(), offset);
  return static_cast<std::size_t>(after - index.starts.begin()) - 1;
}

Position PositionOf(std::string_view document, const LineIndex& index, std::size_t offset,
                    PositionEncoding encoding) {
  offset = std::min(offset, index.size);
  std::size_t line = LineOf(index, offset);
  std::size_t end = std::min(offset, LineContentEnd(document, index, line));
  std::size_t units = 0;
  for (std::size_t at = index.starts[line]; at < end;) {
    std::size_t ascii = AsciiRun(document, at, end - at);
    at += ascii;
    units += ascii;
    if (at == end) break;
    Character c = CharacterAt(document, at, encoding);
    at += c.bytes;
    units += c.units;
  }
  return {line, units};
}

std::size_t OffsetOf(std::string_view document, const LineIndex& index, Position position,
                     PositionEncoding encoding, std::size_t* character) {
  std::size_t ignored = 0;
  std::size_t& units = character != nullptr ? *character : ignored;
  if (position.line >= index.starts.size()) {
    units = static_cast<std::size_t>(-1);
    return index.size;
  }
  std::size_t end = LineContentEnd(document, index, position.line);
  std::size_t at = index.starts[position.line];
  units = 0;
  const KnownPlace& known = index.known;
  if (known.line == position.line && known.character <= position.character) {
    // The walk from the line's start passes there: it goes on from it.
    at = known.offset;
    units = known.character;
  }
  while (at < end && units < position.character) {
    std::size_t ascii = AsciiRun(document, at, std::min(end - at, position.character - units));
    at += ascii;
    units += ascii;
    if (at == end || units == position.character) break;
    Character c = CharacterAt(document, at, encoding);
    at += c.bytes;
    units += c.units;
  }
  return std::min(at, end);
}

void KnowPlaceAfterInsert(LineIndex& index, std::size_t line, std::size_t character, std::size_t offset,
                          std::string_view inserted, PositionEncoding encoding) {
  index.known = KnownPlace{};
  if (line >= index.starts.size() || inserted.empty()) return;
  // Each of its characters whole, and none a line end, the walk of the
  // line passes through every character of the text put in as it passes
  // through the text alone.
  std::size_t units = 0;
  for (std::size_t at = 0; at < inserted.size();) {
    std::size_t ascii = AsciiRun(inserted, at, inserted.size() - at);
    for (std::size_t end = at + ascii; at < end; ++at) {
      if (inserted[at] == kCr || inserted[at] == kLf) return;
    }
    units += ascii;
    if (at == inserted.size()) break;
    if (SequenceLength(inserted, at) == 0) return;
    Character c = CharacterAt(inserted, at, encoding);
    at += c.bytes;
    units += c.units;
  }
  index.known = KnownPlace{line, character + units, offset + inserted.size()};
}
