#include "lsp/json_text.h"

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
