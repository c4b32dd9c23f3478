// The network is drawn left to right, from the questions to the goals:
//   statement i  -> node "si", a rounded box "i: text"; numeric ones with
//                   their interval on a line of their own and a light blue
//                   fill, goals with a double outline and a light yellow one;
//   rule j       -> a small circle "rj" labelled "Rj": an edge from each
//                   premise and the context into it, one edge from it to
//                   the conclusion with the weight at its start. A rule of
//                   four premises thus stays one rule in the picture.
//   negation     -> an open circle where the edge meets the rule (the
//                   bubble of an inverted input); a negated premise is
//                   dashed and red besides, so it shows in grey print too;
//   context      -> a dotted blue edge (open circle when negated);
//   group        -> a cluster "cluster_pN" (plain group N) or
//                   "cluster_nN" (numeric group -N) around its statements.
// The output is plain ASCII: a text's bytes that dot would not take as
// they are are shown as the visible text \xNN - control characters, and
// bytes >= 128, since a base does not say which encoding its texts are in
// and dot takes them for broken UTF-8.
#include "show/draw_network.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/tables.h"
#include "show/pieces.h"

namespace {

// Longer texts are broken at a space: a node as wide as a 255-character
// text would squeeze the rest of the picture into a strip.
constexpr std::size_t kLabelLineWidth = 30;

// The counts as they may stand after an error (the refused 201st statement
// counts), kept within the tables so that no slot outside them is read.
int StatementsDrawn() { return std::min<int>(compileState.statementCount, kMaxStatements); }
int RulesDrawn() { return std::min<int>(compileState.ruleCount, kMaxRules); }

// A reference to a statement that the tables do not hold gets no edge:
// the rest of the network is still worth seeing.
bool IsDrawnStatement(int number) { return number >= 1 && number <= StatementsDrawn(); }

int StatementNumberOf(StatementRef reference) { return std::abs(static_cast<int>(reference)); }

void Append(std::string& dot, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) dot += piece;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

// One byte of a text as it goes inside a quoted DOT label. In a quoted
// string dot itself reads only \" as an escape; the label then reads \\ as
// one backslash, which keeps a backslash of the text from starting one of
// the label escapes (\n, \N, \G, ...).
void AppendLabelByte(std::string& label, unsigned char byte) {
  if (byte == '"' || byte == '\\') {
    label += '\\';
    label += static_cast<char>(byte);
  } else if (byte == '\t') {
    label += ' ';
  } else if (byte < 32 || byte >= 127) {
    label += "\\\\x";
    label += HexDigit(byte >> 4);
    label += HexDigit(byte);
  } else {
    label += static_cast<char>(byte);
  }
}

// The first line of a label is never empty (it starts with the number),
// so an empty label means no line yet.
void AppendLabelLine(std::string& label, std::string_view line) {
  if (!label.empty()) label += "\\n";
  for (char c : line) AppendLabelByte(label, static_cast<unsigned char>(c));
}

// A tab counts as the space it is drawn as, so a line may break there too.
bool IsBreakable(char c) { return c == ' ' || c == '\t'; }

// Where a line longer than kLabelLineWidth is cut: at the last space that
// leaves the first part short enough, else at the first space after (a
// word longer than a line stays whole); npos when there is no such space.
// The first `kept` bytes (the statement's number) are never cut off alone.
std::size_t CutPosition(std::string_view line, std::size_t kept) {
  for (std::size_t cut = kLabelLineWidth; cut > kept; --cut) {
    if (IsBreakable(line[cut])) return cut;
  }
  for (std::size_t cut = std::max(kLabelLineWidth, kept) + 1; cut < line.size(); ++cut) {
    if (IsBreakable(line[cut])) return cut;
  }
  return std::string_view::npos;
}

// Cuts one line of a text (no LF in it) into lines of about
// kLabelLineWidth bytes at its spaces.
void AppendWrapped(std::string& label, std::string_view line, std::size_t kept) {
  while (line.size() > kLabelLineWidth) {
    std::size_t cut = CutPosition(line, kept);
    if (cut == std::string_view::npos) break;
    AppendLabelLine(label, TrimSpaces(line.substr(0, cut)));
    line = TrimSpaces(line.substr(cut + 1));
    kept = 0;
  }
  AppendLabelLine(label, line);
}

// "i: text", an LF of the text starting a new line of the label, and the
// interval of a numeric statement on a line of its own.
std::string StatementLabel(int number, const Statement& s) {
  std::string shown = Joined({std::to_string(number), ":"});
  std::string_view text = TrimSpaces(s.text.View());
  if (!text.empty()) Append(shown, {" ", text});
  std::size_t kept = shown.size() - text.size();
  std::string label;
  std::string_view rest = shown;
  while (true) {
    std::size_t end = rest.find('\n');
    AppendWrapped(label, rest.substr(0, end), kept);
    kept = 0;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (IsNumeric(s)) {
    AppendLabelLine(label, Joined({"[", std::to_string(s.lowerBound), ", ", std::to_string(s.upperBound), "]"}));
  }
  return label;
}

std::string StatementNode(int number) { return Joined({"s", std::to_string(number)}); }
std::string RuleNode(int number) { return Joined({"r", std::to_string(number)}); }

void WriteGraphDefaults(std::string& dot) {
  dot += "digraph network {\n";
  dot += "  graph [rankdir=LR, nodesep=0.3, ranksep=0.5, fontname=\"Helvetica\", fontsize=11];\n";
  dot += "  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11];\n";
  // A rule's weight stands next to its rule node, where the edge starts:
  // in the middle of a long edge it would seem to belong to another one.
  dot += "  edge [fontname=\"Helvetica\", fontsize=10, arrowsize=0.7, labeldistance=1.6, labelangle=-30];\n";
}

void WriteStatementNode(std::string& dot, int number) {
  const Statement& s = statementTable[number];
  Append(dot, {"  ", StatementNode(number), " [label=\"", StatementLabel(number, s), "\""});
  if (s.isGoal) {
    dot += ", peripheries=2, style=\"rounded,filled\", fillcolor=lightyellow";
  } else if (IsNumeric(s)) {
    dot += ", style=\"rounded,filled\", fillcolor=aliceblue";
  }
  dot += "];\n";
}

void WriteStatementNodes(std::string& dot) {
  dot += "\n";
  for (int i = 1; i <= StatementsDrawn(); ++i) WriteStatementNode(dot, i);
}

// Plain groups 1, 2, ... first, then numeric groups -1, -2, ...: the
// order in which the source numbers them.
bool GroupComesBefore(int a, int b) {
  if ((a > 0) != (b > 0)) return a > 0;
  return std::abs(a) < std::abs(b);
}

std::vector<int> GroupsInUse() {
  std::vector<int> groups;
  for (int i = 1; i <= StatementsDrawn(); ++i) {
    if (statementTable[i].group != 0) groups.push_back(statementTable[i].group);
  }
  std::sort(groups.begin(), groups.end(), GroupComesBefore);
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

void WriteGroupCluster(std::string& dot, int group) {
  std::string number = std::to_string(std::abs(group));
  bool numeric = group < 0;
  Append(dot, {"\n  subgraph cluster_", numeric ? "n" : "p", number, " {\n"});
  Append(dot, {"    label=\"", numeric ? "numericka skupina " : "skupina ", number, "\";\n"});
  dot += "    style=\"rounded,dashed\"; color=gray50; fontcolor=gray30; labeljust=l;\n";
  for (int i = 1; i <= StatementsDrawn(); ++i) {
    if (statementTable[i].group == group) Append(dot, {"    ", StatementNode(i), ";\n"});
  }
  dot += "  }\n";
}

void WriteGroupClusters(std::string& dot) {
  for (int group : GroupsInUse()) WriteGroupCluster(dot, group);
}

const char* PremiseStyle(StatementRef premise) {
  return premise < 0 ? " [style=dashed, color=red, arrowhead=odot]" : "";
}

const char* ContextStyle(StatementRef context) {
  // A little heavier than a premise: dots of the usual width get lost.
  return context < 0 ? " [style=dotted, color=blue, penwidth=1.5, arrowhead=odot]"
                     : " [style=dotted, color=blue, penwidth=1.5]";
}

void WriteEdgeIntoRule(std::string& dot, StatementRef from, int rule, const char* style) {
  if (!IsDrawnStatement(StatementNumberOf(from))) return;
  Append(dot, {"  ", StatementNode(StatementNumberOf(from)), " -> ", RuleNode(rule), style, ";\n"});
}

void WriteRule(std::string& dot, int number) {
  const Rule& rule = ruleTable[number];
  Append(dot, {"\n  ", RuleNode(number), " [label=\"R", std::to_string(number), "\"];\n"});
  if (rule.context != 0) WriteEdgeIntoRule(dot, rule.context, number, ContextStyle(rule.context));
  for (StatementRef premise : rule.premises) {
    if (premise != 0) WriteEdgeIntoRule(dot, premise, number, PremiseStyle(premise));
  }
  if (IsDrawnStatement(rule.conclusion)) {
    Append(dot, {"  ", RuleNode(number), " -> ", StatementNode(rule.conclusion), " [taillabel=\"",
                 std::to_string(rule.weight), "\"];\n"});
  }
}

void WriteRules(std::string& dot) {
  if (RulesDrawn() == 0) return;
  dot += "\n  node [shape=circle, style=solid, width=0.3, margin=0.02, fontsize=8];\n";
  for (int i = 1; i <= RulesDrawn(); ++i) WriteRule(dot, i);
}

}  // namespace

std::string NetworkDot() {
  std::string dot;
  WriteGraphDefaults(dot);
  WriteStatementNodes(dot);
  WriteGroupClusters(dot);
  WriteRules(dot);
  dot += "}\n";
  return dot;
}
