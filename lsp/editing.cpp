// Completion, rename and the quick fixes: the answers that change the
// document or help to write it.
#include <algorithm>
#include <string>
#include <vector>

#include "lsp/features.h"
#include "lsp/server_messages.h"
#include "text/language_rules.h"
#include "text/text_helpers.h"

namespace {

constexpr int kCompletionVariable = 6;
constexpr int kCompletionConstant = 21;

Json TextEdit(const OpenDocument& document, ByteRange range, std::string_view text) {
  return {{"range", RangeJson(document, range)}, {"newText", text}};
}

Json WorkspaceEdit(const OpenDocument& document, Json edits) {
  return {{"changes", {{document.uri, std::move(edits)}}}};
}

// An edit the server makes: the file's bytes it replaces, and the text, as
// the editor holds it, that takes their place.
struct PlannedEdit {
  ByteRange range;
  std::string text;
};

Json WorkspaceEdit(const OpenDocument& document, const std::vector<PlannedEdit>& planned) {
  Json edits = Json::array();
  for (const PlannedEdit& edit : planned) edits.push_back(TextEdit(document, edit.range, edit.text));
  return WorkspaceEdit(document, std::move(edits));
}

// --- What no edit may touch. ---

// A client that did not tell how it ends its lines may count a CR without
// an LF after it as a character of its line (Vim, Neovim, Emacs do), where
// the protocol counts it as a line end: then the lines below it are not
// the same lines for the two, and an edit would land on other text. The
// reason, naming the line where the editor shows that CR, or "".
std::string LineCountRefusal(const OpenDocument& document) {
  if (document.format.textLineEnd != LineSeparator::Any) return "";
  const std::string& text = document.text;
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '\n') continue;
    auto lfs = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    std::size_t line = 1 + static_cast<std::size_t>(lfs);
    return lsp_msg::Fill(lsp_msg::kLoneCr, {std::to_string(line)});
  }
  return "";
}

// The length of the line's characters, past the 255 the compiler keeps.
std::size_t FullLength(const DocumentAnalysis& analysis, const SourceLine& line) {
  auto cut = std::lower_bound(analysis.cutLines.begin(), analysis.cutLines.end(), line.number,
                              [](const CutLine& c, std::uint64_t number) { return c.line.number < number; });
  std::size_t end = cut != analysis.cutLines.end() && cut->line.number == line.number ? cut->cut.end : line.bytes.end;
  return end - line.bytes.begin;
}

// An edit on a line longer than 255 characters, before or after it,
// changes what the compiler keeps of the line: the text past the cut is
// pulled in or the kept text pushed out. Such an edit is refused; the
// reason names the line, or is "". `growth` is by how many bytes the
// line grows (or shrinks).
std::string CutLineRefusal(const OpenDocument& document, const SourceLine& line, long growth) {
  long before = static_cast<long>(FullLength(document.analysis, line));
  std::string number = std::to_string(EditorLineNumber(document, line.bytes.begin));
  if (before > static_cast<long>(kLineLength)) return lsp_msg::Fill(lsp_msg::kEditOnCutLine, {number});
  if (before + growth > static_cast<long>(kLineLength)) return lsp_msg::Fill(lsp_msg::kRenameTooLong, {number});
  return "";
}

// --- Rename. ---

// The lines below an error are not compiled: their names are not known.
std::string ErrorRefusal(const OpenDocument& document) {
  const DocumentAnalysis& analysis = document.analysis;
  if (!analysis.failed) return "";
  std::string line = std::to_string(EditorLineNumber(document, analysis.error.line.bytes.begin));
  return lsp_msg::Fill(lsp_msg::kRenameAfterError, {line});
}

// A refused rename's reason, or "" when the new name may be given.
std::string RenameRefusal(const OpenDocument& document, int number, std::string_view newName) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  std::string normal = NormalName(newName);
  if (normal.empty()) return Fill(lsp_msg::kNotAName, {newName});
  std::string_view key = NormalNameKey(normal);
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    const AnalyzedStatement& other = analysis.statements[i];
    if (static_cast<int>(i + 1) != number && other.storedName == key) {
      return Fill(lsp_msg::kClashAfterCut, {newName, key, BytesOf(document, other.name),
                                          std::to_string(EditorLineNumber(document, other.line.bytes.begin))});
    }
  }
  return "";
}

