// The compiler's own procedures over a document in memory: a fresh
// knowledge base and compilation, the line reader over the document's
// bytes, the messages kept instead of written, and the observer told where
// each line and name stood. What the compiler left is then copied into
// the record.
#include "lsp/analyze.h"

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "driver/driver.h"
#include "output/closing_checks.h"
#include "text/language_rules.h"
#include "text/line_cut.h"
#include "text/line_reader.h"
#include "text/text_helpers.h"

namespace {

// The walk through one document: the compilation, and what its messages
// and the observer report about the line being compiled.
struct Walk {
  DocumentAnalysis& analysis;
  KnowledgeBase& base;
  CompileState& state;
  const LineCut& cut;               // what the reader cut off the line
  SourceLine line{};                // the line being compiled
  std::size_t fullEnd = 0;          // where its bytes end, past the 255 kept
  bool lineHoldsNames = false;      // the line is in analysis.nameLines
  bool lineAddedGroup = false;      // analysis.groups.back() is the line's
  std::string errorText{};          // the error's lines, joined by '\n'
  std::size_t errorLines = 0;
  MessageId errorId{};              // the error's first line
  bool pieceKnown = false;          // the line's first offending name was told
  ByteRange piece{};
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

// The error's range is the first offending name of its line: the piece of
// an error, or a name that named no statement (after an earlier error of
// the line, say a weight's, whose message has no piece).
void NotePiece(Walk& walk, ByteRange range) {
  if (walk.pieceKnown) return;
  walk.pieceKnown = true;
  walk.piece = range;
}

void Declared(Walk& walk, const NameFact& name) {
  DocumentAnalysis& analysis = walk.analysis;
  if (name.statement == 0) {
    analysis.refusedName = DocumentRange(walk, name.text);
    analysis.refusedNormalName = NormalName(name.text);
    NotePiece(walk, analysis.refusedName);
    return;
  }
  if (analysis.statements.size() < name.statement) analysis.statements.resize(name.statement);
  AnalyzedStatement& s = analysis.statements[name.statement - 1];
  s.line = walk.line;
  s.name = DocumentRange(walk, name.text);
  s.normalName = NormalName(name.text);
}

void Named(void* context, const NameFact& name) {
  Walk& walk = *static_cast<Walk*>(context);
  if (name.role == NameRole::Declaration) {
    Declared(walk, name);
    return;
  }
  DocumentAnalysis& analysis = walk.analysis;
  if (!walk.lineHoldsNames) {
    walk.lineHoldsNames = true;
    analysis.nameLines.push_back(walk.line);
  }
  ByteRange range = DocumentRange(walk, name.text);
  NameOccurrence occurrence;
  occurrence.begin = static_cast<std::uint32_t>(range.begin);
  occurrence.length = static_cast<std::uint8_t>(range.end - range.begin);
  occurrence.line = static_cast<std::uint32_t>(analysis.nameLines.size() - 1);
  occurrence.role = name.role;
  occurrence.negated = name.negated;
  occurrence.statement = name.statement;
  if (name.statement == 0) NotePiece(walk, range);
  analysis.occurrences.push_back(occurrence);
}

void RuleAdded(void* context, std::uint16_t number) {
  Walk& walk = *static_cast<Walk*>(context);
  walk.analysis.rules.push_back({walk.line, number, walk.base.rules[number].conclusion});
}

// Begun by its first member, just told: the group's names are the line's
// from there on (DefineGroup stops at the first name that names none).
void GroupAdded(void* context, std::int16_t number) {
  Walk& walk = *static_cast<Walk*>(context);
  DocumentAnalysis& analysis = walk.analysis;
  analysis.groups.push_back({walk.line, number, static_cast<std::uint32_t>(analysis.occurrences.size() - 1), 0});
  walk.lineAddedGroup = true;
}

void LineRead(void* context, std::uint64_t start, std::uint64_t fullEnd) {
  Walk& walk = *static_cast<Walk*>(context);
  walk.line = {walk.state.lineNumber, {start, start + walk.state.currentLine.Length()}};
  walk.fullEnd = fullEnd;
  walk.lineHoldsNames = false;
  walk.lineAddedGroup = false;
  walk.errorText.clear();
  walk.errorLines = 0;
  walk.pieceKnown = false;
}

// What the line just compiled changed beside its rule and group: the
// weight range, its error, its cut; and its group's names.
void LineCompiled(void* context) {
  Walk& walk = *static_cast<Walk*>(context);
  DocumentAnalysis& analysis = walk.analysis;
  if (walk.lineAddedGroup) {
    AnalyzedGroup& group = analysis.groups.back();
    group.names = static_cast<std::uint32_t>(analysis.occurrences.size() - group.firstName);
  }
  if (!analysis.hasWeightRange && walk.base.maxWeight != 0) {
    analysis.hasWeightRange = true;
    analysis.weightRangeLine = walk.line;
    analysis.maxWeight = walk.base.maxWeight;
  }
  if (walk.state.errorFlag) {
    analysis.failed = true;
    analysis.error = {walk.line, walk.errorText, walk.pieceKnown ? walk.piece : walk.line.bytes, walk.errorId,
                      walk.errorLines};
  }
  if (CutChangesLine(walk.state.currentLine, walk.cut)) {
    analysis.cutLines.push_back({walk.line, {walk.line.bytes.end, walk.fullEnd}});
  }
}

// A warning about the line being compiled, about a statement (at its
// declaration), or about the source as a whole.
CompilerMessage WarningAt(const Walk& walk, const Message& message, std::string text) {
  if (message.statement != 0) {
    const AnalyzedStatement& s = walk.analysis.statements[message.statement - 1];
    return {s.line, std::move(text), s.name, message.id};
  }
  if (message.line == 0) return {{}, std::move(text), {}, message.id};
  return {walk.line, std::move(text), walk.line.bytes, message.id};
}

// The error's lines and the warnings; the notes beside them are the
// compiler's guesses, which the server makes its own way.
void Keep(void* context, const Message& message, std::initializer_list<std::string_view> pieces) {
  Walk& walk = *static_cast<Walk*>(context);
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  switch (message.kind) {
    case MessageKind::Error:
      if (walk.errorLines++ == 0) walk.errorId = message.id;
      if (!walk.errorText.empty()) walk.errorText += '\n';
      walk.errorText += text;
      if (!message.piece.empty()) NotePiece(walk, DocumentRange(walk, message.piece));
      break;
    case MessageKind::Warning:
      if (walk.analysis.warnings.size() == kMostDiagnostics) {
        ++walk.analysis.warningsLeftOut;
      } else {
        walk.analysis.warnings.push_back(WarningAt(walk, message, std::move(text)));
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

// What the compiler works in: a reader, a knowledge base and a
// compilation's state, made fresh for each document. One for the server,
// in static storage: the reader's buffer (256 KiB) and the base are too
// large for a stack, and the server is one thread that reads or compiles
// one document at a time, never one within another, so one is enough.
// (FindDeclaration reads with its reader too, into currentLine.)
struct CompilerWorkspace {
  LineReader reader;
  KnowledgeBase base;
  CompileState state;
};

CompilerWorkspace workspace;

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
  LineReader& reader = workspace.reader;
  Text& line = workspace.state.currentLine;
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

// Only with CR line ends is an LF without a CR before it a character of
// its line.
std::vector<std::size_t> LfsWithoutCr(std::string_view text) {
  std::vector<std::size_t> lfs;
  if (LineEndsOf(text) != LineEnds::Cr) return lfs;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (text[at - 1] != '\r') lfs.push_back(at);
  }
  return lfs;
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
  LineReader& reader = workspace.reader;
  KnowledgeBase& base = workspace.base;
  CompileState& state = workspace.state;
  base = KnowledgeBase{};
  state = CompileState{};
  DocumentAnalysis analysis;
  Walk walk{.analysis = analysis, .base = base, .state = state, .cut = reader.cut};
  state.messages = {Keep, &walk};
  state.observer = {Named, RuleAdded, GroupAdded, LineRead, LineCompiled, &walk};

  StartReadingMemory(reader, bytes);
  CompileSource(base, state, reader);
  if (!state.errorFlag) {
    WarnIfNoGoals(base, state);
    WarnOfGoalsInNoRule(base, state);
  }
  CopyStatements(base, analysis);
  return analysis;
}
