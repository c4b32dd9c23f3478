// Hover, definition, references, highlights and the outline: what the
// compilation found, looked at from a name or from the whole document.
#include <algorithm>
#include <set>
#include <string>

#include "lsp/features.h"
#include "lsp/server_messages.h"
#include "text/language_rules.h"
#include "text/text_helpers.h"

namespace {

constexpr int kSymbolFunction = 12;
constexpr int kSymbolConstant = 14;
constexpr int kSymbolNumber = 16;
constexpr int kSymbolBoolean = 17;
constexpr int kSymbolArray = 18;
constexpr int kHighlightRead = 2;
constexpr int kHighlightWrite = 3;

// The editor lines, from 1, of `offsets`, in order and each once.
std::string LineList(const OpenDocument& document, const std::vector<std::size_t>& offsets) {
  std::set<std::size_t> lines;
  for (std::size_t offset : offsets) lines.insert(EditorLineNumber(document, offset));
  std::string list;
  for (std::size_t line : lines) {
    if (!list.empty()) list += ", ";
    list += std::to_string(line);
  }
  return list;
}

// What the compilation tells of the statement. Below an error nothing is
// compiled: a goal may be used there, a statement concluded or used, and
// the hover says what is not known (a statement that is no goal stays
// none, whatever follows).
std::string HoverText(const OpenDocument& document, int number) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  const AnalyzedStatement& s = analysis.statements[number - 1];
  std::string errorLine =
      analysis.failed ? std::to_string(EditorLineNumber(document, analysis.error.line.bytes.begin)) : "";
  std::string text = Fill(lsp_msg::kHoverStatement, {std::to_string(number), s.storedName});
  text += "\n" + Fill(lsp_msg::kHoverText, {Shown(document, s.text)});
  if (s.numeric) {
    text += "\n" + Fill(lsp_msg::kHoverInterval, {std::to_string(s.lowerBound), std::to_string(s.upperBound)});
  }
  text += "\n";
  if (!s.isGoal) {
    text += lsp_msg::kHoverNoGoal;
  } else {
    text += analysis.failed ? lsp_msg::kHoverGoalUnknown : lsp_msg::kHoverGoal;
  }
  if (s.group != 0) text += "\n" + Fill(lsp_msg::kHoverGroup, {std::to_string(s.group)});
  std::vector<std::size_t> concluding;
  for (const AnalyzedRule& rule : analysis.rules) {
    if (rule.conclusion == number) concluding.push_back(rule.line.bytes.begin);
  }
  std::vector<std::size_t> using_;
  for (const NameOccurrence& o : analysis.occurrences) {
    if (o.statement == number && (o.role == NameRole::Premise || o.role == NameRole::Context)) {
      using_.push_back(NameLine(analysis, o).bytes.begin);
    }
  }
  text += "\n";
  if (!concluding.empty()) {
    text += Fill(lsp_msg::kHoverConcludedOn, {LineList(document, concluding)});
  } else {
    text += analysis.failed ? Fill(lsp_msg::kHoverNotConcludedBefore, {errorLine}) : lsp_msg::kHoverNotConcluded;
  }
  text += "\n";
  if (!using_.empty()) {
    text += Fill(lsp_msg::kHoverUsedOn, {LineList(document, using_)});
  } else {
    text += analysis.failed ? Fill(lsp_msg::kHoverNotUsedBefore, {errorLine}) : lsp_msg::kHoverNotUsed;
  }
  if (analysis.failed) text += "\n" + Fill(lsp_msg::kHoverAfterError, {errorLine});
  return text;
}