// The names to rename, each with its line, in document order.
std::vector<std::pair<SourceLine, ByteRange>> RenamedNames(const OpenDocument& document, int number) {
  const AnalyzedStatement& s = document.analysis.statements[number - 1];
  std::vector<std::pair<SourceLine, ByteRange>> names{{s.line, s.name}};
  for (const NameOccurrence& o : document.analysis.occurrences) {
    if (o.statement == number) names.emplace_back(NameLine(document.analysis, o), NameRange(o));
  }
  return names;
}

// A name is ASCII (NormalName says so), as long in the file as in the text.
std::string CutRefusalOfRename(const OpenDocument& document, int number, std::string_view newName) {
  std::vector<std::pair<SourceLine, long>> growth;
  for (const auto& [line, name] : RenamedNames(document, number)) {
    long delta = static_cast<long>(newName.size()) - static_cast<long>(name.end - name.begin);
    if (!growth.empty() && growth.back().first.number == line.number) {
      growth.back().second += delta;
    } else {
      growth.emplace_back(line, delta);
    }
  }
  for (const auto& [line, delta] : growth) {
    std::string reason = CutLineRefusal(document, line, delta);
    if (!reason.empty()) return reason;
  }
  return "";
}

// --- Quick fixes. ---

// The error names a statement that is not declared: its name in the line.
bool UndeclaredName(const OpenDocument& document, ByteRange& name) {
  const DocumentAnalysis& analysis = document.analysis;
  if (!analysis.failed) return false;
  if (analysis.error.id != MessageId::NotDeclared || analysis.error.lines != 1) return false;
  name = analysis.error.range;
  return name.end > name.begin && !NormalName(BytesOf(document, name)).empty();
}

bool Meets(ByteRange a, ByteRange b) { return a.begin <= b.end && b.begin <= a.end; }

Json QuickFix(std::string title, Json edit) {
  return {{"title", std::move(title)}, {"kind", "quickfix"}, {"edit", std::move(edit)}};
}

// The document as the edits leave it, compiled.
OpenDocument Edited(const OpenDocument& document, std::vector<PlannedEdit> edits) {
  OpenDocument edited;
  edited.uri = document.uri;
  edited.format = document.format;
  edited.encoding = document.encoding;
  edited.text = document.text;
  std::sort(edits.begin(), edits.end(),
            [](const PlannedEdit& a, const PlannedEdit& b) { return a.range.begin > b.range.begin; });
  for (const PlannedEdit& edit : edits) {
    std::size_t begin = TextOffset(document, edit.range.begin);
    std::size_t end = std::max(begin, TextOffset(document, edit.range.end));
    edited.text.replace(begin, end - begin, edit.text);
  }
  // Too large to compile: taken as failing at its start, so that no fix
  // is offered.
  if (!Reanalyze(edited)) edited.analysis.failed = true;
  return edited;
}

// A fix is offered only when it works: compiled, the edited text passes
// the line of the error, and no new error stands before it.
bool FixWorks(const OpenDocument& document, const std::vector<PlannedEdit>& edits) {
  std::size_t errorLine = TextOffset(document, document.analysis.error.line.bytes.begin);
  std::size_t shifted = errorLine;
  for (const PlannedEdit& edit : edits) {
    std::size_t begin = TextOffset(document, edit.range.begin);
    std::size_t end = std::max(begin, TextOffset(document, edit.range.end));
    if (end <= errorLine) shifted = shifted + edit.text.size() - (end - begin);
  }
  OpenDocument edited = Edited(document, edits);
  if (!edited.analysis.failed) return true;
  return TextOffset(edited, edited.analysis.error.line.bytes.begin) > shifted;
}

