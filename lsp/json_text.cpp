#include "lsp/json_text.h"

#include <cstdint>
#include <cstring>
#include <vector>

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

// The text with every string value replaced by the number of its decoded
// characters in `values`, written as a string ("0", "1", ...); keys (a
// string with a ':' after it) stay. False when a string would not decode
// or does not end: the library then judges the text as it came.
bool TakeOutStrings(std::string_view text, std::string& skeleton, std::vector<std::string>& values) {
  std::size_t copied = 0;
  for (std::size_t open = text.find('"'); open != std::string_view::npos; open = text.find('"', copied)) {
    // Outside a string there is no backslash in a JSON text; inside, a
    // quote after an odd number of backslashes is one of its characters.
    std::size_t close = open;
    for (;;) {
      close = text.find('"', close + 1);
      if (close == std::string_view::npos) return false;
      std::size_t backslashes = 0;
      while (close - backslashes > open + 1 && text[close - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
    }
    std::size_t next = text.find_first_not_of(" \t\r\n", close + 1);
    if (next != std::string_view::npos && text[next] == ':') {
      skeleton.append(text.substr(copied, close + 1 - copied));
    } else {
      values.emplace_back();
      if (!DecodeJsonString(text.substr(open + 1, close - open - 1), values.back())) return false;
      skeleton.append(text.substr(copied, open - copied));
      skeleton.append("\"").append(std::to_string(values.size() - 1)).append("\"");
    }
    copied = close + 1;
  }
  skeleton.append(text.substr(copied));
  return true;
}

// Puts each decoded string in the place of its number; false when a
// string value is no number of one (which a JSON text cannot make).
bool PutBackStrings(nlohmann::json& message, std::vector<std::string>& values) {
  std::vector<nlohmann::json*> pending{&message};  // no recursion: a text may nest deep
  while (!pending.empty()) {
    nlohmann::json* value = pending.back();
    pending.pop_back();
    if (value->is_string()) {
      std::string& number = value->get_ref<std::string&>();
      std::size_t index = 0;
      for (char digit : number) index = index * 10 + static_cast<std::size_t>(digit - '0');
      if (number.empty() || index >= values.size() || number != std::to_string(index)) return false;
      number = std::move(values[index]);
    } else if (value->is_structured()) {
      for (nlohmann::json& member : *value) pending.push_back(&member);
    }
  }
  return true;
}

nlohmann::json ParsedByTheLibrary(std::string_view text) {
  std::string copy;
  return nlohmann::json::parse(WithoutLoneSurrogates(text, copy), nullptr, false);
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text) {
  std::string skeleton;
  std::vector<std::string> values;
  if (!TakeOutStrings(text, skeleton, values)) return ParsedByTheLibrary(text);
  nlohmann::json message = ParsedByTheLibrary(skeleton);
  if (!message.is_discarded() && !PutBackStrings(message, values)) return ParsedByTheLibrary(text);
  return message;
}
