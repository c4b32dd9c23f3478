// An open document: its bytes, what the compiler makes of them, and the
// helpers that turn the compiler's byte ranges into the editor's ranges.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/analyze.h"
#include "lsp/positions.h"

using Json = nlohmann::json;

struct OpenDocument {
  std::string uri;
  std::string text;
  std::int64_t version = 0;
  DocumentAnalysis analysis;
  LineIndex lines;
  PositionEncoding encoding = PositionEncoding::Utf16;
};

/// Compiles the document's text again and indexes its lines.
void Reanalyze(OpenDocument& document);

/// {"line": L, "character": C} of the byte at `offset`.
Json PositionJson(const OpenDocument& document, std::size_t offset);
/// {"start": ..., "end": ...} of the bytes of `range`.
Json RangeJson(const OpenDocument& document, ByteRange range);
/// {"uri": ..., "range": ...}.
Json LocationJson(const OpenDocument& document, ByteRange range);

/// The bytes of `range`.
std::string_view BytesOf(const OpenDocument& document, ByteRange range);
/// The editor line (from 1, as an editor shows it) that holds `offset`.
std::size_t EditorLineNumber(const OpenDocument& document, std::size_t offset);

/// The statement whose name (declared or used) lies at `offset` (a cursor
/// right after a name is on it too): its number, or 0.
int StatementAt(const OpenDocument& document, std::size_t offset);

/// The line end a line added to the document gets: CR LF when its first
/// line ends with a CR (or it has no line end), LF when with an LF.
std::string_view DocumentLineEnd(const OpenDocument& document);
