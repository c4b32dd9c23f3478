#include "text/text_helpers.h"

#include <cstring>

namespace {

// Where `separator` (one or two characters) first stands in `source`, or
// null: a scan for its first character, then a look at the second.
const char* Find(std::string_view separator, std::string_view source) {
  const char* end = source.data() + source.size();
  for (const char* at = source.data(); at != end; ++at) {
    at = static_cast<const char*>(std::memchr(at, separator[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) return nullptr;
    if (separator.size() == 1) return at;
    if (static_cast<std::size_t>(end - at) >= separator.size() && at[1] == separator[1]) return at;
  }
  return nullptr;
}

}  // namespace

bool SplitAt(std::string_view separator, std::string_view source, std::string_view& before,
             std::string_view& after) {
  const char* at = Find(separator, source);
  if (at == nullptr) return false;
  std::size_t length = static_cast<std::size_t>(at - source.data());
  before = {source.data(), length};
  after = {at + separator.size(), source.size() - length - separator.size()};
  return true;
}

namespace {

int DigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the digits that make up all of `digits`. Decimal values keep to
// the signed 32-bit range (one more below zero, hence `negative`);
// hexadecimal ones to eight significant digits.
bool ReadMagnitude(std::string_view digits, unsigned base, bool negative,
                   std::uint64_t& magnitude) {
  if (digits.empty()) return false;
  const std::uint64_t decimalLimit = negative ? 2147483648u : 2147483647u;
  magnitude = 0;
  for (char c : digits) {
    int digit = DigitValue(c, base);
    if (digit < 0) return false;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (base == 10 && magnitude > decimalLimit) return false;
    if (base == 16 && magnitude > 0xFFFFFFFFu) return false;
  }
  return true;
}

}  // namespace

bool ParseInteger(std::string_view text, std::int16_t& value) {
  value = 0;
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  text.remove_prefix(at);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }

  std::uint64_t magnitude = 0;
  if (!ReadMagnitude(text, base, negative, magnitude)) return false;
  // Two's complement negation of the 32-bit pattern, then its low 16 bits.
  std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
  if (negative) pattern = 0u - pattern;
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern & 0xFFFFu));
  return true;
}