// The name that stands at `offset` on a line below the document's error,
// which the compiler did not read: the bytes of name characters and
// spaces around it, where a name may stand. Empty when none does.
ByteRange NameBelowError(const OpenDocument& document, std::size_t offset) {
  const DocumentAnalysis& analysis = document.analysis;
  if (!analysis.failed || offset <= analysis.error.line.bytes.end) return {};
  std::string_view bytes = FileBytes(document);
  auto inName = [](char c) { return IsNameCharacter(c) || c == ' '; };
  std::size_t begin = offset;
  std::size_t end = offset;
  while (begin > 0 && inName(bytes[begin - 1])) --begin;
  while (end < bytes.size() && inName(bytes[end])) ++end;
  std::string_view piece = bytes.substr(begin, end - begin);
  std::string_view trimmed = TrimSpaces(piece);
  if (trimmed.empty()) return {};
  begin += static_cast<std::size_t>(trimmed.data() - piece.data());
  end = begin + trimmed.size();
  std::size_t textBegin = TextOffset(document, begin);
  std::size_t lineStart = document.lines.starts[LineOf(document.lines, textBegin)];
  if (!NameMayStandAfter(std::string_view(document.text).substr(lineStart, textBegin - lineStart))) return {};
  return {begin, end};
}

// The statement declared before the error that a name below it names,
// found as the compiler finds a name: by its key. 0 when none is.
int StatementNamed(const OpenDocument& document, ByteRange name) {
  std::string key(NormalNameKey(NormalName(FileBytes(document).substr(name.begin, name.end - name.begin))));
  const std::vector<AnalyzedStatement>& statements = document.analysis.statements;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (!key.empty() && statements[i].storedName == key) return static_cast<int>(i + 1);
  }
  return 0;
}

Json HoverJson(const OpenDocument& document, std::string text, ByteRange range) {
  return {{"contents", {{"kind", "plaintext"}, {"value", std::move(text)}}}, {"range", RangeJson(document, range)}};
}

Json Symbol(const OpenDocument& document, std::string name, std::string detail, int kind, ByteRange range,
            ByteRange selection) {
  if (name.empty()) name = " ";  // a symbol's name may not be empty
  return {{"name", name},          {"detail", detail}, {"kind", kind}, {"range", RangeJson(document, range)},
          {"selectionRange", RangeJson(document, selection)}};
}

std::string StatementDetail(const OpenDocument& document, const AnalyzedStatement& s) {
  std::string text = Shown(document, s.text);
  if (!s.numeric) return text;
  return std::string(lsp_msg::kNumeric) + " <" + std::to_string(s.lowerBound) + "," + std::to_string(s.upperBound) +
         ">" + (text.empty() ? "" : " " + text);
}

// The line's bytes without its comment and the spaces around.
std::string LineWithoutComment(const OpenDocument& document, const SourceLine& line) {
  std::string_view bytes = BytesOf(document, line.bytes);
  return std::string(TrimSpaces(bytes.substr(0, bytes.find(';'))));
}

}  // namespace

// Below an error, a name is known only by what came before it.
Json Hover(const OpenDocument& document, std::size_t offset) {
  int number = StatementAt(document, offset);
  if (number != 0) return HoverJson(document, HoverText(document, number), NameRangeAt(document, offset, number));
  ByteRange name = NameBelowError(document, offset);
  if (name.end == name.begin) return nullptr;
  number = StatementNamed(document, name);
  if (number != 0) return HoverJson(document, HoverText(document, number), name);
  std::string errorLine = std::to_string(EditorLineNumber(document, document.analysis.error.line.bytes.begin));
  return HoverJson(document, lsp_msg::Fill(lsp_msg::kHoverBelowError, {errorLine}), name);
}

Json Definition(const OpenDocument& document, std::size_t offset) {
  int number = StatementAt(document, offset);
  if (number == 0) return nullptr;
  return LocationJson(document, document.analysis.statements[number - 1].name);
}

Json References(const OpenDocument& document, std::size_t offset, bool includeDeclaration) {
  int number = StatementAt(document, offset);
  Json locations = Json::array();
  if (number == 0) return locations;
  if (includeDeclaration) locations.push_back(LocationJson(document, document.analysis.statements[number - 1].name));
  for (const NameOccurrence& o : document.analysis.occurrences) {
    if (o.statement == number) locations.push_back(LocationJson(document, NameRange(o)));
  }
  return locations;
}

