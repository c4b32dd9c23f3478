// An open document: the text the editor holds, the bytes its file will
// hold (the same, unless the client told another format), what the
// compiler makes of those bytes, and the helpers that turn the compiler's
// byte ranges into the editor's ranges.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/analyze.h"
#include "lsp/file_image.h"
#include "lsp/positions.h"

using Json = nlohmann::json;

// Offsets and ranges of a document are those of its file's bytes, which
// the compiler reads, unless named text offsets.
struct OpenDocument {
  std::string uri;
  std::string text;  // as the client sent it
  std::int64_t version = 0;
  BufferFormat format;
  FileImage image;
  DocumentAnalysis analysis;
  LineIndex lines;  // of `text`, as the client counts them
  PositionEncoding encoding = PositionEncoding::Utf16;
};

/// Makes the file's bytes from the text again, compiles them and indexes
/// the text's lines. False, with nothing compiled, for a text or a file
/// larger than kLargestDocument (4 GiB - 1): the analysis keeps offsets
/// in 32 bits.
bool Reanalyze(OpenDocument& document);
/// The same for a document whose line index is already that of its text
/// (kept up to date edit by edit): the file's bytes and the compilation.
bool Recompile(OpenDocument& document);

/// The bytes the file holds, which the compiler reads.
std::string_view FileBytes(const OpenDocument& document);
/// The offset in the text of a file offset, and back.
std::size_t TextOffset(const OpenDocument& document, std::size_t offset);
std::size_t FileOffset(const OpenDocument& document, std::size_t textOffset);
/// The file offset of an editor position.
std::size_t DocumentOffset(const OpenDocument& document, Position position);

/// {"line": L, "character": C} of the byte at `offset`.
Json PositionJson(const OpenDocument& document, std::size_t offset);
/// {"start": ..., "end": ...} of the bytes of `range`.
Json RangeJson(const OpenDocument& document, ByteRange range);
/// {"uri": ..., "range": ...}.
Json LocationJson(const OpenDocument& document, ByteRange range);

/// The text that the bytes of `range` come from, as the editor holds it.
std::string_view BytesOf(const OpenDocument& document, ByteRange range);
/// Bytes of the file (a compiler's message, a stored text) as UTF-8.
std::string Shown(const OpenDocument& document, std::string_view fileBytes);
/// The editor line (from 1, as an editor shows it) that holds `offset`.
std::size_t EditorLineNumber(const OpenDocument& document, std::size_t offset);

/// The statement whose name (declared or used) lies at `offset` (a cursor
/// right after a name is on it too): its number, or 0.
int StatementAt(const OpenDocument& document, std::size_t offset);
/// The name of statement `number` at `offset`, where it is used there;
/// else its declared name.
ByteRange NameRangeAt(const OpenDocument& document, std::size_t offset, int number);

/// The line end a line added to the text gets: the one the client told;
/// else CR LF when its first line ends with a CR (or it has no line end),
/// LF when with an LF.
std::string_view DocumentLineEnd(const OpenDocument& document);
