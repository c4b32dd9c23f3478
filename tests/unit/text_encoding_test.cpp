// The system's conversion of a named encoding into UTF-8: whole texts or
// nothing, and an encoding the system does not know told apart.
#include "system/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertText, DecodesTheCodePagesOfCzechTextsToUtf8) {
  const struct {
    const char* id;
    const char* encoding;
    std::string bytes;
    TextConversion result;
    std::string utf8;
  } cases[] = {
      {"cp1250", "cp1250", "Hore\xE8ka Ka\x9A" "el \x8E" "e k\xF9\xF2", TextConversion::Done, "Horečka Kašel Že kůň"},
      {"cp852", "cp852", "Hore\x9Fka Ka\xE7" "el \xA6" "e k\x85\xE5", TextConversion::Done, "Horečka Kašel Že kůň"},
      {"iso-8859-2", "iso-8859-2", "Hore\xE8ka Ka\xB9" "el \xAE" "e k\xF9\xF2", TextConversion::Done, "Horečka Kašel Že kůň"},
      {"the name in capitals", "CP1250", "\xE8", TextConversion::Done, "č"},
      {"utf-8", "utf-8", "Hore\xC4\x8Dka", TextConversion::Done, "Horečka"},
      {"nothing", "cp1250", "", TextConversion::Done, ""},
      {"a byte of no character", "cp1250", "a\x81" "b", TextConversion::Unconvertible, ""},
      {"a character cut short", "utf-8", "Hore\xC4", TextConversion::Unconvertible, ""},
      {"an encoding the system does not know", "no-such-encoding", "abc", TextConversion::UnknownEncoding, ""},
      // More than one buffer of output: the conversion goes on.
      {"a long text", "cp1250", std::string(1000, '\xE8'), TextConversion::Done, [] {
         std::string many;
         for (int i = 0; i < 1000; ++i) many += "č";
         return many;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string utf8 = "left over";
    EXPECT_EQ(ConvertText("UTF-8", c.encoding, c.bytes, utf8), c.result);
    EXPECT_EQ(utf8, c.utf8);
  }
}

}  // namespace