Json DocumentHighlight(const OpenDocument& document, std::size_t offset) {
  int number = StatementAt(document, offset);
  Json highlights = Json::array();
  if (number == 0) return highlights;
  highlights.push_back({{"range", RangeJson(document, document.analysis.statements[number - 1].name)},
                        {"kind", kHighlightWrite}});
  for (const NameOccurrence& o : document.analysis.occurrences) {
    if (o.statement == number) {
      highlights.push_back({{"range", RangeJson(document, NameRange(o))}, {"kind", kHighlightRead}});
    }
  }
  return highlights;
}

namespace {

// A symbol as a client without the hierarchy takes it: where it stands
// and, for a group's member, the group it stands in.
Json SymbolInformation(const OpenDocument& document, const Json& symbol, const Json& container) {
  Json information = {{"name", symbol["name"]},
                      {"kind", symbol["kind"]},
                      {"location", {{"uri", document.uri}, {"range", symbol["range"]}}}};
  if (!container.is_null()) information["containerName"] = container;
  return information;
}

// The symbols each followed by its children, in one list.
Json FlatSymbols(const OpenDocument& document, const Json& symbols) {
  Json flat = Json::array();
  for (const Json& symbol : symbols) {
    flat.push_back(SymbolInformation(document, symbol, nullptr));
    if (!symbol.contains("children")) continue;
    for (const Json& child : symbol["children"]) flat.push_back(SymbolInformation(document, child, symbol["name"]));
  }
  return flat;
}

}  // namespace

// In document order: the weight range, the statements, the groups with
// their members, and the rules named by their conclusion.
Json DocumentSymbols(const OpenDocument& document, bool hierarchical) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  std::vector<std::pair<std::size_t, Json>> symbols;
  if (analysis.hasWeightRange) {
    const SourceLine& line = analysis.weightRangeLine;
    symbols.emplace_back(line.bytes.begin, Symbol(document, std::string(lsp_msg::kSymbolWeightRange),
                                                  LineWithoutComment(document, line), kSymbolConstant,
                                                  line.bytes, line.bytes));
  }
  for (const AnalyzedStatement& s : analysis.statements) {
    symbols.emplace_back(s.line.bytes.begin,
                         Symbol(document, std::string(BytesOf(document, s.name)), StatementDetail(document, s),
                                s.numeric ? kSymbolNumber : kSymbolBoolean, s.line.bytes, s.name));
  }
  for (const AnalyzedGroup& group : analysis.groups) {
    Json symbol = Symbol(document, Fill(lsp_msg::kSymbolGroup, {std::to_string(group.number)}),
                         LineWithoutComment(document, group.line), kSymbolArray, group.line.bytes, group.line.bytes);
    Json members = Json::array();
    for (std::uint32_t i = group.firstName; i < group.firstName + group.names; ++i) {
      const NameOccurrence& o = analysis.occurrences[i];
      if (o.statement == 0) continue;
      const AnalyzedStatement& s = analysis.statements[o.statement - 1];
      ByteRange name = NameRange(o);
      members.push_back(Symbol(document, std::string(BytesOf(document, name)), StatementDetail(document, s),
                               s.numeric ? kSymbolNumber : kSymbolBoolean, name, name));
    }
    symbol["children"] = members;
    symbols.emplace_back(group.line.bytes.begin, symbol);
  }
  for (const AnalyzedRule& rule : analysis.rules) {
    const AnalyzedStatement& conclusion = analysis.statements[rule.conclusion - 1];
    ByteRange selection = rule.line.bytes;
    for (const NameOccurrence& o : analysis.occurrences) {
      if (NameLine(analysis, o).bytes.begin == rule.line.bytes.begin && o.role == NameRole::Conclusion) {
        selection = NameRange(o);
      }
    }
    symbols.emplace_back(rule.line.bytes.begin,
                         Symbol(document,
                                Fill(lsp_msg::kSymbolRule, {std::to_string(rule.number), BytesOf(document, conclusion.name)}),
                                LineWithoutComment(document, rule.line), kSymbolFunction, rule.line.bytes, selection));
  }
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Json result = Json::array();
  for (auto& [offset, symbol] : symbols) result.push_back(std::move(symbol));
  return hierarchical ? result : FlatSymbols(document, result);
}
