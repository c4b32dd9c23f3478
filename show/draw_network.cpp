// The network is drawn left to right, from the questions to the goals:
//   statement i  -> node "si", a rounded box "i: text"; numeric ones with
//                   their interval on a line of their own and a light blue
//                   fill, goals with a double outline (and a light yellow
//                   fill unless numeric); a statement in no rule greyed;
//   columns      -> the questions (no rule concludes them) in the first,
//                   the goals in the last, the findings between them;
//   rule j       -> a small circle "rj" with "Rj" over its weight: an edge
//                   from each premise and the context into it, one edge
//                   from it to the conclusion. A rule of four premises thus
//                   stays one rule in the picture.
//   negation     -> an open circle where the edge meets the rule (the
//                   bubble of an inverted input); a negated premise is
//                   dashed and red besides, so it shows in grey print too;
//   context      -> a dotted blue edge (open circle when negated);
//   group        -> a cluster "cluster_pN" (plain group N) or
//                   "cluster_nN" (numeric group -N) around its statements;
//   legend       -> the cluster "cluster_legend", a sample of each style.
// With a goal, only it and what leads to it are drawn. A statement is
// labelled by its number, or by its name where the drawing has names (a
// source's), a bare declaration's text (its name again) left out.
// A text's bytes that dot would not take as they are are shown as the
// visible text \xNN: control characters, and, unless the texts are UTF-8
// (then the graph's charset says so), bytes >= 128, since a base does not
// say which encoding its texts are in and dot takes them for broken UTF-8;
// a backslash of the text is shown doubled, so that a text \xE9 reads
// \\xE9, apart from the byte. A line of a label is measured in
// characters, and cut between them.
#include "show/draw_network.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/knowledge_base.h"
#include "show/pieces.h"