// The edits that move the declaration line `declaration` before the line
// at `target`, its line end with it (a last line without one gets one, and
// gives up the line end before it).
std::vector<PlannedEdit> MoveLine(const OpenDocument& document, const LineSpan& declaration, const LineSpan& before,
                                  std::size_t target) {
  std::string moved(BytesOf(document, {declaration.begin, declaration.next}));
  ByteRange removed{declaration.begin, declaration.next};
  if (declaration.next == declaration.contentEnd) {
    moved += DocumentLineEnd(document);
    removed.begin = before.contentEnd;
  }
  return {{{target, target}, std::move(moved)}, {removed, ""}};
}

// A misspelt name: the declared statements nearest to it, at most two
// edits away and fewer than its length; none when it is nearer none.
std::vector<int> NearestStatements(const OpenDocument& document, std::string_view normal) {
  constexpr std::size_t kMostOffered = 3;
  std::vector<int> nearest;
  std::size_t best = 0;
  const std::vector<AnalyzedStatement>& statements = document.analysis.statements;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    std::size_t distance = NameEditDistance(normal, statements[i].normalName);
    if (!IsNearName(distance, normal.size()) || (!nearest.empty() && distance > best)) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < kMostOffered) nearest.push_back(static_cast<int>(i + 1));
  }
  return nearest;
}

// The fixes of "statement X is not declared", each only if it works: move
// X's declaration from below, name a declared statement near X instead,
// or declare X before the line.
void AddUndeclaredFixes(const OpenDocument& document, ByteRange name, Json& actions) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  std::string_view written = TrimSpaces(BytesOf(document, name));
  std::string normal = NormalName(FileBytes(document).substr(name.begin, name.end - name.begin));
  std::size_t lineStart = analysis.error.line.bytes.begin;
  LineSpan declaration;
  LineSpan before;
  if (FindDeclaration(FileBytes(document), lineStart + 1, NormalNameKey(normal), declaration, before)) {
    std::vector<PlannedEdit> edits = MoveLine(document, declaration, before, lineStart);
    if (FixWorks(document, edits)) {
      std::string line = std::to_string(EditorLineNumber(document, declaration.begin));
      actions.push_back(QuickFix(Fill(lsp_msg::kMoveDeclaration, {written, line}), WorkspaceEdit(document, edits)));
    }
    return;  // declared twice, it would not compile
  }
  bool cutLine = !CutLineRefusal(document, analysis.error.line, 0).empty();
  for (int number : NearestStatements(document, normal)) {
    std::string declared(BytesOf(document, analysis.statements[number - 1].name));
    long growth = static_cast<long>(declared.size()) - static_cast<long>(name.end - name.begin);
    if (cutLine || !CutLineRefusal(document, analysis.error.line, growth).empty()) break;
    std::vector<PlannedEdit> edits{{name, declared}};
    if (FixWorks(document, edits)) {
      actions.push_back(QuickFix(Fill(lsp_msg::kUseDeclared, {declared}), WorkspaceEdit(document, edits)));
    }
  }
  std::string newLine = std::string(written) + std::string(DocumentLineEnd(document));
  std::vector<PlannedEdit> edits{{{lineStart, lineStart}, newLine}};
  if (FixWorks(document, edits)) {
    actions.push_back(QuickFix(Fill(lsp_msg::kDeclareStatement, {written}), WorkspaceEdit(document, edits)));
  }
}

// Where the name being written begins: after the last byte before the
// cursor that no name holds, and the spaces after it.
std::size_t TypedNameStart(std::string_view before) {
  std::size_t start = before.size();
  while (start > 0 && (IsNameCharacter(before[start - 1]) || before[start - 1] == ' ')) --start;
  while (start < before.size() && before[start] == ' ') ++start;
  return start;
}

}  // namespace

