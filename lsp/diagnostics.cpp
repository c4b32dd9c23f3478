// Diagnostics: the compiler's error and warnings where kbc puts them, and
// hints about the traps of the language that the compiler passes over in
// silence: names that agree in their first 10 characters, lines cut to
// 255, and an LF that ends no line.
#include <algorithm>
#include <string>

#include "lsp/features.h"
#include "lsp/server_messages.h"
#include "text/language_rules.h"

namespace {

constexpr int kError = 1;
constexpr int kWarning = 2;
constexpr int kHint = 4;
// A file of LFs would otherwise give a hint for every line of it.
constexpr std::size_t kMostLfHints = 100;
// How much of a cut line's rest a hint shows.
constexpr std::size_t kCutShown = 60;

Json DiagnosticJson(const OpenDocument& document, ByteRange range, int severity, const std::string& message) {
  return {{"range", RangeJson(document, range)}, {"severity", severity}, {"source", "kbc"}, {"message", message}};
}

std::string LineText(const OpenDocument& document, const SourceLine& line) {
  return std::to_string(EditorLineNumber(document, line.bytes.begin));
}

// Hints of one kind, at most kMostDiagnostics of them, the others counted.
struct HintsOfAKind {
  std::vector<Hint>& hints;
  std::size_t& leftOut;
  std::size_t room = kMostDiagnostics;

  bool Full() {
    if (room > 0) {
      --room;
      return false;
    }
    ++leftOut;
    return true;
  }
};

void AddCutNameHints(const OpenDocument& document, HintsOfAKind kind) {
  std::vector<Hint>& hints = kind.hints;
  const DocumentAnalysis& analysis = document.analysis;
  for (const NameOccurrence& o : analysis.occurrences) {
    if (o.statement == 0) continue;
    const AnalyzedStatement& s = analysis.statements[o.statement - 1];
    if (!CutMakesOneName(NormalNameOf(FileBytes(document), o), s.normalName) || kind.Full()) continue;
    ByteRange name = NameRange(o);
    hints.push_back({name, lsp_msg::Fill(lsp_msg::kSameAfterCut, {BytesOf(document, name), s.storedName,
                                                                    BytesOf(document, s.name), LineText(document, s.line)})});
  }
  if (analysis.refusedNormalName.empty()) return;
  std::string_view key = NormalNameKey(analysis.refusedNormalName);
  for (const AnalyzedStatement& s : analysis.statements) {
    if (CutMakesOneName(s.normalName, analysis.refusedNormalName)) {
      hints.push_back({analysis.refusedName,
                       lsp_msg::Fill(lsp_msg::kClashAfterCut, {BytesOf(document, analysis.refusedName), key,
                                                               BytesOf(document, s.name), LineText(document, s.line)})});
    }
  }
}

void AddCutLineHints(const OpenDocument& document, HintsOfAKind kind) {
  std::vector<Hint>& hints = kind.hints;
  for (const CutLine& cut : document.analysis.cutLines) {
    if (kind.Full()) continue;
    std::string shown(BytesOf(document, cut.cut).substr(0, kCutShown));
    if (cut.cut.end - cut.cut.begin > kCutShown) shown += "...";
    hints.push_back({cut.cut, lsp_msg::Fill(lsp_msg::kLineCut, {shown})});
  }
}

void AddLfHints(const OpenDocument& document, std::vector<Hint>& hints) {
  std::vector<std::size_t> lfs = LfsWithoutCr(FileBytes(document));
  for (std::size_t i = 0; i < lfs.size() && i < kMostLfHints; ++i) {
    hints.push_back({{lfs[i], lfs[i] + 1}, std::string(lsp_msg::kLfWithoutCr), true});
  }
  if (lfs.size() > kMostLfHints) {
    hints.back().text += lsp_msg::Fill(lsp_msg::kMoreLfWithoutCr, {std::to_string(lfs.size() - kMostLfHints)});
  }
}

// What the file cannot be as the editor shows it: an encoding the server
// does not know, characters the encoding lacks.
void AddEncodingHints(const OpenDocument& document, HintsOfAKind kind) {
  std::vector<Hint>& hints = kind.hints;
  const FileImage& image = document.image;
  if (!image.encodingKnown) {
    hints.push_back({{0, 0}, lsp_msg::Fill(lsp_msg::kUnknownEncoding, {document.format.encoding})});
  }
  for (std::size_t at : image.unwritable) {
    if (kind.Full()) continue;
    std::size_t offset = FileOffset(document, at);
    std::string_view character = BytesOf(document, {offset, offset + 1});
    hints.push_back({{offset, offset + 1}, lsp_msg::Fill(lsp_msg::kUnwritable, {character, document.format.encoding})});
  }
}

}  // namespace

std::vector<Hint> Hints(const OpenDocument& document, std::size_t& leftOut) {
  std::vector<Hint> hints;
  leftOut = 0;
  AddCutNameHints(document, {hints, leftOut});
  AddCutLineHints(document, {hints, leftOut});
  AddLfHints(document, hints);  // at most kMostLfHints, the last telling the rest
  AddEncodingHints(document, {hints, leftOut});
  return hints;
}

std::vector<Hint> Hints(const OpenDocument& document) {
  std::size_t leftOut = 0;
  return Hints(document, leftOut);
}

namespace {

// The diagnostics as they are made, up to kMostDiagnostics; the others
// are counted, and the first of them gives the severity of the last one.
struct DiagnosticList {
  const OpenDocument& document;
  Json diagnostics = Json::array();
  ByteRange lastRange{};
  std::size_t leftOut = 0;
  int leftOutSeverity = 0;

  void Add(ByteRange range, int severity, const std::string& message) {
    if (diagnostics.size() < kMostDiagnostics) {
      diagnostics.push_back(DiagnosticJson(document, range, severity, message));
      lastRange = range;
    } else {
      LeaveOut(1, severity);
    }
  }
  void LeaveOut(std::size_t count, int severity) {
    if (count == 0) return;
    if (leftOut == 0) leftOutSeverity = severity;
    leftOut += count;
  }
  Json Close() {
    if (leftOut > 0) {
      diagnostics.push_back(DiagnosticJson(document, lastRange, leftOutSeverity,
                                           lsp_msg::Fill(lsp_msg::kMoreDiagnostics, {std::to_string(leftOut)})));
    }
    return std::move(diagnostics);
  }
};

}  // namespace

Json Diagnostics(const OpenDocument& document) {
  const DocumentAnalysis& analysis = document.analysis;
  DiagnosticList list{document};
  if (analysis.failed) list.Add(analysis.error.range, kError, Shown(document, analysis.error.text));
  for (const CompilerMessage& warning : analysis.warnings) list.Add(warning.range, kWarning, Shown(document, warning.text));
  list.LeaveOut(analysis.warningsLeftOut, kWarning);
  std::size_t hintsLeftOut = 0;
  for (const Hint& hint : Hints(document, hintsLeftOut)) list.Add(hint.range, kHint, hint.text);
  list.LeaveOut(hintsLeftOut, kHint);
  return list.Close();
}
