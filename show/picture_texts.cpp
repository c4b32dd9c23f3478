#include "show/picture_texts.h"

#include <cstddef>
#include <string>

#include "system/text_encoding.h"

namespace {

// The length of the valid UTF-8 character at the start of `text`, 0 for
// none: no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text) {
  auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                          ? 4
                                                                               : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // The second byte's range that the lead allows.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = Utf8CharacterLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The longest character of the encodings kbc-show is given, in bytes.
constexpr std::size_t kLongestCharacter = 4;

// A text that does not decode whole: a character at a time, the shortest
// run of bytes that decodes, and U+FFFD for a byte that starts none.
std::string DecodedCharacterByCharacter(std::string_view encoding, std::string_view text) {
  std::string decoded;
  std::string character;
  while (!text.empty()) {
    std::size_t length = 1;
    while (length <= kLongestCharacter && length <= text.size() &&
           ConvertText("UTF-8", encoding, text.substr(0, length), character) != TextConversion::Done) {
      ++length;
    }
    if (length > kLongestCharacter || length > text.size()) {
      decoded += "\xEF\xBF\xBD";
      length = 1;
    } else {
      decoded += character;
    }
    text.remove_prefix(length);
  }
  return decoded;
}

std::string Decoded(std::string_view encoding, std::string_view text) {
  std::string decoded;
  if (ConvertText("UTF-8", encoding, text, decoded) == TextConversion::Done) return decoded;
  return DecodedCharacterByCharacter(encoding, text);
}

}  // namespace

bool KnowsEncoding(std::string_view encoding) {
  std::string nothing;
  return !encoding.empty() && ConvertText("UTF-8", encoding, "", nothing) != TextConversion::UnknownEncoding;
}

PictureTexts ChooseTexts(const KnowledgeBase& base, std::string_view encoding, Drawing& drawing) {
  if (!encoding.empty()) {
    drawing.texts.assign(static_cast<std::size_t>(base.statementCount) + 1, "");
    for (int i = 1; i <= base.statementCount; ++i) {
      drawing.texts[static_cast<std::size_t>(i)] = Decoded(encoding, base.statements[i].text.View());
    }
    drawing.utf8 = true;
    return PictureTexts::Decoded;
  }
  bool ascii = true;
  for (int i = 1; i <= base.statementCount; ++i) {
    std::string_view text = base.statements[i].text.View();
    if (IsAscii(text)) continue;
    if (!IsValidUtf8(text)) return PictureTexts::Bytes;
    ascii = false;
  }
  drawing.utf8 = !ascii;
  return ascii ? PictureTexts::Ascii : PictureTexts::Utf8;
}
