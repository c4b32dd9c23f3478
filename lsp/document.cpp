#include "lsp/document.h"

void Reanalyze(OpenDocument& document) {
  // The older analysis goes first: the two together would double what a
  // large document costs.
  document.analysis = DocumentAnalysis{};
  document.lines = LineIndex{};
  document.analysis = AnalyzeDocument(document.text);
  document.lines = IndexLines(document.text);
}

Json PositionJson(const OpenDocument& document, std::size_t offset) {
  Position p = PositionOf(document.text, document.lines, offset, document.encoding);
  return {{"line", p.line}, {"character", p.character}};
}

Json RangeJson(const OpenDocument& document, ByteRange range) {
  return {{"start", PositionJson(document, range.begin)}, {"end", PositionJson(document, range.end)}};
}

Json LocationJson(const OpenDocument& document, ByteRange range) {
  return {{"uri", document.uri}, {"range", RangeJson(document, range)}};
}

std::string_view BytesOf(const OpenDocument& document, ByteRange range) {
  return std::string_view(document.text).substr(range.begin, range.end - range.begin);
}

std::size_t EditorLineNumber(const OpenDocument& document, std::size_t offset) {
  return LineOf(document.lines, offset) + 1;
}

namespace {

bool Holds(ByteRange range, std::size_t offset) { return range.begin <= offset && offset <= range.end; }

}  // namespace

int StatementAt(const OpenDocument& document, std::size_t offset) {
  const DocumentAnalysis& analysis = document.analysis;
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    if (Holds(analysis.statements[i].name, offset)) return static_cast<int>(i + 1);
  }
  for (const NameOccurrence& o : analysis.occurrences) {
    if (o.statement != 0 && Holds(o.name, offset)) return o.statement;
  }
  return 0;
}

std::string_view DocumentLineEnd(const OpenDocument& document) {
  std::size_t end = document.text.find_first_of("\r\n");
  return end != std::string::npos && document.text[end] == '\n' ? "\n" : "\r\n";
}
