// Completion, rename and the quick fixes: the answers that change the
// document or help to write it.
#include <string>

#include "base/messages.h"
#include "lsp/features.h"
#include "lsp/server_messages.h"

namespace {

constexpr int kCompletionVariable = 6;
constexpr int kCompletionConstant = 21;
constexpr std::size_t kNameKeyLength = 10;
constexpr std::size_t kLineCapacity = 255;

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether a name may stand at the end of `before`, the editor line up to
// the cursor: not in a comment, a display text, an interval or a weight.
bool NameMayStand(std::string_view before) {
  if (before.find(';') != std::string_view::npos) return false;
  if (before.find(":=") != std::string_view::npos) return false;
  std::size_t arrow = before.find("=>");
  if (arrow != std::string_view::npos) return before.find('(', arrow) == std::string_view::npos;
  std::size_t open = before.rfind('<');
  return open == std::string_view::npos || before.find('>', open) != std::string_view::npos;
}

Json TextEdit(const OpenDocument& document, ByteRange range, std::string_view text) {
  return {{"range", RangeJson(document, range)}, {"newText", text}};
}

Json WorkspaceEdit(const OpenDocument& document, Json edits) {
  return {{"changes", {{document.uri, std::move(edits)}}}};
}

// A refused rename's reason, or "" when the new name may be given.
std::string RenameRefusal(const OpenDocument& document, int number, std::string_view newName) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  if (analysis.failed) {
    return Fill(lsp_msg::kRenameAfterError, {std::to_string(EditorLineNumber(document, analysis.error.line.bytes.begin))});
  }
  std::string normal = NormalName(newName);
  if (normal.empty()) return Fill(lsp_msg::kNotAName, {newName});
  std::string key = normal.substr(0, kNameKeyLength);
  for (std::size_t i = 0; i < analysis.statements.size(); ++i) {
    const AnalyzedStatement& other = analysis.statements[i];
    if (static_cast<int>(i + 1) != number && other.storedName == key) {
      return Fill(lsp_msg::kClashAfterCut, {newName, key, BytesOf(document, other.name),
                                          std::to_string(EditorLineNumber(document, other.line.bytes.begin))});
    }
  }
  return "";
}

// The ranges to rename, and a line that would grow past 255 characters.
std::vector<ByteRange> RenamedRanges(const OpenDocument& document, int number) {
  std::vector<ByteRange> ranges{document.analysis.statements[number - 1].name};
  for (const NameOccurrence& o : document.analysis.occurrences) {
    if (o.statement == number) ranges.push_back(o.name);
  }
  return ranges;
}

std::string TooLongLine(const OpenDocument& document, int number, std::string_view newName) {
  const DocumentAnalysis& analysis = document.analysis;
  std::vector<std::pair<SourceLine, long>> growth;
  auto grow = [&](const SourceLine& line, ByteRange name) {
    long delta = static_cast<long>(newName.size()) - static_cast<long>(name.end - name.begin);
    if (!growth.empty() && growth.back().first.number == line.number) {
      growth.back().second += delta;
    } else {
      growth.emplace_back(line, delta);
    }
  };
  grow(analysis.statements[number - 1].line, analysis.statements[number - 1].name);
  for (const NameOccurrence& o : analysis.occurrences) {
    if (o.statement == number) grow(o.line, o.name);
  }
  for (const auto& [line, delta] : growth) {
    long length = static_cast<long>(line.bytes.end - line.bytes.begin) + delta;
    if (length > static_cast<long>(kLineCapacity)) {
      return lsp_msg::Fill(lsp_msg::kRenameTooLong, {std::to_string(EditorLineNumber(document, line.bytes.begin))});
    }
  }
  return "";
}

// The error names a statement that is not declared: its name in the line.
bool UndeclaredName(const OpenDocument& document, ByteRange& name) {
  const DocumentAnalysis& analysis = document.analysis;
  if (!analysis.failed) return false;
  std::string_view text = analysis.error.text;
  if (!text.starts_with(msg::kStatementPrefix) || !text.ends_with(msg::kNotDeclaredSuffix)) return false;
  if (text.find('\n') != std::string_view::npos) return false;
  name = analysis.error.range;
  return name.end > name.begin && !NormalName(BytesOf(document, name)).empty();
}

bool Meets(ByteRange a, ByteRange b) { return a.begin <= b.end && b.begin <= a.end; }

Json QuickFix(std::string title, Json edit) {
  return {{"title", std::move(title)}, {"kind", "quickfix"}, {"edit", std::move(edit)}};
}

}  // namespace

Json Completion(const OpenDocument& document, std::size_t offset) {
  Json items = Json::array();
  std::size_t line = LineOf(document.lines, offset);
  std::string_view before = std::string_view(document.text).substr(document.lines.starts[line], offset - document.lines.starts[line]);
  if (!NameMayStand(before)) return items;
  // A rule or group line may name only the statements declared before it.
  for (const AnalyzedStatement& s : document.analysis.statements) {
    if (s.line.bytes.end > offset) break;
    std::string label(BytesOf(document, s.name));
    items.push_back({{"label", label},
                     {"kind", s.numeric ? kCompletionConstant : kCompletionVariable},
                     {"detail", s.text},
                     {"insertText", label}});
  }
  return items;
}

RenameAnswer Rename(const OpenDocument& document, std::size_t offset, std::string_view newName) {
  int number = StatementAt(document, offset);
  if (number == 0) return {true, std::string(lsp_msg::kNoStatementHere), nullptr};
  std::string_view name = Trimmed(newName);
  std::string reason = RenameRefusal(document, number, name);
  if (reason.empty()) reason = TooLongLine(document, number, name);
  if (!reason.empty()) return {true, reason, nullptr};
  Json edits = Json::array();
  for (ByteRange range : RenamedRanges(document, number)) edits.push_back(TextEdit(document, range, name));
  return {false, "", WorkspaceEdit(document, std::move(edits))};
}

Json CodeActions(const OpenDocument& document, ByteRange range) {
  using lsp_msg::Fill;
  Json actions = Json::array();
  ByteRange name;
  if (UndeclaredName(document, name) && Meets(document.analysis.error.line.bytes, range)) {
    std::string_view written = Trimmed(BytesOf(document, name));
    std::size_t lineStart = document.analysis.error.line.bytes.begin;
    std::string declaration = std::string(written) + std::string(DocumentLineEnd(document));
    actions.push_back(QuickFix(Fill(lsp_msg::kDeclareStatement, {written}),
                               WorkspaceEdit(document, Json::array({TextEdit(document, {lineStart, lineStart}, declaration)}))));
  }
  bool lfInRange = false;
  for (const Hint& hint : Hints(document)) {
    // Offered anywhere on the editor line that the LF ends.
    ByteRange line{document.lines.starts[LineOf(document.lines, hint.range.begin)], hint.range.end};
    if (!hint.lfWithoutCr || !Meets(line, range)) continue;
    lfInRange = true;
    actions.push_back(QuickFix(std::string(lsp_msg::kEndWithCrLf),
                               WorkspaceEdit(document, Json::array({TextEdit(document, hint.range, "\r\n")}))));
  }
  std::vector<std::size_t> lfs = LfsWithoutCr(document.text);
  if (lfInRange && lfs.size() > 1) {
    Json edits = Json::array();
    for (std::size_t at : lfs) edits.push_back(TextEdit(document, {at, at + 1}, "\r\n"));
    actions.push_back(QuickFix(std::string(lsp_msg::kEndAllWithCrLf), WorkspaceEdit(document, std::move(edits))));
  }
  return actions;
}
