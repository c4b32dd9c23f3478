// The bytes a file will hold when the editor writes its buffer, made from
// the text the client sent: the lines ended as the file ends them, the
// characters in the file's encoding, the byte-order mark before them. The
// compiler judges those bytes, as kbc judges the file; the map between
// offsets of the two carries its findings back into the editor's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"

/// How the client holds a buffer and writes it, as the client told the
/// server (kbc/bufferFormat); by default, the text is the file.
struct BufferFormat {
  /// What ends a line of the text sent, and what ends it in the file
  /// (Any: the text's line ends are the file's).
  LineSeparator textLineEnd = LineSeparator::Any;
  LineSeparator fileLineEnd = LineSeparator::Any;
  std::string encoding;  // iconv's name of the file's encoding; "" is UTF-8
  bool byteOrderMark = false;
};

/// A stretch of the file and the text it comes from: byte for byte when
/// its lengths are equal, else one unit (a character, a line end, the
/// byte-order mark) whose inner offsets stand for its end. It ends where
/// the next begins (the last, at the ends of the file and the text). A
/// text in a code page has one for nearly every character that is not
/// ASCII, so a piece is kept to two 32-bit offsets: the server compiles no
/// text or file larger than 4 GiB - 1 (kLargestDocument), and drops the
/// image of one.
struct ImagePiece {
  std::uint32_t fileBegin = 0;
  std::uint32_t textBegin = 0;
};

struct FileImage {
  bool sameAsText = true;  // then `bytes` and `pieces` are empty
  std::string bytes;
  std::vector<ImagePiece> pieces;
  std::size_t textSize = 0;
  bool encodingKnown = true;  // false: the encoding iconv does not know, taken as UTF-8
  /// Text offsets of characters the encoding cannot hold, written as '?'.
  std::vector<std::size_t> unwritable;
};

/// True when `encoding` names UTF-8 (or is empty).
bool IsUtf8(std::string_view encoding);

FileImage MakeFileImage(std::string_view text, const BufferFormat& format);

/// The text offset of a file offset, and back.
std::size_t TextOffsetOfFile(const FileImage& image, std::size_t fileOffset);
std::size_t FileOffsetOfText(const FileImage& image, std::size_t textOffset);

/// Bytes of the file's encoding as UTF-8, for a message to the editor; a
/// byte that is no character of the encoding becomes U+FFFD.
std::string DecodedText(const BufferFormat& format, std::string_view fileBytes);
