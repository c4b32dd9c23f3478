// The file a buffer makes, as the client told its format: the bytes, the
// way back from each file offset into the text, and the lines the client
// counts.
#include "lsp/file_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A row of the table below, filled by position: the file offset comes before the text offset, and
// swapping the two would still compile.
struct ImageCase {
  const char* id;
  std::string text;
  BufferFormat format;
  std::string file;
  std::size_t fileOffset;  // maps to textOffset
  std::size_t textOffset;
};

// The buffer's separator comes first, the file's second. An empty encoding and no byte-order mark
// are the defaults.
BufferFormat Format(LineSeparator text, LineSeparator file, const char* encoding = "", bool bom = false) {
  return {text, file, encoding, bom};
}

TEST(LspFileImage, MakesTheFilesBytesAndMapsThemBack) {
  const ImageCase cases[] = {
      {"nothing told: the text", "a\r\rb\n", {}, "a\r\rb\n", 3, 3},
      {"LF in the buffer, CR LF in the file", "A\nB\r\nC", Format(LineSeparator::Lf, LineSeparator::CrLf),
       "A\r\nB\r\r\nC", 7, 5},
      {"inside a line end: its end", "A\nB", Format(LineSeparator::Lf, LineSeparator::CrLf), "A\r\nB", 2, 2},
      {"cp1250: one byte a letter", "\xc5\x99" "ad" "\xc4\x8d" "x", Format(LineSeparator::Lf, LineSeparator::Lf, "cp1250"),
       "\xf8" "ad" "\xe8" "x", 4, 6},
      {"cp852 letter", "\xc5\xaf", Format(LineSeparator::Lf, LineSeparator::Lf, "cp852"), "\x85", 1, 2},
      {"ISO 8859-2 with CR LF", "\xc5\xbe\nA", Format(LineSeparator::Lf, LineSeparator::CrLf, "ISO-8859-2"),
       "\xbe\r\nA", 3, 3},
      {"byte-order mark: text offset 0 after it", "A", Format(LineSeparator::CrLf, LineSeparator::CrLf, "utf-8", true),
       "\xef\xbb\xbf" "A", 3, 0},
      {"a letter the code page lacks: '?'", "\xce\xa9" "A", Format(LineSeparator::Lf, LineSeparator::Lf, "cp1250"),
       "?A", 1, 2},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.id);
    FileImage image = MakeFileImage(c.text, c.format);
    // An image flagged sameAsText is judged by the text itself, since its bytes are then not what
    // the file is read from.
    EXPECT_EQ(image.sameAsText ? c.text : image.bytes, c.file);
    // Both offsets count bytes. In the cp1250 row the two accented letters take two bytes each in
    // the text and one in the file, so the x at file offset 4 is at text offset 6.
    EXPECT_EQ(TextOffsetOfFile(image, c.fileOffset), c.textOffset);
    // The ends must correspond both ways, whatever line ends, letters or mark changed the length
    // before them.
    EXPECT_EQ(TextOffsetOfFile(image, c.file.size()), c.text.size());
    EXPECT_EQ(FileOffsetOfText(image, c.text.size()), c.file.size());
  }
  FileImage unknown = MakeFileImage("A", Format(LineSeparator::Lf, LineSeparator::Lf, "no-such-code"));
  EXPECT_FALSE(unknown.encodingKnown);
  // In cp1250 the byte F8 is a letter of two UTF-8 bytes, while 98 is unassigned and becomes
  // U+FFFD.
  EXPECT_EQ(DecodedText(Format(LineSeparator::Lf, LineSeparator::Lf, "cp1250"), "\xf8" "A\x98"),
            "\xc5\x99" "A\xef\xbf\xbd");
}

// The offset counts bytes, and the position is zero-based. Each row is checked in both directions.
struct LineCase {
  const char* id;
  std::string text;
  LineSeparator separator;
  std::size_t offset;
  Position position;
};

TEST(LspFileImage, CountsOnlyTheLineEndTheClientTold) {
  const LineCase cases[] = {
      {"CR LF: a lone CR is a character", "a\r\r\nb", LineSeparator::CrLf, 4, {1, 0}},
      {"CR LF: the lone CR's column", "a\r\r\nb", LineSeparator::CrLf, 2, {0, 2}},
      {"CR LF: a lone LF is a character", "a\nb\r\nc", LineSeparator::CrLf, 2, {0, 2}},
      {"LF: a CR before it is a character", "a\r\nb", LineSeparator::Lf, 2, {0, 2}},
      {"LF: a lone CR too", "a\rb\nc", LineSeparator::Lf, 4, {1, 0}},
      {"CR: an LF is a character", "a\nb\rc", LineSeparator::Cr, 4, {1, 0}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.id);
    LineIndex index = IndexLines(c.text, c.separator);
    Position p = PositionOf(c.text, index, c.offset, PositionEncoding::Utf16);
    EXPECT_EQ(p.line, c.position.line);
    EXPECT_EQ(p.character, c.position.character);
    EXPECT_EQ(OffsetOf(c.text, index, c.position, PositionEncoding::Utf16), c.offset);
  }
}

}  // namespace
