// The compiler's own procedures over a document in memory: a fresh
// knowledge base and compilation, the line reader over the document's
// bytes, the messages kept instead of written, and the observer told where
// each line and name stood. What the compiler left is then copied into
// the record.
#include "lsp/analyze.h"

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/messages.h"
#include "driver/driver.h"
#include "output/closing_checks.h"
#include "text/language_rules.h"
#include "text/line_cut.h"
#include "text/line_reader.h"
#include "text/text_helpers.h"

namespace {

// The walk through one document: the compilation, and what its messages
// and lookups report about the line being compiled.
struct Walk {
  DocumentAnalysis& analysis;
  KnowledgeBase& base;
  CompileState& state;
  const LineCut& cut;               // what the reader cut off the line
  SourceLine line{};                // the line being compiled
  std::size_t fullEnd = 0;          // where its bytes end, past the 255 kept
  std::uint16_t rulesBefore = 0;    // ruleCount before the line
  std::int16_t plainBefore = 0;     // the group counters before the line
  std::int16_t numericBefore = 0;
  std::size_t occurrencesBefore = 0;
  bool lineHoldsNames = false;      // the line is in analysis.nameLines
  std::string errorText{};          // the error's lines, joined by '\n'
  bool pieceKnown = false;          // the line's first failed name was seen
  ByteRange piece{};
  bool closing = false;             // the closing checks run
};

// The compiler's views all point into currentLine.
std::size_t OffsetInLine(const Walk& walk, std::string_view view) {
  return static_cast<std::size_t>(view.data() - walk.state.currentLine.View().data());
}

// The view's bytes in the document, without the spaces around them.
ByteRange DocumentRange(const Walk& walk, std::string_view view) {
  std::string_view trimmed = TrimSpaces(view);
  std::size_t first = trimmed.empty() ? view.size() : static_cast<std::size_t>(trimmed.data() - view.data());
  std::size_t at = walk.line.bytes.begin + OffsetInLine(walk, view);
  return {at + first, at + first + trimmed.size()};
}

// Where a name of the line being compiled stands: in a rule line, the
// context before the first ':' of the premises, the conclusion after the
// first "=>"; in a group line, a member.
NameRole RoleOf(const Walk& walk, std::size_t offset) {
  std::string_view premises;
  std::string_view conclusion;
  if (ClassifyLine(walk.state.currentLine, premises, conclusion) != LineKind::Rule) return NameRole::Member;
  if (offset >= OffsetInLine(walk, conclusion)) return NameRole::Conclusion;
  std::size_t colon = premises.find(':');
  return colon != std::string_view::npos && offset < colon ? NameRole::Context : NameRole::Premise;
}

void NotePiece(Walk& walk, ByteRange range) {
  if (walk.pieceKnown) return;
  walk.pieceKnown = true;
  walk.piece = range;
}

void LookedUp(void* context, std::string_view text, std::uint8_t found) {
  Walk& walk = *static_cast<Walk*>(context);
  DocumentAnalysis& analysis = walk.analysis;
  if (!walk.lineHoldsNames) {
    walk.lineHoldsNames = true;
    analysis.nameLines.push_back(walk.line);
  }
  ByteRange name = DocumentRange(walk, text);
  NameOccurrence occurrence;
  occurrence.begin = static_cast<std::uint32_t>(name.begin);
  occurrence.length = static_cast<std::uint8_t>(name.end - name.begin);
  occurrence.line = static_cast<std::uint32_t>(analysis.nameLines.size() - 1);
  std::size_t offset = OffsetInLine(walk, text);
  occurrence.role = RoleOf(walk, offset);
  // A negated reference is looked up as the text right after its '-'.
  occurrence.negated = occurrence.role != NameRole::Member && occurrence.role != NameRole::Conclusion &&
                       offset > 0 && walk.state.currentLine[offset - 1] == '-';
  occurrence.statement = found;
  if (found == 0) NotePiece(walk, name);
  analysis.occurrences.push_back(occurrence);
}

void Declared(void* context, std::string_view text, std::uint8_t number) {
  Walk& walk = *static_cast<Walk*>(context);
  DocumentAnalysis& analysis = walk.analysis;
  if (number == 0) {
    analysis.refusedName = DocumentRange(walk, text);
    analysis.refusedNormalName = NormalName(text);
    NotePiece(walk, analysis.refusedName);
    return;
  }
  if (analysis.statements.size() < number) analysis.statements.resize(number);
  AnalyzedStatement& s = analysis.statements[number - 1];
  s.line = walk.line;
  s.name = DocumentRange(walk, text);
  s.normalName = NormalName(text);
}

void LineRead(void* context, std::uint64_t start, std::uint64_t fullEnd) {
  Walk& walk = *static_cast<Walk*>(context);
  walk.line = {walk.state.lineNumber, {start, start + walk.state.currentLine.Length()}};
  walk.fullEnd = fullEnd;
  walk.rulesBefore = walk.base.ruleCount;
  walk.plainBefore = walk.state.lastPlainGroup;
  walk.numericBefore = walk.state.lastNumericGroup;
  walk.occurrencesBefore = walk.analysis.occurrences.size();
  walk.lineHoldsNames = false;
  walk.errorText.clear();
  walk.pieceKnown = false;
}

// What the line just compiled changed: a rule, a group, the weight range,
// its error, its cut.
void LineCompiled(void* context) {
  Walk& walk = *static_cast<Walk*>(context);
  DocumentAnalysis& analysis = walk.analysis;
  if (walk.base.ruleCount != walk.rulesBefore) {
    analysis.rules.push_back({walk.line, walk.base.ruleCount, walk.base.rules[walk.base.ruleCount].conclusion});
  }
  std::int16_t group = walk.state.lastPlainGroup != walk.plainBefore       ? walk.state.lastPlainGroup
                       : walk.state.lastNumericGroup != walk.numericBefore ? walk.state.lastNumericGroup
                                                                           : 0;
  if (group != 0) {
    analysis.groups.push_back({walk.line, group, static_cast<std::uint32_t>(walk.occurrencesBefore),
                               static_cast<std::uint32_t>(analysis.occurrences.size() - walk.occurrencesBefore)});
  }
  if (!analysis.hasWeightRange && walk.base.maxWeight != 0) {
    analysis.hasWeightRange = true;
    analysis.weightRangeLine = walk.line;
    analysis.maxWeight = walk.base.maxWeight;
  }
  if (walk.state.errorFlag) {
    analysis.failed = true;
    analysis.error = {walk.line, walk.errorText, walk.pieceKnown ? walk.piece : walk.line.bytes};
  }
  if (CutChangesLine(walk.state.currentLine, walk.cut)) {
    analysis.cutLines.push_back({walk.line, {walk.line.bytes.end, walk.fullEnd}});
  }
}

// A warning of the closing checks: about the whole base, or about a goal
// in no rule, at its statement's declaration.
CompilerMessage ClosingWarning(const Walk& walk, std::uint64_t line, std::string text) {
  if (text == msg::kNoGoals) return {{}, std::move(text), {}};
  for (const AnalyzedStatement& s : walk.analysis.statements) {
    if (s.line.number == line) return {s.line, std::move(text), s.name};
  }
  return {{}, std::move(text), {}};
}

// The error's lines and the warnings; the notes beside them are the
// compiler's guesses, which the server makes its own way.
void Keep(void* context, MessageKind kind, std::uint64_t line, std::initializer_list<std::string_view> pieces) {
  Walk& walk = *static_cast<Walk*>(context);
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  switch (kind) {
    case MessageKind::Error:
      if (!walk.errorText.empty()) walk.errorText += '\n';
      walk.errorText += text;
      break;
    case MessageKind::Warning:
      if (walk.analysis.warnings.size() == kMostDiagnostics) {
        ++walk.analysis.warningsLeftOut;
      } else if (walk.closing) {
        walk.analysis.warnings.push_back(ClosingWarning(walk, line, std::move(text)));
      } else {
        walk.analysis.warnings.push_back({walk.line, std::move(text), walk.line.bytes});
      }
      break;
    case MessageKind::Note:
      break;
  }
}

void CopyStatements(const KnowledgeBase& base, DocumentAnalysis& analysis) {
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    const Statement& from = base.statements[i + 1];
    AnalyzedStatement& s = analysis.statements[i];
    s.storedName = std::string(from.name.View());
    s.text = std::string(from.text.View());
    s.lowerBound = from.lowerBound;
    s.upperBound = from.upperBound;
    s.numeric = IsNumeric(from);
    s.isGoal = from.isGoal;
    s.group = from.group;
  }
}

}  // namespace