namespace {

// Longer texts are broken at a space, a word longer than a line within
// it: a node as wide as a 255-character text would squeeze the rest of
// the picture into a strip.
constexpr std::size_t kLabelLineWidth = 30;

// A reference to a statement that the tables do not hold gets no edge:
// the rest of the network is still worth seeing.
bool IsDrawnStatement(const KnowledgeBase& base, int number) { return number >= 1 && number <= base.statementCount; }

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// One byte of a text as it goes inside a quoted DOT label. In a quoted
// string dot itself reads only \" as an escape; the label then reads \\ as
// one backslash, which keeps a backslash of the text from starting one of
// the label escapes (\n, \N, \G, ...). A backslash is shown as two, the
// way a byte shown as \xNN is told from the four characters \xNN.
void AppendLabelByte(std::string& label, unsigned char byte, bool utf8) {
  if (byte == '"') {
    label += "\\\"";
  } else if (byte == '\\') {
    label += "\\\\\\\\";
  } else if (byte == '\t') {
    label += ' ';
  } else if (byte < 32 || byte == 127 || (byte > 127 && !utf8)) {
    label += "\\\\x";
    label += HexDigit(byte >> 4);
    label += HexDigit(byte);
  } else {
    label += static_cast<char>(byte);
  }
}

// The first line of a label is never empty (it starts with the number),
// so an empty label means no line yet.
void AppendLabelLine(std::string& label, std::string_view line, bool utf8) {
  if (!label.empty()) label += "\\n";
  for (char c : line) AppendLabelByte(label, static_cast<unsigned char>(c), utf8);
}

// A UTF-8 character is its lead byte and the continuation bytes after it;
// otherwise each byte stands for one (a byte shown as \xNN too).
bool StartsCharacter(char c, bool utf8) { return !utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::size_t Width(std::string_view line, bool utf8) {
  if (!utf8) return line.size();
  std::size_t width = 0;
  for (char c : line) width += StartsCharacter(c, utf8) ? 1 : 0;
  return width;
}

// Where the character `n` of `line` starts (line.size() past its end).
std::size_t ByteOfCharacter(std::string_view line, std::size_t n, bool utf8) {
  if (!utf8) return std::min(n, line.size());
  std::size_t at = 0;
  for (std::size_t seen = 0; at < line.size(); ++at) {
    if (StartsCharacter(line[at], utf8) && seen++ == n) return at;
  }
  return at;
}

// A tab counts as the space it is drawn as, so a line may break there too.
bool IsBreakable(char c) { return c == ' ' || c == '\t'; }

// Where a line longer than kLabelLineWidth is cut: at the last space that
// leaves the first part short enough (the space itself then goes), else
// within the word, right at the width. The first `kept` bytes (the
// statement's number) are never cut off alone.
struct Cut {
  std::size_t at;
  bool atSpace;
};

Cut CutPosition(std::string_view line, std::size_t kept, bool utf8) {
  std::size_t width = ByteOfCharacter(line, kLabelLineWidth, utf8);
  for (std::size_t cut = width; cut > kept; --cut) {
    if (IsBreakable(line[cut])) return {cut, true};
  }
  return {width, false};
}

// Cuts one line of a text (no LF in it) into lines of about
// kLabelLineWidth bytes, at its spaces where it has them.
void AppendWrapped(std::string& label, std::string_view line, std::size_t kept, bool utf8) {
  while (Width(line, utf8) > kLabelLineWidth) {
    Cut cut = CutPosition(line, kept, utf8);
    AppendLabelLine(label, TrimSpaces(line.substr(0, cut.at)), utf8);
    line = TrimSpaces(line.substr(cut.at + (cut.atSpace ? 1 : 0)));
    kept = 0;
  }
  AppendLabelLine(label, line, utf8);
}

// The name as its declaration writes it, spaces left out: the text of a
// statement declared without one.
bool IsBareText(std::string_view text, std::string_view name) {
  std::string bare;
  for (char c : name) {
    if (c != ' ') bare += c;
  }
  return text == bare;
}

// What a statement's label starts with: its name, where the drawing has
// names, else its number.
std::string LabelHead(int number, const Drawing& drawing) {
  if (drawing.names.empty()) return std::to_string(number);
  return drawing.names[static_cast<std::size_t>(number)];
}

// "i: text" or "name: text" (a bare declaration's "name" alone), an LF of
// the text starting a new line of the label, and the interval of a
// numeric statement on a line of its own.
std::string StatementLabel(int number, const Statement& s, const Drawing& drawing) {
  std::string head = LabelHead(number, drawing);
  std::string_view text = drawing.texts.empty() ? s.text.View() : drawing.texts[static_cast<std::size_t>(number)];
  text = TrimSpaces(text);
  bool bare = !drawing.names.empty() && IsBareText(text, head);
  if (bare) text = {};
  std::string shown = bare ? head : Joined({head, ":"});
  if (!text.empty()) Append(shown, {" ", text});
  std::size_t kept = shown.size() - text.size();
  std::string label;
  std::string_view rest = shown;
  while (true) {
    std::size_t end = rest.find('\n');
    AppendWrapped(label, rest.substr(0, end), kept, drawing.utf8);
    kept = 0;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (IsNumeric(s)) {
    AppendLabelLine(label, Joined({"[", std::to_string(s.lowerBound), ", ", std::to_string(s.upperBound), "]"}),
                    drawing.utf8);
  }
  return label;
}

std::string StatementNode(int number) { return Joined({"s", std::to_string(number)}); }
std::string RuleNode(int number) { return Joined({"r", std::to_string(number)}); }

// What is drawn: every statement and rule, or those that lead to a goal.
struct Shown {
  std::vector<bool> statements;  // [1..statementCount]
  std::vector<bool> rules;       // [1..ruleCount]
};

bool IsShown(const KnowledgeBase& base, const Shown& shown, int statement) {
  return IsDrawnStatement(base, statement) && shown.statements[static_cast<std::size_t>(statement)];
}

// The goal, the rules that conclude it, their premises and contexts, the
// rules that conclude those, and so on; everything when `goal` is 0.
Shown WhatIsShown(const KnowledgeBase& base, int goal) {
  Shown shown;
  shown.statements.assign(static_cast<std::size_t>(base.statementCount) + 1, goal == 0);
  shown.rules.assign(static_cast<std::size_t>(base.ruleCount) + 1, goal == 0);
  if (goal == 0 || !IsDrawnStatement(base, goal)) return shown;
  std::vector<int> pending{goal};
  shown.statements[static_cast<std::size_t>(goal)] = true;
  auto reach = [&base, &shown, &pending](StatementRef reference) {
    int number = StatementNumberOf(reference);
    if (!IsDrawnStatement(base, number) || shown.statements[static_cast<std::size_t>(number)]) return;
    shown.statements[static_cast<std::size_t>(number)] = true;
    pending.push_back(number);
  };
  while (!pending.empty()) {
    int statement = pending.back();
    pending.pop_back();
    for (int r = 1; r <= base.ruleCount; ++r) {
      const Rule& rule = base.rules[r];
      if (rule.conclusion != statement || shown.rules[static_cast<std::size_t>(r)]) continue;
      shown.rules[static_cast<std::size_t>(r)] = true;
      if (rule.context != 0) reach(rule.context);
      for (StatementRef premise : rule.premises) {
        if (premise != 0) reach(premise);
      }
    }
  }
  return shown;
}

// A statement's role decides its column: a question no rule concludes, a
// goal no rule uses, a finding between them; a statement in no rule at
// all is drawn apart.
enum class Role { Question, Finding, Goal, Unused };

bool IsConcluded(const KnowledgeBase& base, int number) {
  for (int r = 1; r <= base.ruleCount; ++r) {
    if (base.rules[r].conclusion == number) return true;
  }
  return false;
}

Role RoleOf(const KnowledgeBase& base, int number) {
  bool concluded = IsConcluded(base, number);
  if (!base.statements[number].isGoal) return concluded ? Role::Finding : Role::Question;
  return concluded ? Role::Goal : Role::Unused;
}

void WriteGraphDefaults(std::string& dot, const Drawing& drawing) {
  dot += "digraph network {\n";
  // newrank lets the columns of the questions and the goals reach into
  // the clusters of the groups.
  dot += "  graph [";
  if (drawing.utf8) dot += "charset=\"UTF-8\", ";
  dot += "rankdir=LR, newrank=true, nodesep=0.3, ranksep=0.6, fontname=\"Helvetica\", fontsize=11];\n";
  dot += "  node [shape=box, style=rounded, fontname=\"Helvetica\", fontsize=11];\n";
  dot += "  edge [arrowsize=0.7];\n";
}

// The marks are independent: a double outline for a goal, a blue fill for
// a numeric statement (else yellow for a goal), grey for one in no rule.
const char* StatementStyle(Role role, bool numeric) {
  if (role == Role::Unused) {
    return ", style=\"rounded,filled,dashed\", color=gray55, fillcolor=gray93, fontcolor=gray35";
  }
  if (role == Role::Goal) {
    return numeric ? ", peripheries=2, style=\"rounded,filled\", fillcolor=aliceblue"
                   : ", peripheries=2, style=\"rounded,filled\", fillcolor=lightyellow";
  }
  return numeric ? ", style=\"rounded,filled\", fillcolor=aliceblue" : "";
}

void WriteStatementNode(const KnowledgeBase& base, std::string& dot, int number, const Drawing& drawing) {
  const Statement& s = base.statements[number];
  Append(dot, {"  ", StatementNode(number), " [label=\"", StatementLabel(number, s, drawing), "\"",
               StatementStyle(RoleOf(base, number), IsNumeric(s)), "];\n"});
}

void WriteStatementNodes(const KnowledgeBase& base, std::string& dot, const Shown& shown, const Drawing& drawing) {
  dot += "\n";
  for (int i = 1; i <= base.statementCount; ++i) {
    if (IsShown(base, shown, i)) WriteStatementNode(base, dot, i, drawing);
  }
}

// The questions in the first column and the goals in the last; the
// findings fall between them by their rules.
void WriteColumn(const KnowledgeBase& base, std::string& dot, const Shown& shown, Role role, const char* rank) {
  std::string members;
  for (int i = 1; i <= base.statementCount; ++i) {
    if (IsShown(base, shown, i) && RoleOf(base, i) == role) Append(members, {" ", StatementNode(i), ";"});
  }
  if (!members.empty()) Append(dot, {"  { rank=", rank, ";", members, " }\n"});
}

void WriteColumns(const KnowledgeBase& base, std::string& dot, const Shown& shown) {
  dot += "\n";
  WriteColumn(base, dot, shown, Role::Question, "min");
  WriteColumn(base, dot, shown, Role::Goal, "max");
}

// Plain groups 1, 2, ... first, then numeric groups -1, -2, ...: the
// order in which the source numbers them.
bool GroupComesBefore(int a, int b) {
  if ((a > 0) != (b > 0)) return a > 0;
  return std::abs(a) < std::abs(b);
}

std::vector<int> GroupsInUse(const KnowledgeBase& base, const Shown& shown) {
  std::vector<int> groups;
  for (int i = 1; i <= base.statementCount; ++i) {
    if (IsShown(base, shown, i) && base.statements[i].group != 0) groups.push_back(base.statements[i].group);
  }
  std::sort(groups.begin(), groups.end(), GroupComesBefore);
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

void WriteGroupCluster(const KnowledgeBase& base, std::string& dot, const Shown& shown, int group) {
  std::string number = std::to_string(std::abs(group));
  bool numeric = group < 0;
  Append(dot, {"\n  subgraph cluster_", numeric ? "n" : "p", number, " {\n"});
  Append(dot, {"    label=\"", numeric ? "numericka skupina " : "skupina ", number, "\";\n"});
  dot += "    style=\"rounded,dashed\"; color=gray50; fontcolor=gray30; labeljust=l;\n";
  for (int i = 1; i <= base.statementCount; ++i) {
    if (IsShown(base, shown, i) && base.statements[i].group == group) Append(dot, {"    ", StatementNode(i), ";\n"});
  }
  dot += "  }\n";
}

void WriteGroupClusters(const KnowledgeBase& base, std::string& dot, const Shown& shown) {
  for (int group : GroupsInUse(base, shown)) WriteGroupCluster(base, dot, shown, group);
}

const char* PremiseStyle(StatementRef premise) {
  return premise < 0 ? " [style=dashed, color=red, arrowhead=odot]" : "";
}

const char* ContextStyle(StatementRef context) {
  // A little heavier than a premise: dots of the usual width get lost.
  return context < 0 ? " [style=dotted, color=blue, penwidth=1.5, arrowhead=odot]"
                     : " [style=dotted, color=blue, penwidth=1.5]";
}

void WriteEdgeIntoRule(const KnowledgeBase& base, std::string& dot, StatementRef from, int rule, const char* style) {
  if (!IsDrawnStatement(base, StatementNumberOf(from))) return;
  Append(dot, {"  ", StatementNode(StatementNumberOf(from)), " -> ", RuleNode(rule), style, ";\n"});
}

void WriteRule(const KnowledgeBase& base, std::string& dot, int number) {
  const Rule& rule = base.rules[number];
  Append(dot, {"\n  ", RuleNode(number), " [label=\"R", std::to_string(number), "\\n", std::to_string(rule.weight),
               "\"];\n"});
  if (rule.context != 0) WriteEdgeIntoRule(base, dot, rule.context, number, ContextStyle(rule.context));
  for (StatementRef premise : rule.premises) {
    if (premise != 0) WriteEdgeIntoRule(base, dot, premise, number, PremiseStyle(premise));
  }
  if (IsDrawnStatement(base, rule.conclusion)) {
    Append(dot, {"  ", RuleNode(number), " -> ", StatementNode(rule.conclusion), ";\n"});
  }
}

// Rule nodes are small circles with the rule's number over its weight.
constexpr const char* kRuleNodeDefaults =
    "  node [shape=circle, style=solid, width=0.42, fixedsize=true, fontsize=8];\n";

void WriteRules(const KnowledgeBase& base, std::string& dot, const Shown& shown) {
  if (base.ruleCount == 0) return;
  dot += "\n";
  dot += kRuleNodeDefaults;
  for (int i = 1; i <= base.ruleCount; ++i) {
    if (shown.rules[static_cast<std::size_t>(i)]) WriteRule(base, dot, i);
  }
}

// A sample of every style, as a small network of its own in three
// columns: the kinds of edge into a rule, the rule, and the kinds of
// statement beside the rule's conclusion.
constexpr std::string_view kLegend =
    "\n  subgraph cluster_legend {\n"
    "    label=\"Legenda\"; style=rounded; color=gray50; fontcolor=gray30; labeljust=l;\n"
    "    node [shape=plaintext, style=solid, width=0.75, fixedsize=false, fontsize=10];\n"
    "    legend_premise [label=\"predpoklad\"];\n"
    "    legend_negated [label=\"negovany predpoklad\"];\n"
    "    legend_context [label=\"kontext\"];\n"
    "    legend_negated_context [label=\"negovany kontext\"];\n"
    "    legend_rule [label=\"R1\\n7\", shape=circle, width=0.42, fixedsize=true, fontsize=8];\n"
    "    legend_conclusion [label=\"zaver pravidla 1 s vahou 7\"];\n"
    "    node [shape=box, style=rounded, fontsize=11];\n"
    "    legend_question [label=\"otazka nebo zjisteni\"];\n"
    "    legend_numeric [label=\"numericky vyrok\\n[od, do]\", style=\"rounded,filled\", fillcolor=aliceblue];\n"
    "    legend_goal [label=\"cil\", peripheries=2, style=\"rounded,filled\", fillcolor=lightyellow];\n"
    "    legend_numeric_goal [label=\"numericky cil\", peripheries=2, style=\"rounded,filled\", fillcolor=aliceblue];\n"
    "    legend_unused [label=\"v zadnem pravidle\", style=\"rounded,filled,dashed\", color=gray55, fillcolor=gray93, "
    "fontcolor=gray35];\n"
    "    legend_premise -> legend_rule;\n"
    "    legend_negated -> legend_rule [style=dashed, color=red, arrowhead=odot];\n"
    "    legend_context -> legend_rule [style=dotted, color=blue, penwidth=1.5];\n"
    "    legend_negated_context -> legend_rule [style=dotted, color=blue, penwidth=1.5, arrowhead=odot];\n"
    "    legend_rule -> legend_conclusion;\n"
    "    { rank=same; legend_conclusion; legend_question; legend_numeric; legend_goal; legend_numeric_goal; "
    "legend_unused; }\n"
    "    legend_conclusion -> legend_question -> legend_numeric -> legend_goal -> legend_numeric_goal -> "
    "legend_unused [style=invis];\n"
    "  }\n";

}  // namespace

std::string NetworkDot(const KnowledgeBase& base, const Drawing& drawing) {
  Shown shown = WhatIsShown(base, drawing.goal);
  std::string dot;
  WriteGraphDefaults(dot, drawing);
  WriteStatementNodes(base, dot, shown, drawing);
  WriteColumns(base, dot, shown);
  WriteGroupClusters(base, dot, shown);
  WriteRules(base, dot, shown);
  if (drawing.legend) dot += kLegend;
  dot += "}\n";
  return dot;
}
