// Encodings as Windows has them: code pages, named by their numbers.
// The names editors give ("cp1250", "windows-1250", "ISO-8859-2",
// "latin2", "IBM852", ...) are mapped to them; UTF-16 is the system's own.
#include "system/text_encoding.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT kUtf16Le = 1200;
constexpr UINT kUtf16Be = 1201;
constexpr UINT kUnknown = 0;

struct NamedCodePage {
  const char* name;
  UINT codePage;
};

// Names that carry no number of their code page, lowered and without
// '-' and '_'.
constexpr NamedCodePage kNamedCodePages[] = {
    {"utf8", CP_UTF8},       {"utf16", kUtf16Le},    {"utf16le", kUtf16Le}, {"utf16be", kUtf16Be},
    {"ucs2", kUtf16Le},      {"ascii", 20127},       {"usascii", 20127},    {"latin1", 28591},
    {"latin2", 28592},       {"koi8r", 20866},       {"koi8u", 21866},      {"macintosh", 10000},
    {"shiftjis", 932},       {"sjis", 932},          {"eucjp", 20932},      {"gbk", 936},
    {"gb2312", 936},         {"big5", 950},          {"euckr", 949},        {"latin9", 28605},
};

struct NumberedFamily {
  const char* prefix;
  UINT base;  // the code page of number 0 in the family
};

// Names that end in a number: "cp1250", "windows-1250", "ibm852",
// "iso-8859-2" (28590 + 2).
constexpr NumberedFamily kNumberedFamilies[] = {
    {"iso8859", 28590}, {"windows", 0}, {"cp", 0}, {"ibm", 0}, {"dos", 0}, {"msdos", 0},
};

std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

UINT CodePageNamed(std::string_view name) {
  std::string folded = Folded(name);
  for (const NamedCodePage& named : kNamedCodePages) {
    if (folded == named.name) return named.codePage;
  }
  for (const NumberedFamily& family : kNumberedFamilies) {
    std::string_view prefix = family.prefix;
    if (!folded.starts_with(prefix) || folded.size() == prefix.size()) continue;
    std::string digits = folded.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) return kUnknown;
    return family.base + static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10));
  }
  return kUnknown;
}

bool Known(UINT codePage) {
  if (codePage == kUtf16Le || codePage == kUtf16Be || codePage == CP_UTF8) return true;
  CPINFO info;
  return codePage != kUnknown && GetCPInfo(codePage, &info);
}

// A byte that a code page of one byte a character leaves undefined
// (0x81 and 0x98 of cp1250, say) comes back as the C1 control of its own
// number, where iconv refuses it. Only the ISO 8859 pages have those
// controls as characters.
bool HasUndefinedByte(UINT codePage, std::string_view bytes, std::wstring_view wide) {
  CPINFO info;
  if (!GetCPInfo(codePage, &info) || info.MaxCharSize != 1 || wide.size() != bytes.size()) return false;
  bool iso8859 = codePage >= 28591 && codePage <= 28605;
  if (iso8859) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 && byte <= 0x9F && wide[i] == byte) return true;
  }
  return false;
}

// A code page's bytes as UTF-16; false for a byte the code page has no
// character for, or a character cut off.
bool ToWide(UINT codePage, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  if (codePage == kUtf16Le || codePage == kUtf16Be) {
    if (bytes.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      auto low = static_cast<unsigned char>(bytes[codePage == kUtf16Le ? i : i + 1]);
      auto high = static_cast<unsigned char>(bytes[codePage == kUtf16Le ? i + 1 : i]);
      wide += static_cast<wchar_t>(high << 8 | low);
    }
    return true;
  }
  int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length == 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
  return !HasUndefinedByte(codePage, bytes, wide);
}

// UTF-16 as a code page's bytes; false for a character it has no byte
// for (no best fit: "č" never becomes "c").
bool FromWide(UINT codePage, std::wstring_view wide, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  if (codePage == kUtf16Le || codePage == kUtf16Be) {
    for (wchar_t unit : wide) {
      char low = static_cast<char>(unit & 0xFF);
      char high = static_cast<char>(unit >> 8 & 0xFF);
      bytes += codePage == kUtf16Le ? low : high;
      bytes += codePage == kUtf16Le ? high : low;
    }
    return true;
  }
  int size = static_cast<int>(wide.size());
  BOOL defaulted = FALSE;
  bool utf8 = codePage == CP_UTF8;
  DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &defaulted);
  if (length == 0 || defaulted) return false;
  bytes.resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, utf8 ? nullptr : &defaulted);
  return !defaulted;
}

}  // namespace

TextConversion ConvertText(std::string_view to, std::string_view from, std::string_view input,
                           std::string& output) {
  output.clear();
  UINT toPage = CodePageNamed(to);
  UINT fromPage = CodePageNamed(from);
  if (!Known(toPage) || !Known(fromPage)) return TextConversion::UnknownEncoding;
  std::wstring wide;
  if (!ToWide(fromPage, input, wide) || !FromWide(toPage, wide, output)) {
    output.clear();
    return TextConversion::Unconvertible;
  }
  return TextConversion::Done;
}
