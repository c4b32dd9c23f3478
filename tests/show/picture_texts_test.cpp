// How the texts go into a picture: decoded from the encoding named, as
// UTF-8 when they all are, else as bytes.
#include "show/picture_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/knowledge_base.h"

namespace {

// An empty encoding means that none was named: the texts are then judged together, and a single
// one that is not valid UTF-8 makes the result Bytes for all. With a named encoding even plain
// ASCII is decoded, and a byte that stands for no character becomes U+FFFD. Literals such as
// "Ka\x9A" "el" are split because the e would otherwise be read as another hexadecimal digit.
TEST(ChooseTexts, DecodesOrTakesTheTextsAsTheyAre) {
  const struct {
    const char* id;
    std::vector<std::string> texts;  // statements 1, 2, ...
    const char* encoding;
    PictureTexts result;
    bool utf8;
    std::vector<std::string> drawn;  // the texts set in the drawing, [0] empty; none when the base's own
  } cases[] = {
      {"ASCII all", {"Ma pacient horecku?", ""}, "", PictureTexts::Ascii, false, {}},
      {"valid UTF-8", {"Hore\xC4\x8Dka", "Kasel"}, "", PictureTexts::Utf8, true, {}},
      {"one text of cp1250", {"Hore\xC4\x8Dka", "Ka\x9A" "el"}, "", PictureTexts::Bytes, false, {}},
      {"an overlong form is no UTF-8", {"\xC0\xAF"}, "", PictureTexts::Bytes, false, {}},
      {"a surrogate is no UTF-8", {"\xED\xA0\x80"}, "", PictureTexts::Bytes, false, {}},
      {"past U+10FFFF is no UTF-8", {"\xF4\x90\x80\x80"}, "", PictureTexts::Bytes, false, {}},
      {"a character cut short at the end", {"Hore\xC4"}, "", PictureTexts::Bytes, false, {}},
      {"the largest character", {"\xF4\x8F\xBF\xBF"}, "", PictureTexts::Utf8, true, {}},
      {"cp1250 decoded", {"Hore\xE8ka", "Ka\x9A" "el"}, "cp1250", PictureTexts::Decoded, true,
       {"", "Hore\xC4\x8Dka", "Ka\xC5\xA1" "el"}},
      {"cp852 decoded", {"Hore\x9Fka"}, "cp852", PictureTexts::Decoded, true, {"", "Hore\xC4\x8Dka"}},
      {"ASCII decoded too", {"abc"}, "iso-8859-2", PictureTexts::Decoded, true, {"", "abc"}},
      {"a byte of no character of the encoding", {"a\x81" "b\xE8"}, "cp1250", PictureTexts::Decoded, true,
       {"", "a\xEF\xBF\xBD" "b\xC4\x8D"}},
      {"bad UTF-8 named as UTF-8", {"\xC4\x8D\xC4 \xFF"}, "utf-8", PictureTexts::Decoded, true,
       {"", "\xC4\x8D\xEF\xBF\xBD \xEF\xBF\xBD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto base = std::make_unique<KnowledgeBase>();
    // The count is raised before it is used as the index, so the first text lands in slot 1 and
    // slot 0 stays unused.
    for (const std::string& text : c.texts) base->statements[++base->statementCount].text = std::string_view(text);
    Drawing drawing;
    EXPECT_EQ(ChooseTexts(*base, c.encoding, drawing), c.result);
    EXPECT_EQ(drawing.utf8, c.utf8);
    // Only decoding fills `texts`; in the other cases the list must stay empty, so that the
    // drawing takes the base's own.
    EXPECT_EQ(drawing.texts, c.drawn);
  }
}

// Names are known in either case of letters. The empty name is unknown here, although ChooseTexts
// takes it to mean that no encoding was named.
TEST(ChooseTexts, KnowsTheSystemsEncodings) {
  for (const char* known : {"cp1250", "CP852", "iso-8859-2", "utf-8", "UTF-8"}) EXPECT_TRUE(KnowsEncoding(known)) << known;
  for (const char* unknown : {"", "no-such-encoding", "cp99999"}) EXPECT_FALSE(KnowsEncoding(unknown)) << unknown;
}

}  // namespace
