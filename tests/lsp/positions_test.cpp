// Editor positions of document bytes, in both encodings, and back.
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PositionCase {
  const char* id;
  std::string document;
  std::size_t offset;
  Position utf16;
  Position utf8;
};

TEST(LspPositions, CountLinesAndCharactersAsAnEditorDoes) {
  const PositionCase cases[] = {
      {"start", "ab", 0, {0, 0}, {0, 0}},
      {"after CR LF", "ab\r\ncd", 5, {1, 1}, {1, 1}},
      {"after a lone CR", "ab\rcd", 4, {1, 1}, {1, 1}},
      {"after a lone LF", "ab\ncd", 4, {1, 1}, {1, 1}},
      {"CR CR LF has an empty line", "a\r\r\nb", 4, {2, 0}, {2, 0}},
      {"on the CR of CR LF: the line's end", "ab\r\ncd", 2, {0, 2}, {0, 2}},
      {"on the LF of CR LF: the line's end", "ab\r\ncd", 3, {0, 2}, {0, 2}},
      {"two bytes, one unit", "\xc4\x8d" "x", 2, {0, 1}, {0, 2}},
      {"four bytes, two units", "\xf0\x9f\x98\x80" "x", 4, {0, 2}, {0, 4}},
      {"inside a character: after it", "\xc4\x8d" "x", 1, {0, 1}, {0, 2}},
      {"an invalid byte is one unit", "\xff\xc4x", 2, {0, 2}, {0, 2}},
      {"an overlong form is invalid bytes", "\xc0\xafx", 2, {0, 2}, {0, 2}},
      {"a surrogate is invalid bytes", "\xed\xa0\x80x", 3, {0, 3}, {0, 3}},
      {"a sequence cut by the end", "a\xe2\x82", 3, {0, 3}, {0, 3}},
      {"past the end: the end", "ab\r\n", 9, {1, 0}, {1, 0}},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.id);
    LineIndex index = IndexLines(c.document);
    Position utf16 = PositionOf(c.document, index, c.offset, PositionEncoding::Utf16);
    Position utf8 = PositionOf(c.document, index, c.offset, PositionEncoding::Utf8);
    EXPECT_EQ(utf16.line, c.utf16.line);
    EXPECT_EQ(utf16.character, c.utf16.character);
    EXPECT_EQ(utf8.line, c.utf8.line);
    EXPECT_EQ(utf8.character, c.utf8.character);
  }
}

struct OffsetCase {
  const char* id;
  std::string document;
  Position position;
  PositionEncoding encoding;
  std::size_t offset;
};

TEST(LspPositions, FindTheByteOfAPositionWithinItsLine) {
  const OffsetCase cases[] = {
      {"second line", "ab\r\ncd", {1, 1}, PositionEncoding::Utf16, 5},
      {"past the line's end: its end", "ab\r\ncd", {0, 9}, PositionEncoding::Utf16, 2},
      {"past the last line: the end", "ab\r\ncd", {7, 0}, PositionEncoding::Utf16, 6},
      {"after a two-unit character", "\xf0\x9f\x98\x80" "x", {0, 2}, PositionEncoding::Utf16, 4},
      {"inside a surrogate pair: after it", "\xf0\x9f\x98\x80" "x", {0, 1}, PositionEncoding::Utf16, 4},
      {"UTF-8 counts bytes", "\xc4\x8d" "x", {0, 2}, PositionEncoding::Utf8, 2},
      {"invalid bytes one each", "\xff\xfex", {0, 2}, PositionEncoding::Utf16, 2},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(OffsetOf(c.document, IndexLines(c.document), c.position, c.encoding), c.offset);
  }
}

}  // namespace
