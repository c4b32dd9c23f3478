// Editor positions of document bytes, in both encodings, and back.
#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Checks that positions found through a line index agree with the document's bytes, counted in
// UTF-16 units and in UTF-8 bytes. Tables fix the answers of PositionOf and OffsetOf on short
// texts. The tests of UpdateLineIndex take IndexLines on the edited text as their reference, so an
// index carried through edits has to equal one built anew. The last tests treat the known place
// alike: an index that holds one must give the same offsets as a copy without it. Random edits
// repeat both comparisons over long runs.
struct PositionCase {
  const char* id;
  std::string document;
  std::size_t offset;
  Position utf16;
  Position utf8;
};

// An offset inside a character counts as the place after it. With the bytes c4 8d 78, offset 1
// lies within the two-byte character, so the answer is character 1 in UTF-16 and 2 in UTF-8, the
// same as for offset 2. Bytes that form no valid character count one each in both encodings.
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
    // The same index is passed for both encodings: the line is the same in either, and only the
    // count within it differs.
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

// Leaves the `known` member out of the comparison, as it records where the last insert ended and
// says nothing about the lines.
void ExpectSameIndex(const LineIndex& updated, const LineIndex& indexed) {
  EXPECT_EQ(updated.starts, indexed.starts);
  EXPECT_EQ(updated.size, indexed.size);
}

// The index brought up to date after an edit is the index of the edited
// text, whichever line ends the edit makes, joins or takes apart.
TEST(LspPositions, UpdateTheLineIndexWhereTheTextChanged) {
  // Offsets and lengths are bytes of `before`. Removing one byte at 3 from "ab\r\ncd" gives
  // "ab\rcd": with any line end accepted the second line now starts at 3 instead of 4, and with CR
  // LF alone the two lines become one.
  const EditCase cases[] = {
      {"insert a line", "ab\r\ncd\r\n", 2, 0, "\r\nxy"},
      {"delete a line end", "ab\r\ncd\r\nef", 2, 2, ""},
      {"replace across lines", "ab\r\ncd\r\nef\r\ngh", 1, 9, "Z\nY"},
      {"an LF after a CR makes CR LF", "ab\rcd", 3, 0, "\n"},
      {"a CR before an LF makes CR LF", "ab\ncd", 2, 0, "\r"},
      {"taking the LF of CR LF leaves a lone CR", "ab\r\ncd", 3, 1, ""},
      {"text between CR and LF", "ab\r\ncd", 3, 0, "x"},
      {"a letter typed inside a line", "ab\r\ncd\r\n", 5, 0, "x"},
      {"letters typed after a lone CR", "ab\rcd", 3, 0, "xy"},
      {"letters typed after a CR at the end", "ab\r", 3, 0, "xy"},
      {"a letter typed before a line end", "ab\ncd", 2, 0, "x"},
      {"at the start", "ab\ncd", 0, 0, "\r\n"},
      {"at the end", "ab\ncd", 5, 0, "\r"},
      {"the whole text", "ab\ncd\r", 0, 6, "x\ry\n"},
      {"emptied", "ab\ncd", 0, 5, ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.id);
    // The same edit can make a line end under one separator and plain characters under another, so
    // each case runs under all four. The index is built again for each, because UpdateLineIndex
    // changes it in place.
    for (LineSeparator separator : {LineSeparator::Any, LineSeparator::Lf, LineSeparator::CrLf, LineSeparator::Cr}) {
      LineIndex index = IndexLines(c.before, separator);
      std::string after = c.before;
      after.replace(c.from, c.removed, c.inserted);
      // Takes the text as it is after the edit, so the replacement has to come first. Of the
      // removed bytes it is told only the number.
      UpdateLineIndex(index, after, c.from, c.removed, c.inserted.size());
      ExpectSameIndex(index, IndexLines(after, separator));
    }
  }
}

