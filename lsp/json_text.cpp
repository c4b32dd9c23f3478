#include "lsp/json_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::string_view kReplacement = "\\uFFFD";
constexpr std::size_t kEscapeSize = 6;  // \uXXXX

// The code unit of a \uXXXX escape at `at`, or -1 when there is none.
long EscapedUnit(std::string_view text, std::size_t at) {
  if (text.size() - at < kEscapeSize || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + kEscapeSize; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool IsHigh(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string_view WithoutLoneSurrogates(std::string_view text, std::string& copy) {
  bool copied = false;
  // A backslash outside a string makes no JSON text, so every backslash
  // starts an escape: pairing them from the left finds each one.
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    long unit = EscapedUnit(text, at);
    if (unit < 0) {
      at += 2;
      continue;
    }
    if (IsHigh(unit) && IsLow(EscapedUnit(text, at + kEscapeSize))) {
      at += 2 * kEscapeSize;
      continue;
    }
    if (IsHigh(unit) || IsLow(unit)) {
      if (!copied) copy.assign(text);
      copied = true;
      copy.replace(at, kEscapeSize, kReplacement);
    }
    at += kEscapeSize;
  }
  return copied ? std::string_view(copy) : text;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 (a control
// character, an overlong form, a surrogate, a sequence cut off).
std::size_t CharacterLength(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  unsigned char lead = byte(0);
  if (lead < 0x20) return 0;
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                                   ? 4
                                                                                        : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Whether a run without escapes holds characters only: eight bytes at a
// time while they are printable ASCII (no byte at or above 0x80, none
// below 0x20, which subtracting 0x20 from each turns negative), the rest
// a character at a time.
bool WellFormed(std::string_view run) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  std::size_t at = 0;
  while (at < run.size()) {
    std::uint64_t word;
    if (run.size() - at >= sizeof word) {
      std::memcpy(&word, run.data() + at, sizeof word);
      if (((word | (word - kSpaces)) & kHighBits) == 0) {
        at += sizeof word;
        continue;
      }
    }
    std::size_t length = CharacterLength(run, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes the escape at `at` (a backslash) onto `out`, moving `at` past
// it; false for one JSON does not know. A surrogate escape stands with
// the one after it for the character the pair makes; alone, for U+FFFD.
bool DecodeEscape(std::string_view quoted, std::size_t& at, std::string& out) {
  if (at + 1 >= quoted.size()) return false;
  static constexpr std::string_view kShort = "\"\\/bfnrt";
  static constexpr std::string_view kMeant = "\"\\/\b\f\n\r\t";
  std::size_t shortForm = kShort.find(quoted[at + 1]);
  if (shortForm != std::string_view::npos) {
    out += kMeant[shortForm];
    at += 2;
    return true;
  }
  long unit = EscapedUnit(quoted, at);
  if (unit < 0) return false;
  at += kEscapeSize;
  if (IsHigh(unit) && IsLow(EscapedUnit(quoted, at))) {
    long low = EscapedUnit(quoted, at);
    at += kEscapeSize;
    AppendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00));
  } else {
    AppendUtf8(out, IsHigh(unit) || IsLow(unit) ? 0xFFFD : static_cast<std::uint32_t>(unit));
  }
  return true;
}

}  // namespace

bool DecodeJsonString(std::string_view quoted, std::string& decoded) {
  decoded.clear();
  decoded.reserve(quoted.size());
  std::size_t at = 0;
  while (at < quoted.size()) {
    std::size_t escape = quoted.find('\\', at);
    std::string_view run = quoted.substr(at, escape == std::string_view::npos ? std::string_view::npos : escape - at);
    if (!WellFormed(run)) return false;
    decoded.append(run);
    if (escape == std::string_view::npos) break;
    at = escape;
    if (!DecodeEscape(quoted, at, decoded)) return false;
  }
  return true;
}

namespace {

using Json = nlohmann::json;

// A JSON text read as the library reads it (RFC 8259, nothing more: no
// comments, no trailing commas, a UTF-8 byte-order mark skipped at the
// start), into the library's own values, or only checked.
using Reader = JsonCursor;

// Nesting deeper than this is left to the library, which has no limit:
// each level here is a frame on the stack.
constexpr int kDeepest = 200;

bool ReadValue(Reader& reader, Json* value, std::string& scratch);

void SkipSpaces(Reader& reader) {
  while (reader.at < reader.text.size()) {
    char c = reader.text[reader.at];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    ++reader.at;
  }
}

bool Next(Reader& reader, char expected) { return JsonNext(reader, expected); }

// The bytes of a word of eight (the first lowest) that end a plain run
// of a string, each as the high bit of its place: a quote, a backslash, a
// control character, a byte past ASCII. A byte equal to b is a zero byte
// of the word xor b repeated, and (y - 0x01..01) & ~y sets the high bit
// of a zero byte's place; a borrow runs upwards only, so the lowest bit
// set is that of the first such byte, where bits above it may be wrong.
std::uint64_t PlainRunStops(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  auto equal = [&](unsigned char b) {
    std::uint64_t y = word ^ (kOnes * b);
    return (y - kOnes) & ~y;
  };
  return (word | (word - kOnes * 0x20) | equal('"') | equal('\\')) & kHighBits;
}

// Most strings of a message are short keys and values of printable
// ASCII: one pass, eight bytes at a time, finds the quote that ends such
// a string. Where the string holds an escape or a byte past ASCII first,
// kNotPlain: it is read by its runs (ReadStringView). kNoString for a
// control character, which no string holds, or no quote at all.
constexpr std::size_t kNotPlain = std::string_view::npos;
constexpr std::size_t kNoString = std::string_view::npos - 1;

std::size_t PlainStringEnd(std::string_view text, std::size_t open) {
  std::size_t at = open;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    while (text.size() - at >= sizeof word) {
      std::memcpy(&word, text.data() + at, sizeof word);
      std::uint64_t stops = PlainRunStops(word);
      if (stops != 0) {
        at += static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        break;
      }
      at += sizeof word;
    }
  }
  for (; at < text.size(); ++at) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '"') return at;
    if (c < 0x20) return kNoString;
    if (c == '\\' || c >= 0x80) return kNotPlain;
  }
  return kNoString;
}

// A string, from its opening quote: its characters end at the first
// quote after an even number of backslashes (each backslash of a string
// starts an escape), and are decoded in runs between the escapes. A plain
// one is `view` itself, in the text; any other is decoded into `decoded`,
// and `view` shows that.
bool ReadStringView(Reader& reader, std::string& decoded, std::string_view& view) {
  if (!Next(reader, '"')) return false;
  std::size_t open = reader.at;
  std::size_t plainEnd = PlainStringEnd(reader.text, open);
  if (plainEnd == kNoString) return false;
  if (plainEnd != kNotPlain) {
    view = reader.text.substr(open, plainEnd - open);
    reader.at = plainEnd + 1;
    return true;
  }
  std::size_t close = open;
  for (;;) {
    close = reader.text.find('"', close);
    if (close == std::string_view::npos) return false;
    std::size_t backslashes = 0;
    while (close - backslashes > open && reader.text[close - backslashes - 1] == '\\') ++backslashes;
    if (backslashes % 2 == 0) break;
    ++close;
  }
  reader.at = close + 1;
  if (!DecodeJsonString(reader.text.substr(open, close - open), decoded)) return false;
  view = decoded;
  return true;
}

bool ReadString(Reader& reader, std::string& decoded) {
  std::string_view view;
  if (!ReadStringView(reader, decoded, view)) return false;
  if (view.data() != decoded.data()) decoded.assign(view);
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// A number as the library keeps it: an integer without fraction or
// exponent that fits 64 bits (unsigned unless negative), else a double,
// which must be finite.
bool ReadNumber(Reader& reader, Json* value) {
  std::string_view text = reader.text;
  std::size_t begin = reader.at;
  std::size_t at = begin + (text[begin] == '-' ? 1 : 0);
  std::size_t whole = Digits(text, at);
  if (whole == 0 || (whole > 1 && text[at] == '0')) return false;
  at += whole;
  bool integer = true;
  if (at < text.size() && text[at] == '.') {
    std::size_t fraction = Digits(text, at + 1);
    if (fraction == 0) return false;
    at += 1 + fraction;
    integer = false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
    std::size_t exponent = Digits(text, at + 1 + sign);
    if (exponent == 0) return false;
    at += 1 + sign + exponent;
    integer = false;
  }
  reader.at = at;
  const char* first = text.data() + begin;
  const char* last = text.data() + at;
  if (integer && text[begin] == '-') {
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc() && end == last) {
      if (value != nullptr) *value = number;
      return true;
    }
  } else if (integer) {
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    if (error == std::errc() && end == last) {
      if (value != nullptr) *value = number;
      return true;
    }
  }
  double number = std::strtod(std::string(first, last).c_str(), nullptr);
  if (!std::isfinite(number)) return false;
  if (value != nullptr) *value = number;
  return true;
}

bool ReadLiteral(Reader& reader, std::string_view word, Json literal, Json* value) {
  if (reader.text.substr(reader.at, word.size()) != word) return false;
  reader.at += word.size();
  if (value != nullptr) *value = std::move(literal);
  return true;
}

bool ReadArray(Reader& reader, Json* value, std::string& scratch) {
  Json::array_t* items = nullptr;
  if (value != nullptr) {
    *value = Json::array();
    items = &value->get_ref<Json::array_t&>();
  }
  ++reader.at;
  if (Next(reader, ']')) return true;
  do {
    if (items != nullptr) items->emplace_back();
    if (!ReadValue(reader, items == nullptr ? nullptr : &items->back(), scratch)) return false;
  } while (Next(reader, ','));
  return Next(reader, ']');
}

// A key given twice keeps its last value, as with the library.
bool ReadObject(Reader& reader, Json* value, std::string& scratch) {
  Json::object_t* members = nullptr;
  if (value != nullptr) {
    *value = Json::object();
    members = &value->get_ref<Json::object_t&>();
  }
  ++reader.at;
  if (Next(reader, '}')) return true;
  do {
    if (members == nullptr) {
      std::string_view key;
      if (!ReadStringView(reader, scratch, key) || !Next(reader, ':') || !ReadValue(reader, nullptr, scratch)) return false;
      continue;
    }
    std::string key;
    Json member;
    if (!ReadString(reader, key) || !Next(reader, ':') || !ReadValue(reader, &member, scratch)) return false;
    (*members)[std::move(key)] = std::move(member);
  } while (Next(reader, ','));
  return Next(reader, '}');
}

bool ReadValue(Reader& reader, Json* value, std::string& scratch) {
  SkipSpaces(reader);
  if (reader.at >= reader.text.size()) return false;
  switch (reader.text[reader.at]) {
    case '"': {
      if (value == nullptr) {
        std::string_view skipped;
        return ReadStringView(reader, scratch, skipped);
      }
      std::string decoded;
      if (!ReadString(reader, decoded)) return false;
      *value = std::move(decoded);
      return true;
    }
    case '{':
    case '[': {
      if (++reader.depth > kDeepest) {
        reader.tooDeep = true;
        return false;
      }
      bool read = reader.text[reader.at] == '{' ? ReadObject(reader, value, scratch) : ReadArray(reader, value, scratch);
      --reader.depth;
      return read;
    }
    case 't': return ReadLiteral(reader, "true", true, value);
    case 'f': return ReadLiteral(reader, "false", false, value);
    case 'n': return ReadLiteral(reader, "null", nullptr, value);
    default: return (reader.text[reader.at] == '-' || IsDigit(reader.text[reader.at])) && ReadNumber(reader, value);
  }
}

Json ParsedByTheLibrary(std::string_view text) {
  std::string copy;
  return Json::parse(WithoutLoneSurrogates(text, copy), nullptr, false);
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text) {
  Reader reader{text};
  if (text.starts_with("\xEF")) {
    if (!text.starts_with("\xEF\xBB\xBF")) return Json(Json::value_t::discarded);
    reader.at = 3;
  }
  Json value;
  std::string scratch;
  if (ReadValue(reader, &value, scratch)) {
    SkipSpaces(reader);
    if (reader.at == text.size()) return value;
  }
  return reader.tooDeep ? ParsedByTheLibrary(text) : Json(Json::value_t::discarded);
}

bool JsonAtEnd(JsonCursor& cursor) {
  SkipSpaces(cursor);
  return cursor.at == cursor.text.size();
}

bool ReadJsonString(JsonCursor& cursor, std::string& decoded) { return ReadString(cursor, decoded); }

bool ReadJsonStringView(JsonCursor& cursor, std::string& scratch, std::string_view& view) {
  return ReadStringView(cursor, scratch, view);
}

bool SkipJsonValue(JsonCursor& cursor, std::string& scratch) { return ReadValue(cursor, nullptr, scratch); }

bool JsonTextIs(std::string_view read, std::string_view expected) { return read == expected; }

bool ReadPlainUnsigned(JsonCursor& cursor, std::size_t& value) {
  constexpr std::size_t kMostDigits = 10;
  SkipSpaces(cursor);
  std::string_view text = cursor.text;
  std::size_t begin = cursor.at;
  std::size_t end = std::min(text.size(), begin + kMostDigits);
  std::size_t at = begin;
  std::uint64_t number = 0;
  for (; at < end; ++at) {
    unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
    if (digit > 9) break;
    number = number * 10 + digit;
  }
  if (at > begin + 1 && text[begin] == '0') {
    at = begin + 1;  // a leading zero is a whole number
    number = 0;
  }
  cursor.at = at;
  value = static_cast<std::size_t>(number);
  return at > begin && number <= 0xFFFFFFFFu;
}
