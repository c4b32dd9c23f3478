// Editor positions of document bytes, in both encodings, and back.
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <random>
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

struct EditCase {
  const char* id;
  std::string before;
  std::size_t from;
  std::size_t removed;
  std::string inserted;
};

void ExpectSameIndex(const LineIndex& updated, const LineIndex& indexed) {
  EXPECT_EQ(updated.starts, indexed.starts);
  EXPECT_EQ(updated.size, indexed.size);
}

// The index brought up to date after an edit is the index of the edited
// text, whichever line ends the edit makes, joins or takes apart.
TEST(LspPositions, UpdateTheLineIndexWhereTheTextChanged) {
  const EditCase cases[] = {
      {"insert a line", "ab\r\ncd\r\n", 2, 0, "\r\nxy"},
      {"delete a line end", "ab\r\ncd\r\nef", 2, 2, ""},
      {"replace across lines", "ab\r\ncd\r\nef\r\ngh", 1, 9, "Z\nY"},
      {"an LF after a CR makes CR LF", "ab\rcd", 3, 0, "\n"},
      {"a CR before an LF makes CR LF", "ab\ncd", 2, 0, "\r"},
      {"taking the LF of CR LF leaves a lone CR", "ab\r\ncd", 3, 1, ""},
      {"text between CR and LF", "ab\r\ncd", 3, 0, "x"},
      {"at the start", "ab\ncd", 0, 0, "\r\n"},
      {"at the end", "ab\ncd", 5, 0, "\r"},
      {"the whole text", "ab\ncd\r", 0, 6, "x\ry\n"},
      {"emptied", "ab\ncd", 0, 5, ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.id);
    for (LineSeparator separator : {LineSeparator::Any, LineSeparator::Lf, LineSeparator::CrLf, LineSeparator::Cr}) {
      LineIndex index = IndexLines(c.before, separator);
      std::string after = c.before;
      after.replace(c.from, c.removed, c.inserted);
      UpdateLineIndex(index, after, c.from, c.removed, c.inserted.size());
      ExpectSameIndex(index, IndexLines(after, separator));
    }
  }
}

// Random edits of texts made of line-end bytes and letters, one after
// another on the same index, each checked against indexing anew.
TEST(LspPositions, KeepTheLineIndexThroughRandomEdits) {
  std::mt19937 random(2026);
  auto text = [&](std::size_t length) {
    static const char kBytes[] = {'\r', '\n', 'a', '\r', '\n'};
    std::string made;
    for (std::size_t i = 0; i < length; ++i) made += kBytes[random() % sizeof kBytes];
    return made;
  };
  for (LineSeparator separator : {LineSeparator::Any, LineSeparator::Lf, LineSeparator::CrLf, LineSeparator::Cr}) {
    std::string document = text(40);
    LineIndex index = IndexLines(document, separator);
    for (int edit = 0; edit < 3000; ++edit) {
      std::size_t from = random() % (document.size() + 1);
      std::size_t removed = random() % (document.size() - from + 1) % 6;
      std::string inserted = text(random() % 6);
      document.replace(from, removed, inserted);
      UpdateLineIndex(index, document, from, removed, inserted.size());
      ASSERT_EQ(index.starts, IndexLines(document, separator).starts) << "edit " << edit;
      ASSERT_EQ(index.size, document.size());
    }
  }
}

}  // namespace