// Random edits of texts made of line-end bytes and letters, one after
// another on the same index, each checked against indexing anew.
TEST(LspPositions, KeepTheLineIndexThroughRandomEdits) {
  // The fixed seed gives the same sequence on each run, so the edit number in a failure message
  // leads back to the same text.
  std::mt19937 random(2026);
  auto text = [&](std::size_t length) {
    // CR and LF stand twice, so about four bytes in five belong to line ends and edits often join
    // or split a CR LF.
    static const char kBytes[] = {'\r', '\n', 'a', '\r', '\n'};
    std::string made;
    for (std::size_t i = 0; i < length; ++i) made += kBytes[random() % sizeof kBytes];
    return made;
  };
  for (LineSeparator separator : {LineSeparator::Any, LineSeparator::Lf, LineSeparator::CrLf, LineSeparator::Cr}) {
    std::string document = text(40);
    LineIndex index = IndexLines(document, separator);
    for (int edit = 0; edit < 3000; ++edit) {
      // The added 1 lets an edit start at the very end of the document, and keeps the modulus from
      // being zero when the document is empty.
      std::size_t from = random() % (document.size() + 1);
      // The first modulus keeps the removal within the text, the second limits it to five bytes.
      // At the end of the document the first is 1, so nothing is removed.
      std::size_t removed = random() % (document.size() - from + 1) % 6;
      std::string inserted = text(random() % 6);
      document.replace(from, removed, inserted);
      UpdateLineIndex(index, document, from, removed, inserted.size());
      // Stops at the first difference: the index goes on into the next edit, so later failures
      // would only follow from this one.
      ASSERT_EQ(index.starts, IndexLines(document, separator).starts) << "edit " << edit;
      ASSERT_EQ(index.size, document.size());
    }
  }
}

// --- Positions found from the place after the last insert. ---

// Puts `inserted` in at `position` as the server does, knowing the place
// after it; then every position of every line is found from there (where
// it is at or after the known place) as it is from its line's start.
// Whether a place became known.
bool InsertAndCompare(std::string& document, LineIndex& index, Position position, const std::string& inserted,
                      PositionEncoding encoding) {
  std::size_t character = 0;
  // Looked up before the insert, while the position, the text and the index still belong together.
  // The character reported back is what KnowPlaceAfterInsert gets, because position.character may
  // lie past the line's end: character 9 in the first line of "ab\ncd" puts the text at offset 2.
  std::size_t from = OffsetOf(document, index, position, encoding, &character);
  document.insert(from, inserted);
  UpdateLineIndex(index, document, from, 0, inserted.size());
  KnowPlaceAfterInsert(index, position.line, character, from, inserted, encoding);
  LineIndex plain = index;
  // A default KnownPlace means that none is known, so lookups in `plain` have only the line starts
  // to go by.
  plain.known = KnownPlace{};
  // Runs one line past the last, and the inner loop beyond the end of the longest possible line,
  // so clamped positions are compared too.
  for (std::size_t line = 0; line <= index.starts.size(); ++line) {
    for (std::size_t c = 0; c <= document.size() + 2; ++c) {
      std::size_t knownCharacter = 0;
      std::size_t plainCharacter = 0;
      EXPECT_EQ(OffsetOf(document, index, {line, c}, encoding, &knownCharacter),
                OffsetOf(document, plain, {line, c}, encoding, &plainCharacter))
          << "line " << line << ", character " << c;
      EXPECT_EQ(knownCharacter, plainCharacter) << "line " << line << ", character " << c;
    }
  }
  return index.known.line != KnownPlace{}.line;
}

