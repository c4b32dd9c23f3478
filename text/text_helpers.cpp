#include "text/text_helpers.h"

#include <cstring>

std::size_t FindPair(std::string_view separator, std::string_view source) {
  // A scan for the first character, then a look at the second.
  const char* start = source.data();
  const char* end = start + source.size();
  for (const char* at = start; at != end; ++at) {
    at = static_cast<const char*>(std::memchr(at, separator[0], static_cast<std::size_t>(end - at)));
    if (at == nullptr) return std::string_view::npos;
    if (end - at >= 2 && at[1] == separator[1]) return static_cast<std::size_t>(at - start);
  }
  return std::string_view::npos;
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
