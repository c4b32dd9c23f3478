// Hover, definition, references, highlights and the outline: what the
// compilation found, looked at from a name or from the whole document.
#include <algorithm>
#include <set>
#include <string>

#include "lsp/features.h"
#include "lsp/server_messages.h"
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

std::string HoverText(const OpenDocument& document, int number) {
  using lsp_msg::Fill;
  const DocumentAnalysis& analysis = document.analysis;
  const AnalyzedStatement& s = analysis.statements[number - 1];
  std::string text = Fill(lsp_msg::kHoverStatement, {std::to_string(number), s.storedName});
  text += "\n" + Fill(lsp_msg::kHoverText, {Shown(document, s.text)});
  if (s.numeric) {
    text += "\n" + Fill(lsp_msg::kHoverInterval, {std::to_string(s.lowerBound), std::to_string(s.upperBound)});
  }
  text += "\n";
  text += s.isGoal ? lsp_msg::kHoverGoal : lsp_msg::kHoverNoGoal;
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
  text += concluding.empty() ? std::string(lsp_msg::kHoverNotConcluded)
                             : Fill(lsp_msg::kHoverConcludedOn, {LineList(document, concluding)});
  text += "\n";
  text += using_.empty() ? std::string(lsp_msg::kHoverNotUsed) : Fill(lsp_msg::kHoverUsedOn, {LineList(document, using_)});
  return text;
}

// The range of the name at `offset`, declared or used.
ByteRange NameRangeAt(const OpenDocument& document, std::size_t offset, int number) {
  for (const NameOccurrence& o : document.analysis.occurrences) {
    ByteRange name = NameRange(o);
    if (o.statement == number && name.begin <= offset && offset <= name.end) return name;
  }
  return document.analysis.statements[number - 1].name;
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

Json Hover(const OpenDocument& document, std::size_t offset) {
  int number = StatementAt(document, offset);
  if (number == 0) return nullptr;
  return {{"contents", {{"kind", "plaintext"}, {"value", HoverText(document, number)}}},
          {"range", RangeJson(document, NameRangeAt(document, offset, number))}};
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

// In document order: the weight range, the statements, the groups with
// their members, and the rules named by their conclusion.
Json DocumentSymbols(const OpenDocument& document) {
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
  return result;
}