namespace {

// The name a declaration line declares, cut as the base keeps it: its
// text before ":=" and before '<', in normal form ("" for the weight-range
// line and for what is no name).
std::string DeclaredKey(std::string_view line) {
  std::string_view text;
  std::string_view after;
  if (ClassifyLine(line, text, after) != LineKind::Declaration) return "";
  text = text.substr(0, text.find(":="));
  text = text.substr(0, text.find('<'));
  return std::string(NormalNameKey(NormalName(text)));
}

}  // namespace

bool FindDeclaration(std::string_view bytes, std::size_t from, std::string_view key, LineSpan& found,
                     LineSpan& before) {
  static LineReader reader;
  static Text line;
  StartReadingMemory(reader, bytes);
  LineSpan previous;
  bool matched = false;
  while (!AtSourceEnd(reader)) {
    if (matched) {
      found.next = InputOffset(reader);
      return true;
    }
    LineSpan span;
    span.begin = InputOffset(reader);
    bool ended = ReadLine(reader, line);
    span.contentEnd = InputOffset(reader) - (ended ? 1 : 0);
    span.next = span.contentEnd;
    if (span.begin >= from && DeclaredKey(line.View()) == key) {
      found = span;
      before = previous;
      matched = true;
    }
    previous = span;
  }
  if (matched) found.next = InputOffset(reader);
  return matched;
}

ByteRange NameRange(const NameOccurrence& occurrence) {
  return {occurrence.begin, std::size_t{occurrence.begin} + occurrence.length};
}

const SourceLine& NameLine(const DocumentAnalysis& analysis, const NameOccurrence& occurrence) {
  return analysis.nameLines[occurrence.line];
}

std::string NormalNameOf(std::string_view bytes, const NameOccurrence& occurrence) {
  return NormalName(bytes.substr(occurrence.begin, occurrence.length));
}

std::string NormalName(std::string_view name) {
  Text normal;
  return NormalFormOf(name, normal) ? std::string(normal.View()) : std::string();
}

DocumentAnalysis AnalyzeDocument(std::string_view bytes) {
  // Static: the reader's buffer and the knowledge base are too large for
  // the stack. A server compiles one document at a time.
  static LineReader reader;
  static KnowledgeBase base;
  static CompileState state;
  base = KnowledgeBase{};
  state = CompileState{};
  DocumentAnalysis analysis;
  Walk walk{.analysis = analysis, .base = base, .state = state, .cut = reader.cut};
  state.messages = {Keep, &walk};
  state.observer = {LookedUp, Declared, LineRead, LineCompiled, &walk};

  StartReadingMemory(reader, bytes);
  CompileSource(base, state, reader);
  if (!state.errorFlag) {
    walk.closing = true;
    WarnIfNoGoals(base, state);
    WarnOfGoalsInNoRule(base, state);
  }
  CopyStatements(base, analysis);
  return analysis;
}
