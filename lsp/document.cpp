/*
 * Compiles the text of an open document and translates between offsets in its file's bytes, which
 * the analysis uses, and the lines and characters an editor counts. A translation takes two steps:
 * the image relates file offsets to text offsets, and the line index relates text offsets to
 * positions. Text, index, image and analysis must therefore belong together: after a change of
 * text the document has to be analyzed again before the other functions are used on it.
 */
#include "lsp/document.h"

#include <algorithm>

bool Reanalyze(OpenDocument& document) {
  // The index is made even for a text too large to compile, as the size is tested only in
  // Recompile.
  document.lines = IndexLines(document.text, document.format.textLineEnd);
  return Recompile(document);
}

bool Recompile(OpenDocument& document) {
  // The older analysis goes first: the two together would double what a
  // large document costs.
  document.analysis = DocumentAnalysis{};
  document.image = FileImage{};
  bool compiled = document.text.size() <= kLargestDocument;
  if (compiled) document.image = MakeFileImage(document.text, document.format);
  // The size is tested again because the conversion need not keep the length of the text.
  compiled = compiled && FileBytes(document).size() <= kLargestDocument;
  if (compiled) {
    document.analysis = AnalyzeDocument(FileBytes(document));
  } else {
    // Its offsets would not fit the image's pieces: the text stands for
    // the file.
    document.image = FileImage{};
    document.image.textSize = document.text.size();
  }
  return compiled;
}

std::string_view FileBytes(const OpenDocument& document) {
  // The view points into the document itself, so it must not outlive a change of its text or
  // image.
  return document.image.sameAsText ? std::string_view(document.text) : std::string_view(document.image.bytes);
}

std::size_t TextOffset(const OpenDocument& document, std::size_t offset) {
  return TextOffsetOfFile(document.image, offset);
}

std::size_t FileOffset(const OpenDocument& document, std::size_t textOffset) {
  return FileOffsetOfText(document.image, textOffset);
}

std::size_t DocumentOffset(const OpenDocument& document, Position position) {
  return FileOffset(document, OffsetOf(document.text, document.lines, position, document.encoding));
}

Json PositionJson(const OpenDocument& document, std::size_t offset) {
  Position p = PositionOf(document.text, document.lines, TextOffset(document, offset), document.encoding);
  return {{"line", p.line}, {"character", p.character}};
}

Json RangeJson(const OpenDocument& document, ByteRange range) {
  return {{"start", PositionJson(document, range.begin)}, {"end", PositionJson(document, range.end)}};
}

Json LocationJson(const OpenDocument& document, ByteRange range) {
  return {{"uri", document.uri}, {"range", RangeJson(document, range)}};
}

std::string_view BytesOf(const OpenDocument& document, ByteRange range) {
  std::size_t begin = TextOffset(document, range.begin);
  // Keeps the length from wrapping below zero: with begin at 10 and end at 8, end becomes 10 and
  // the result is empty.
  std::size_t end = std::max(begin, TextOffset(document, range.end));
  return std::string_view(document.text).substr(begin, end - begin);
}

std::string Shown(const OpenDocument& document, std::string_view fileBytes) {
  return DecodedText(document.format, fileBytes);
}

std::size_t EditorLineNumber(const OpenDocument& document, std::size_t offset) {
  return LineOf(document.lines, TextOffset(document, offset)) + 1;
}

namespace {

// Both ends count: a name from 4 to 7 holds offset 7 too.
bool Holds(ByteRange range, std::size_t offset) { return range.begin <= offset && offset <= range.end; }

}  // namespace

int StatementAt(const OpenDocument& document, std::size_t offset) {
  const DocumentAnalysis& analysis = document.analysis;
  // Declared names are tried first, so they win where a used name touches one. Numbers are the
  // index plus 1, which leaves 0 for none.
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    if (Holds(analysis.statements[i].name, offset)) return static_cast<int>(i + 1);
  }
  for (const NameOccurrence& o : analysis.occurrences) {
    if (o.statement != 0 && Holds(NameRange(o), offset)) return o.statement;
  }
  return 0;
}

ByteRange NameRangeAt(const OpenDocument& document, std::size_t offset, int number) {
  for (const NameOccurrence& o : document.analysis.occurrences) {
    ByteRange name = NameRange(o);
    if (o.statement == number && Holds(name, offset)) return name;
  }
  // The number must lie between 1 and the count of statements, so a 0 from StatementAt has to be
  // handled before this call.
  return document.analysis.statements[number - 1].name;
}

std::string_view DocumentLineEnd(const OpenDocument& document) {
  if (document.format.textLineEnd != LineSeparator::Any) return SeparatorBytes(document.format.textLineEnd);
  std::size_t end = document.text.find_first_of("\r\n");
  return end != std::string::npos && document.text[end] == '\n' ? "\n" : "\r\n";
}