// The statements declared on the lines before the cursor's whose names
// begin as the name being written does, by the compiler's rules (spaces
// and letter case aside), each to replace it with its name as declared.
// The line being written declares itself a statement while it is one
// name: that statement is not offered.
Json Completion(const OpenDocument& document, std::size_t offset) {
  Json items = Json::array();
  std::size_t cursor = TextOffset(document, offset);
  std::size_t line = LineOf(document.lines, cursor);
  std::size_t lineStart = document.lines.starts[line];
  std::string_view before = std::string_view(document.text).substr(lineStart, cursor - lineStart);
  if (!NameMayStandAfter(before)) return items;
  std::size_t typedStart = TypedNameStart(before);
  std::string typed = NormalName(before.substr(typedStart));
  Json range = RangeJson(document, {FileOffset(document, lineStart + typedStart), offset});
  for (const AnalyzedStatement& s : document.analysis.statements) {
    if (s.line.bytes.end >= offset) break;
    if (!s.normalName.starts_with(typed)) continue;
    std::string label(BytesOf(document, s.name));
    items.push_back({{"label", label},
                     {"kind", s.numeric ? kCompletionConstant : kCompletionVariable},
                     {"detail", Shown(document, s.text)},
                     {"textEdit", {{"range", range}, {"newText", label}}}});
  }
  return items;
}

RenameAnswer Rename(const OpenDocument& document, std::size_t offset, std::string_view newName) {
  int number = StatementAt(document, offset);
  if (number == 0) return {true, std::string(lsp_msg::kNoStatementHere), nullptr};
  std::string_view name = TrimSpaces(newName);
  std::string reason = LineCountRefusal(document);
  if (reason.empty()) reason = ErrorRefusal(document);
  if (reason.empty()) reason = RenameRefusal(document, number, name);
  if (reason.empty()) reason = CutRefusalOfRename(document, number, name);
  if (!reason.empty()) return {true, reason, nullptr};
  Json edits = Json::array();
  for (const auto& [line, range] : RenamedNames(document, number)) edits.push_back(TextEdit(document, range, name));
  return {false, "", WorkspaceEdit(document, std::move(edits))};
}

// What refuses every new name is told before one is asked for: no name
// stands here (null, which clients take for "nothing to rename" at once),
// the lines may be counted otherwise, an error leaves lines unread, a
// line of the name is longer than 255 characters.
RenameAnswer PrepareRename(const OpenDocument& document, std::size_t offset) {
  int number = StatementAt(document, offset);
  if (number == 0) return {false, "", nullptr};
  std::string reason = LineCountRefusal(document);
  if (reason.empty()) reason = ErrorRefusal(document);
  for (const auto& [line, name] : RenamedNames(document, number)) {
    if (reason.empty()) reason = CutLineRefusal(document, line, 0);
  }
  if (!reason.empty()) return {true, reason, nullptr};
  ByteRange name = NameRangeAt(document, offset, number);
  return {false, "", {{"range", RangeJson(document, name)}, {"placeholder", BytesOf(document, name)}}};
}

Json CodeActions(const OpenDocument& document, ByteRange range) {
  Json actions = Json::array();
  // No fix is offered where it might land on other text than meant.
  if (!LineCountRefusal(document).empty()) return actions;
  ByteRange name;
  if (UndeclaredName(document, name) && Meets(document.analysis.error.line.bytes, range)) {
    AddUndeclaredFixes(document, name, actions);
  }
  bool lfInRange = false;
  for (const Hint& hint : Hints(document)) {
    // Offered anywhere on the editor line that the LF ends.
    std::size_t editorLine = LineOf(document.lines, TextOffset(document, hint.range.begin));
    std::size_t lineStart = FileOffset(document, document.lines.starts[editorLine]);
    if (!hint.lfWithoutCr || !Meets({lineStart, hint.range.end}, range)) continue;
    lfInRange = true;
    actions.push_back(QuickFix(std::string(lsp_msg::kEndWithCrLf),
                               WorkspaceEdit(document, Json::array({TextEdit(document, hint.range, "\r\n")}))));
  }
  std::vector<std::size_t> lfs = LfsWithoutCr(FileBytes(document));
  if (lfInRange && lfs.size() > 1) {
    Json edits = Json::array();
    for (std::size_t at : lfs) edits.push_back(TextEdit(document, {at, at + 1}, "\r\n"));
    actions.push_back(QuickFix(std::string(lsp_msg::kEndAllWithCrLf), WorkspaceEdit(document, std::move(edits))));
  }
  return actions;
}
