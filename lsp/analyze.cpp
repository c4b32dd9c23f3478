// The compiler's own procedures over a document in memory: the tables are
// reset, the line reader reads the document's bytes, the console's lines
// are caught instead of written, and the lookups tell where each name
// stood. Everything the compiler left is then copied into the record.
#include "lsp/analyze.h"

#include "base/messages.h"
#include "base/tables.h"
#include "driver/driver.h"
#include "output/compiled_base.h"
#include "text/io_layer.h"
#include "text/line_buffer.h"
#include "text/line_reader.h"
#include "text/text_helpers.h"

namespace {

// Static: the reader's buffer and the compiled base are too large for the
// stack. A server compiles one document at a time.
LineReader reader;
char baseStorage[kLargestBase];

// The walk through the document: what the lookups of the line being
// compiled report goes into `analysis`.
struct Walk {
  DocumentAnalysis* analysis = nullptr;
  std::string console;        // every byte the compiler wrote
  SourceLine line;            // the line being compiled
  std::uint16_t rulesBefore;  // ruleCount before the line
  bool pieceKnown = false;    // the line's first failed name was seen
  ByteRange piece;
};
Walk walk;

ssize_t CatchWrite(IoOperation, int, const void* bytes, std::size_t size) {
  walk.console.append(static_cast<const char*>(bytes), size);
  return static_cast<ssize_t>(size);
}

// The compiler's views all point into currentLine.
std::size_t OffsetInLine(std::string_view view) {
  return static_cast<std::size_t>(view.data() - compileState.currentLine.View().data());
}

// The view's bytes in the document, without the spaces around them.
ByteRange DocumentRange(std::string_view view) {
  std::size_t first = view.find_first_not_of(' ');
  if (first == std::string_view::npos) first = view.size();
  std::size_t last = view.find_last_not_of(' ');
  std::size_t end = last == std::string_view::npos ? first : last + 1;
  std::size_t at = walk.line.bytes.begin + OffsetInLine(view);
  return {at + first, at + end};
}

// Where a name of a rule line stands: the context before the first ':'
// of the premises, the conclusion after the first "=>".
NameRole RoleInRule(std::size_t offset) {
  std::string_view line = compileState.currentLine.View();
  line = line.substr(0, line.find(';'));
  std::size_t arrow = line.find("=>");
  if (offset >= arrow) return NameRole::Conclusion;
  std::size_t colon = line.substr(0, arrow).find(':');
  return colon != std::string_view::npos && offset < colon ? NameRole::Context : NameRole::Premise;
}

void NotePiece(ByteRange range) {
  if (walk.pieceKnown) return;
  walk.pieceKnown = true;
  walk.piece = range;
}

void LookedUp(std::string_view text, std::uint8_t found) {
  NameOccurrence occurrence;
  occurrence.line = walk.line;
  occurrence.name = DocumentRange(text);
  std::size_t offset = OffsetInLine(text);
  // Only rule lines take a rule slot before their first lookup.
  occurrence.role = compileState.ruleCount != walk.rulesBefore ? RoleInRule(offset) : NameRole::Member;
  // A negated reference is looked up as the text right after its '-'.
  occurrence.negated = occurrence.role != NameRole::Member && occurrence.role != NameRole::Conclusion &&
                       offset > 0 && compileState.currentLine[offset - 1] == '-';
  occurrence.statement = found;
  if (found != 0) {
    occurrence.normalName = NormalName(text);
  } else {
    NotePiece(occurrence.name);
  }
  walk.analysis->occurrences.push_back(std::move(occurrence));
}

void Declared(std::string_view text, std::uint8_t number) {
  DocumentAnalysis& analysis = *walk.analysis;
  if (number == 0) {
    analysis.refusedName = DocumentRange(text);
    analysis.refusedNormalName = NormalName(text);
    NotePiece(analysis.refusedName);
    return;
  }
  if (analysis.statements.size() < number) analysis.statements.resize(number);
  AnalyzedStatement& s = analysis.statements[number - 1];
  s.line = walk.line;
  s.name = DocumentRange(text);
  s.normalName = NormalName(text);
}

constexpr NameObserver kObserver = {LookedUp, Declared};

// The console lines written since `from`, without their CR LF.
std::vector<std::string> ConsoleLinesFrom(std::size_t from) {
  std::vector<std::string> lines;
  std::string_view rest = std::string_view(walk.console).substr(from);
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    lines.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  return lines;
}

bool IsWarning(std::string_view line) { return line.starts_with(msg::kWarningPrefix); }

// What the line just compiled changed: a rule, a group, the weight range,
// its messages, its cut.
void NoteLine(std::size_t consoleBefore, std::int16_t plainBefore, std::int16_t numericBefore,
              std::size_t fullEnd, std::size_t occurrencesBefore) {
  DocumentAnalysis& analysis = *walk.analysis;
  if (compileState.ruleCount != walk.rulesBefore && !compileState.errorFlag) {
    analysis.rules.push_back({walk.line, compileState.ruleCount, ruleTable[compileState.ruleCount].conclusion});
  }
  std::int16_t group = compileState.lastPlainGroup != plainBefore       ? compileState.lastPlainGroup
                       : compileState.lastNumericGroup != numericBefore ? compileState.lastNumericGroup
                                                                         : 0;
  if (group != 0) {
    AnalyzedGroup made{walk.line, group, {}};
    for (std::size_t i = occurrencesBefore; i < analysis.occurrences.size(); ++i) {
      if (analysis.occurrences[i].statement != 0) made.members.push_back(analysis.occurrences[i].statement);
    }
    analysis.groups.push_back(std::move(made));
  }
  if (!analysis.hasWeightRange && compileState.maxWeight != 0) {
    analysis.hasWeightRange = true;
    analysis.weightRangeLine = walk.line;
    analysis.maxWeight = compileState.maxWeight;
  }
  std::string errorText;
  for (std::string& text : ConsoleLinesFrom(consoleBefore)) {
    if (IsWarning(text)) {
      analysis.warnings.push_back({walk.line, std::move(text), walk.line.bytes});
    } else {
      if (!errorText.empty()) errorText += '\n';
      errorText += text;
    }
  }
  if (compileState.errorFlag) {
    analysis.failed = true;
    analysis.error = {walk.line, std::move(errorText), walk.pieceKnown ? walk.piece : walk.line.bytes};
  }
  if (fullEnd > walk.line.bytes.end && !IsBlankOrComment(compileState.currentLine)) {
    analysis.cutLines.push_back({walk.line, {walk.line.bytes.end, fullEnd}});
  }
}

// Every line in order, as the driver reads them, until the end or the
// first error.
void CompileLines(std::string_view bytes) {
  StartReadingMemory(reader, bytes);
  while (!AtSourceEnd(reader) && !compileState.errorFlag) {
    std::size_t start = InputOffset(reader);
    ++compileState.lineNumber;
    bool ended = ReadLine(reader, compileState.currentLine);
    // A CR that ended the line is behind the reader; a Ctrl-Z is not.
    std::size_t fullEnd = InputOffset(reader) - (ended ? 1 : 0);
    walk.line = {compileState.lineNumber, {start, start + compileState.currentLine.Length()}};
    walk.rulesBefore = compileState.ruleCount;
    walk.pieceKnown = false;
    std::size_t consoleBefore = walk.console.size();
    std::int16_t plainBefore = compileState.lastPlainGroup;
    std::int16_t numericBefore = compileState.lastNumericGroup;
    std::size_t occurrencesBefore = walk.analysis->occurrences.size();
    CompileLine(compileState.currentLine);
    NoteLine(consoleBefore, plainBefore, numericBefore, fullEnd, occurrencesBefore);
  }
}

// The closing checks of a clean compilation: the warning about a base
// without goals, and those the compiled base's writer gives about goals
// in no rule, each at its statement's declaration.
void CloseBase() {
  DocumentAnalysis& analysis = *walk.analysis;
  compileState.goalCount = 0;
  for (int i = 1; i <= compileState.statementCount; ++i) compileState.goalCount += statementTable[i].isGoal;
  if (compileState.goalCount == 0) analysis.warnings.push_back({{}, std::string(msg::kNoGoals), {}});
  std::size_t consoleBefore = walk.console.size();
  LineBuffer base{baseStorage};
  FormatCompiledBase(base);
  for (std::string& text : ConsoleLinesFrom(consoleBefore)) {
    std::size_t nameStart = msg::kWarningPrefix.size() + msg::kStatementPrefix.size();
    std::size_t nameLength = text.size() - nameStart - msg::kInNoRuleSuffix.size();
    std::uint8_t number = StatementNamed(NameText(std::string_view(text).substr(nameStart, nameLength)));
    const AnalyzedStatement& s = analysis.statements[number - 1];
    analysis.warnings.push_back({s.line, std::move(text), s.name});
  }
}

void CopyStatements() {
  DocumentAnalysis& analysis = *walk.analysis;
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    const Statement& from = statementTable[i + 1];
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

std::string NormalName(std::string_view name) {
  std::string normal;
  for (char c : name) {
    if (c == ' ') continue;
    if (!IsNameCharacter(c)) return "";
    normal += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return normal;
}

DocumentAnalysis AnalyzeDocument(std::string_view bytes) {
  DocumentAnalysis analysis;
  walk = Walk{};
  walk.analysis = &analysis;
  auto write = ioBackend.write;
  ioBackend.write = CatchWrite;
  nameObserver = &kObserver;
  ResetTables();

  CompileLines(bytes);
  if (!compileState.errorFlag) CloseBase();
  CopyStatements();

  nameObserver = nullptr;
  ioBackend.write = write;
  walk = Walk{};
  return analysis;
}