TEST(LspPositions, FindPositionsFromTheKnownPlaceAsFromTheLineStart) {
  struct Insert {
    Position position;
    std::string text;
    bool known;  // a place becomes known after it, the protocol's lines counted
  };
  struct KnownCase {
    const char* id;
    std::string document;
    std::vector<Insert> inserts;
  };
  const std::string astral = "\xf0\x9f\x98\x80";
  // In the astral case the second insert aims at UTF-16 character 2, the middle of the pair at
  // units 1 to 3, and so lands after it. The literal split before "b" is needed because b is a hex
  // digit and would otherwise be read as part of the escape.
  const KnownCase cases[] = {
      {"letters typed one after another", "ab\r\ncd\r\n", {{{1, 1}, "x", true}, {{1, 2}, "y", true}, {{1, 3}, "z", true}}},
      {"letters of two bytes", "ab\r\ncd", {{{1, 0}, "\xc4\x8d", true}, {{1, 1}, "\xc5\xa1", true}, {{1, 2}, "x", true}}},
      {"an astral character, then inside it", "ab\ncd", {{{0, 1}, astral, true}, {{0, 2}, "x", true}, {{0, 4}, "y", true}}},
      {"a character past the line's end", "ab\ncd", {{{0, 9}, "x", true}, {{0, 10}, "y", true}, {{0, 3}, "z", true}}},
      {"at a line's start after a lone CR", "ab\rcd", {{{1, 0}, "x", true}, {{1, 1}, "y", true}}},
      {"before the CR of CR LF", "ab\r\ncd", {{{0, 2}, "x", true}, {{0, 3}, "y", true}}},
      {"between bytes of no character", "a\xc3\xe2\x82" "b\xa9", {{{0, 2}, "x", true}, {{0, 3}, "\xc4\x8d", true}, {{0, 6}, "y", true}}},
      {"another line after the known place", "ab\ncd\nef", {{{0, 1}, "x", true}, {{2, 1}, "y", true}, {{0, 0}, "z", true}}},
      {"a line past the last", "ab\ncd", {{{7, 0}, "x", false}, {{1, 3}, "y", true}}},
      {"a line end typed", "ab\ncd", {{{0, 1}, "x", true}, {{0, 2}, "\r\n", false}, {{1, 0}, "y", true}}},
      {"a lone CR typed", "ab\ncd", {{{0, 1}, "x", true}, {{0, 2}, "\r", false}}},
      {"a byte of no character typed", "ab\ncd", {{{0, 1}, "\xa9", false}, {{0, 1}, "\xc4", false}, {{0, 1}, "x", true}}},
      {"nothing typed", "ab\ncd", {{{0, 1}, "x", true}, {{0, 2}, "", false}}},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.id);
    for (PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
      for (LineSeparator separator : {LineSeparator::Any, LineSeparator::Lf, LineSeparator::CrLf, LineSeparator::Cr}) {
        std::string document = c.document;
        LineIndex index = IndexLines(document, separator);
        // The inserts of a case share one document and one index, so each starts with the place
        // the previous one left, or with none.
        for (const Insert& insert : c.inserts) {
          SCOPED_TRACE(insert.text);
          // The comparisons inside run under every separator, but the returned flag is checked for
          // Any alone. With Lf, a typed CR ends no line, so the table's `known` does not apply.
          bool known = InsertAndCompare(document, index, insert.position, insert.text, encoding);
          // A told line end leaves other lines: `known` is said of the protocol's.
          if (separator == LineSeparator::Any) {
            EXPECT_EQ(known, insert.known);
          }
        }
      }
    }
  }
}

// Random inserts into texts of letters of one to four bytes, bytes of no
// character and line ends, mostly typed one after another.
TEST(LspPositions, FindPositionsFromTheKnownPlaceThroughRandomInserts) {
  std::mt19937 random(26);
  // Neighbouring pieces can join into a character: c3 followed by a9 is a valid two-byte one, and
  // e2 82 followed by a9 a valid three-byte one. An insert can therefore change how the bytes
  // beside it are counted.
  const std::string pieces[] = {"a", "b", "\xc4\x8d", "\xf0\x9f\x98\x80", "\r", "\n", "\xc3", "\xa9", "\xe2\x82"};
  auto text = [&](std::size_t length) {
    std::string made;
    for (std::size_t i = 0; i < length; ++i) made += pieces[random() % std::size(pieces)];
    return made;
  };
  for (PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
    for (LineSeparator separator : {LineSeparator::Any, LineSeparator::CrLf}) {
      std::string document = text(12);
      LineIndex index = IndexLines(document, separator);
      Position position{0, 0};
      for (int insert = 0; insert < 200; ++insert) {
        // About one insert in three jumps elsewhere, possibly to the line past the last. The
        // others go on from the previous position.
        if (random() % 3 == 0) position = {random() % (index.starts.size() + 1), random() % 8};
        std::string inserted = text(random() % 3);
        SCOPED_TRACE("insert " + std::to_string(insert));
        // The result is not used, since whether a place becomes known depends on the random text.
        // The expectations inside do the checking.
        InsertAndCompare(document, index, position, inserted, encoding);
        // Moves on by 0 to 2 whatever was inserted, so the next insert may fall before, at or
        // after the known place.
        position.character += random() % 3;
      }
    }
  }
}

}  // namespace
