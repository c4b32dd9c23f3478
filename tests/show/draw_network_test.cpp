// The network drawn as DOT: the bundled bases against their golden files,
// dot's own verdict on what we write, and the marks that carry meaning
// (negations, contexts, goals, intervals, groups) case by case.
//
// KBC_UPDATE_GOLDEN=1 in the environment makes the golden tests write the
// golden files instead of comparing with them.
#include "show/draw_network.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/knowledge_base.h"
#include "tests/support/capture.h"
#include "tests/support/run_kbc.h"

namespace {

// The sources have CR LF line ends; the sandbox takes lines split by LF.
std::string LfLines(const std::string& source) {
  std::string lines;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Only a CR directly before an LF is dropped. A CR elsewhere, or as the last byte, is part of
    // a text and stays: "a\rb\r\n" becomes "a\rb\n". The bound on i + 1 keeps the look ahead
    // inside the string.
    if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
    lines += source[i];
  }
  return lines;
}

// Compiles the lines into fresh tables; a source that does not compile
// cleanly would make every check after it meaningless.
std::string DotOf(CompilerSandbox& sandbox, std::string_view lines) {
  // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value. After a failed compile the caller therefore still gets a drawing, and the console
  // text in the failure tells why.
  std::string console = sandbox.Compile(lines);
  EXPECT_FALSE(sandbox.state.errorFlag) << console;
  return NetworkDot(sandbox.base);
}

// Only the exact value "1" counts; "0", "yes" or an empty value leaves the tests comparing. The
// null test must come first, since a string_view cannot be built from a null pointer.
bool UpdatingGolden() {
  const char* update = std::getenv("KBC_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// One base and the file its drawing is held against. `golden` is a bare file name, which
// GoldenPath puts under the golden directory.
struct GoldenCase {
  const char* source;  // the source file, CR LF lines
  const char* golden;  // its DOT, under KBC_SHOW_GOLDEN
};

const GoldenCase kGoldenCases[] = {
    {KBC_EXAMPLES "/diagnosis.kb", "diagnosis.dot"},
    {KBC_FIXTURES "/worked_example/kb.txt", "worked_example.dot"},
    {KBC_FIXTURES "/engine_diagnosis/kb.txt", "engine_diagnosis.dot"},
};

std::string GoldenPath(const GoldenCase& c) { return std::string(KBC_SHOW_GOLDEN "/") + c.golden; }

TEST(NetworkDot, TheBundledBasesDrawAsTheirGoldenFiles) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(c.golden);
    std::string source = ReadFile(c.source);
    // An empty source ends the whole test here, before update mode could write a golden file drawn
    // from nothing.
    ASSERT_FALSE(source.empty()) << c.source;
    CompilerSandbox sandbox;
    std::string dot = DotOf(sandbox, LfLines(source));
    // In update mode the file is written and then read back, so that a write that failed is
    // reported and not taken for an update. The comparison with the old contents is skipped for
    // this base.
    if (UpdatingGolden()) {
      std::filesystem::create_directories(KBC_SHOW_GOLDEN);
      WriteFile(GoldenPath(c), dot);
      EXPECT_EQ(ReadFile(GoldenPath(c)), dot) << "not written: " << GoldenPath(c);
      continue;
    }
    EXPECT_EQ(dot, ReadFile(GoldenPath(c)));
  }
}

TEST(NetworkDot, TheSameTablesDrawTheSameBytes) {
  CompilerSandbox sandbox;
  std::string first = DotOf(sandbox, LfLines(ReadFile(KBC_EXAMPLES "/diagnosis.kb")));
  // The second drawing is made from the very tables of the first, so output that hung on
  // addresses, on hash order or on anything the first call changed would differ here.
  EXPECT_EQ(NetworkDot(sandbox.base), first);
}

// The DOT text as one line per statement of the graph: the line that
// starts with `head` after its indentation, or for a subgraph everything
// from its opening line to its closing brace. Empty when there is none.
std::string DotStatement(const std::string& dot, const std::string& head) {
  std::size_t at = 0;
  while (at < dot.size()) {
    std::size_t end = dot.find('\n', at);
    // A last line without an LF ends at the end of the text. `at` then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = dot.size();
    std::string_view line(dot.data() + at, end - at);
    std::size_t indent = line.find_first_not_of(' ');
    // A blank line has no indent and is passed over. `head` is only a prefix, so "subgraph
    // cluster_p" finds a plain cluster of any number, while "s1 [" finds the node s1 and not its
    // edges.
    if (indent != std::string_view::npos && line.substr(indent).starts_with(head)) {
      if (!line.ends_with("{")) return std::string(line.substr(indent));
      // The closing brace is looked for at the indentation of the opening line, so that the brace
      // of a block nested deeper does not end the subgraph too early.
      std::string closing = std::string(indent, ' ') + "}\n";
      // The search starts at the LF that ends the opening line, so a subgraph with nothing in it
      // finds its brace on the next line.
      std::size_t close = dot.find("\n" + closing, end);
      if (close == std::string::npos) return dot.substr(at + indent);
      // `close` is the LF before the closing line, so close + closing.size() is the LF after the
      // brace, which is left out. For "  a {\n  }\n" the values are at 0, indent 2, close 5 and
      // closing.size() 4: 7 characters from position 2, "a {\n  }".
      return dot.substr(at + indent, close + closing.size() - at - indent);
    }
    at = end + 1;
  }
  return "";
}

// One small source and what a single statement of its drawing must and must not contain. When
// `holds` and `lacks` are both empty, the case says that no statement starting with `head` may
// exist at all.
struct MarkCase {
  const char* what;
  const char* lines;                // the source, lines split by LF
  const char* head;                 // how the DOT statement starts
  std::vector<const char*> holds;   // what it must hold
  std::vector<const char*> lacks;   // and what it must not
};

// Statements and rules are numbered from 1 in the order of the source. In "A\nB\nC\nA & -B => C
// (3)" A is s1, B is s2, C is s3 and the rule is r1, so the negated premise is the edge s2 -> r1.
// A goal is a conclusion that no rule uses: with A => B and B => C only s3 is in the last column,
// only s1 in the first, and the unused D in neither.
const MarkCase kMarkCases[] = {
    {"a plain premise is a plain edge into its rule", "<-10,10>\nA\nB\nA => B (3)", "s1 -> r1",
     {}, {"dashed", "dotted", "odot"}},
    {"a negated premise is dashed with a circle", "<-10,10>\nA\nB\nC\nA & -B => C (3)", "s2 -> r1",
     {"style=dashed", "arrowhead=odot"}, {"dotted"}},
    {"beside it the plain premise stays plain", "<-10,10>\nA\nB\nC\nA & -B => C (3)", "s1 -> r1",
     {}, {"dashed", "odot"}},
    {"a context is dotted", "<-10,10>\nA\nB\nC\nA : B => C", "s1 -> r1",
     {"style=dotted", "color=blue"}, {"odot", "dashed"}},
    {"a negated context is dotted with a circle", "<-10,10>\nA\nB\nC\n-A : B => C", "s1 -> r1",
     {"style=dotted", "arrowhead=odot"}, {"dashed"}},
    {"the premise beside a context stays plain", "<-10,10>\nA\nB\nC\n-A : B => C", "s2 -> r1",
     {}, {"dotted", "odot"}},
    {"the rule's node holds its weight under its number", "<-10,10>\nA\nB\nA => B (-3)", "r1 [",
     {"label=\"R1\\n-3\""}, {}},
    {"the edge to the conclusion is a plain one", "<-10,10>\nA\nB\nA => B (-3)", "r1 -> s2",
     {}, {"label", "dashed", "dotted"}},
    {"a rule without a weight gets the largest", "<-7,7>\nA\nB\nA => B", "r1 [", {"label=\"R1\\n7\""}, {}},
    {"a rule node is named by its number", "<-10,10>\nA\nB\nA => B\nB => A", "r2 [", {"label=\"R2\\n10\""}, {}},
    {"every premise of four has its edge", "<-10,10>\nA\nB\nC\nD\nE\nA & B & C & -D => E", "s4 -> r1",
     {"style=dashed"}, {}},
    {"a goal has a double outline", "<-10,10>\nA\nB\nA => B", "s2 [",
     {"peripheries=2", "fillcolor=lightyellow"}, {}},
    {"a premise is no goal", "<-10,10>\nA\nB\nA => B", "s1 [", {}, {"peripheries", "fillcolor"}},
    {"a context is no goal", "<-10,10>\nA\nB\nC\nA : B => C", "s1 [", {}, {"peripheries"}},
    {"a numeric premise has its own fill", "<-10,10>\nT <35,42>\nA\nT => A", "s1 [",
     {"fillcolor=aliceblue"}, {"peripheries"}},
    {"a numeric goal keeps both marks", "<-10,10>\nA\nT <35,42>\nA => T", "s2 [",
     {"peripheries=2", "fillcolor=aliceblue", "\\n[35, 42]"}, {"lightyellow"}},
    {"a statement in no rule is greyed, not a goal", "<-10,10>\nA\nB\nC\nA => B", "s3 [",
     {"fillcolor=gray93", "dashed"}, {"peripheries", "lightyellow"}},
    {"a numeric statement in no rule is greyed too", "<-10,10>\nT <35,42>", "s1 [",
     {"fillcolor=gray93", "\\n[35, 42]"}, {"peripheries", "aliceblue"}},
    {"the questions stand in the first column", "<-10,10>\nA\nB\nC\nD\nA => B\nB => C", "{ rank=min;",
     {" s1;"}, {"s2;", "s3;", "s4;"}},
    {"the goals stand in the last column", "<-10,10>\nA\nB\nC\nD\nA => B\nB => C", "{ rank=max;",
     {" s3;"}, {"s1;", "s2;", "s4;"}},
    {"a statement shows its number and text", "<-10,10>\nA := Is it raining?", "s1 [",
     {"label=\"1: Is it raining?\""}, {}},
    {"a numeric statement shows its interval", "<-10,10>\nT <35,42> := Teplota", "s1 [",
     {"label=\"1: Teplota\\n[35, 42]\""}, {}},
    {"negative and hexadecimal bounds show as numbers", "<-10,10>\nT <-5,$FF>", "s1 [",
     {"label=\"1: T\\n[-5, 255]\""}, {}},
    {"a plain statement shows no interval", "<-10,10>\nA := Is it raining?", "s1 [", {}, {"\\n["}},
    {"a plain group is a cluster", "<-10,10>\nA\nB\nC\n(A, C)", "subgraph cluster_p1 {",
     {"label=\"skupina 1\"", "s1;", "s3;"}, {"s2;"}},
    {"a numeric group is a cluster of its own kind", "<-10,10>\nA\nT <1,2>\nU <3,4>\n(T, U)",
     "subgraph cluster_n1 {", {"label=\"numericka skupina 1\"", "s2;", "s3;"}, {"s1;"}},
    {"groups keep their numbers", "<-10,10>\nA\nB\nT <1,2>\nU <3,4>\n(A)\n(T)\n(B)\n(U)",
     "subgraph cluster_n2 {", {"label=\"numericka skupina 2\"", "s4;"}, {"s3;"}},
    {"a moved statement is in its later group only", "<-10,10>\nA\nB\n(A, B)\n(B)", "subgraph cluster_p1 {",
     {"s1;"}, {"s2;"}},
    {"a statement in no group is in no cluster", "<-10,10>\nA\nB\n(A)", "subgraph cluster_p1 {", {"s1;"},
     {"s2;"}},
    {"no plain group, no cluster", "<-10,10>\nA\nB\nA => B", "subgraph cluster_p", {}, {}},
    {"no numeric group, no cluster", "<-10,10>\nA\nB\nA => B", "subgraph cluster_n", {}, {}},
    {"the legend shows every style", "<-10,10>\nA\nB\nA => B", "subgraph cluster_legend {",
     {"peripheries=2", "fillcolor=aliceblue", "fillcolor=lightyellow", "fillcolor=gray93", "style=dashed, color=red",
      "style=dotted, color=blue, penwidth=1.5]", "arrowhead=odot]", "label=\"R1\\n7\""}, {}},
};

TEST(NetworkDot, MarksCarryTheirMeaning) {
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(c.what);
    CompilerSandbox sandbox;
    std::string dot = DotOf(sandbox, c.lines);
    std::string statement = DotStatement(dot, c.head);
    // Without this branch a case that names no parts would reach the ASSERT below, which demands
    // that the statement is there.
    if (c.holds.empty() && c.lacks.empty()) {
      EXPECT_EQ(statement, "") << dot;
      continue;
    }
    // A missing statement comes back as an empty string, and that would pass every `lacks` check.
    // It has to fail here first.
    ASSERT_NE(statement, "") << dot;
    for (const char* part : c.holds) EXPECT_NE(statement.find(part), std::string::npos) << part << " in " << statement;
    for (const char* part : c.lacks) EXPECT_EQ(statement.find(part), std::string::npos) << part << " in " << statement;
  }
}

TEST(NetworkDot, ClustersComeInTheOrderOfTheSource) {
  CompilerSandbox sandbox;
  // The groups alternate in kind: (T) is numeric 1, (B) plain 1, (U) numeric 2 and (A) plain 2.
  // Expected are the plain clusters first and then the numeric ones, each kind in the order of its
  // numbers.
  std::string dot = DotOf(sandbox, "<-10,10>\nT <1,2>\nA\nU <3,4>\nB\n(T)\n(B)\n(U)\n(A)");
  // The space after the number keeps "cluster_p1 " from matching a cluster_p10.
  std::size_t p1 = dot.find("cluster_p1 ");
  std::size_t p2 = dot.find("cluster_p2 ");
  std::size_t n1 = dot.find("cluster_n1 ");
  std::size_t n2 = dot.find("cluster_n2 ");
  // Checking n2 alone is enough. npos is the largest size_t, so once n2 is found, the chain p1 <
  // p2 < n1 < n2 can hold only if the others were found too.
  ASSERT_NE(n2, std::string::npos) << dot;
  EXPECT_LT(p1, p2);
  EXPECT_LT(p2, n1);
  EXPECT_LT(n1, n2);
}

// Texts the source language cannot give (an LF, a tab, any byte) are put
// into the tables after compiling, as a base read back may hold them.
struct LabelCase {
  // A text for statement 1 and the label expected for it. The text is a std::string so that it can
  // hold a NUL, and the label is written as the bytes of the DOT file, before dot undoes its own
  // escapes.
  const char* what;
  std::string text;   // the text of statement 1
  const char* label;  // its label as the DOT file holds it
};

// Escaping has two layers. A byte E9 stands in the file as \\xE9, which dot shows as \xE9. A
// backslash of the text stands as four and shows as two, so a text that spells out \xE9 cannot be
// mistaken for the byte. Lines hold 30 characters, with the "1: " counted in the first: 70 times x
// is cut into 27, 30 and 13.
const LabelCase kLabelCases[] = {
    {"the leading space of a := text goes", " Is it raining?", "1: Is it raining?"},
    {"spaces around a text go", "   wide   ", "1: wide"},
    {"an empty text leaves the number", "", "1:"},
    {"a text of spaces leaves the number", "   ", "1:"},
    {"a quote is escaped", "say \"yes\"", "1: say \\\"yes\\\""},
    {"a backslash shows doubled", "C:\\DOS\\N", "1: C:\\\\\\\\DOS\\\\\\\\N"},
    {"a backslash at the end cannot swallow the closing quote", "dir\\", "1: dir\\\\\\\\"},
    {"a text \\xE9 is told from the byte", "\\xE9 \xE9", "1: \\\\\\\\xE9 \\\\xE9"},
    {"an LF breaks the line", "one\ntwo", "1: one\\ntwo"},
    {"an LF at the end gives an empty last line", "one\n", "1: one\\n"},
    {"a tab shows as a space", "a\tb", "1: a b"},
    {"a byte of 128 or more shows as \\xNN", "Hore\xE8ka \x80\xFF", "1: Hore\\\\xE8ka \\\\x80\\\\xFF"},
    {"a control byte shows as \\xNN", std::string("a\rb\x1B") + '\0' + "c\x7F", "1: a\\\\x0Db\\\\x1B\\\\x00c\\\\x7F"},
    {"a long text breaks at the last space that fits",
     "Jaka je teplota pacienta ve stupnich Celsia?", "1: Jaka je teplota pacienta ve\\nstupnich Celsia?"},
    {"a word longer than a line is cut at the width",
     "Supercalifragilisticexpialidociousness and more",
     "1: Supercalifragilisticexpiali\\ndociousness and more"},
    {"a text without spaces is cut into lines", std::string(70, 'x'),
     "1: xxxxxxxxxxxxxxxxxxxxxxxxxxx\\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\nxxxxxxxxxxxxx"},
    {"a line of a text with LF breaks on its own",
     "short\nJaka je teplota pacienta ve stupnich Celsia?",
     "1: short\\nJaka je teplota pacienta ve\\nstupnich Celsia?"},
};

TEST(NetworkDot, LabelsShowTheTextSafely) {
  for (const LabelCase& c : kLabelCases) {
    SCOPED_TRACE(c.what);
    CompilerSandbox sandbox;
    sandbox.Compile("<-10,10>\nA");
    // The text goes in as a string_view, which carries its length, so a NUL inside it does not end
    // it.
    sandbox.base.statements[1].text = std::string_view(c.text);
    std::string dot = NetworkDot(sandbox.base);
    std::string statement = DotStatement(dot, "s1 [");
    // The closing quote and the comma are part of the comparison, so a label that goes on after
    // the expected text fails as well.
    EXPECT_TRUE(statement.starts_with(std::string("s1 [label=\"") + c.label + "\", ")) << c.label << "\n" << dot;
  }
}

TEST(NetworkDot, TheOutputIsAsciiWithLfLines) {
  CompilerSandbox sandbox;
  sandbox.Compile("<-10,10>\nA\nB\nA => B");
  // The text joins a byte beyond ASCII, a CR, an LF and a control byte, none of which may reach
  // the output as it is, except for LF as a line end.
  sandbox.base.statements[1].text = std::string_view("\xE8\r\n\x01");
  std::string dot = NetworkDot(sandbox.base);
  ASSERT_TRUE(dot.ends_with("}\n"));
  for (char c : dot) {
    // The trace names the byte by its number, since it may not be printable. The cast to unsigned
    // char keeps bytes of 128 and more from showing as negative.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
    EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127));
  }
}

// With names (a source's) a statement is labelled by its name, and with
// UTF-8 texts a line of the label is measured and cut in characters.
TEST(NetworkDot, LabelsOfNamesAndUtf8Texts) {
  // Each letter takes two bytes, so the 40 letters are 80 bytes. The "1: " leaves 27 letters for a
  // first line of 30 characters, which is why the cases below cut the string at byte 54. A width
  // counted in bytes would break much earlier.
  std::string czech40;
  for (int i = 0; i < 40; ++i) czech40 += "\xC4\x8D";  // c with caron
  const struct {
    const char* what;
    const char* name;  // "" for a base's number
    std::string text;
    bool utf8;
    std::string label;
  } cases[] = {
      {"a name before its text", "BolestHlavy", "Boli pacienta hlava?", false, "BolestHlavy: Boli pacienta\\nhlava?"},
      {"a bare declaration by its name alone", "Bolest Hlavy", "BolestHlavy", false, "Bolest Hlavy"},
      {"a text that is not the name", "Teplota", "Tep", false, "Teplota: Tep"},
      {"an empty text", "A", "", false, "A:"},
      {"UTF-8 letters as they are", "", "Hore\xC4\x8Dka", true, "1: Hore\xC4\x8Dka"},
      {"a control byte still escaped", "", "a\x01\xC4\x8D", true, "1: a\\\\x01\xC4\x8D"},
      {"bytes beyond ASCII escaped without UTF-8", "", "Hore\xC4\x8Dka", false, "1: Hore\\\\xC4\\\\x8Dka"},
      {"a word of 40 letters cut at 30 characters, the number kept with it", "", czech40, true,
       "1: " + czech40.substr(0, 54) + "\\n" + czech40.substr(54)},
      {"a line of letters broken at a space within 30 characters", "", "\xC4\x8D\xC4\x8D " + czech40.substr(0, 54), true,
       "1: \xC4\x8D\xC4\x8D\\n" + czech40.substr(0, 54)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CompilerSandbox sandbox;
    sandbox.Compile("<-10,10>\nA");
    sandbox.base.statements[1].text = std::string_view(c.text);
    Drawing drawing;
    drawing.utf8 = c.utf8;
    // Names are indexed by statement number, so slot 0 is a filler and slot 1 names the only
    // statement. With an empty `name` the list stays empty and the label falls back to the number.
    if (*c.name != '\0') drawing.names = {"", c.name};
    std::string dot = NetworkDot(sandbox.base, drawing);
    std::string statement = DotStatement(dot, "s1 [");
    EXPECT_TRUE(statement.starts_with("s1 [label=\"" + c.label + "\"")) << c.label << "\n" << dot;
    // The charset attribute must be there exactly when the drawing is marked as UTF-8, so its
    // absence is checked as well.
    EXPECT_EQ(dot.find("charset=\"UTF-8\"") != std::string::npos, c.utf8) << dot;
  }
}

// A checked base refers only to statements it holds; should the tables
// say otherwise, the edge is left out rather than a slot read outside them.
TEST(NetworkDot, ReferencesOutsideTheTablesGetNoEdge) {
  CompilerSandbox sandbox;
  sandbox.Compile("<-10,10>\nA\nB\nA => B");
  // The base holds two statements. 3 is the first number past them, -200 is a negated reference
  // far past them, and -32768 is the value whose negation does not fit into 16 signed bits.
  // premises[0] still names statement 1, so its edge must survive.
  sandbox.base.rules[1].context = -32768;
  sandbox.base.rules[1].premises[1] = 3;
  sandbox.base.rules[1].premises[2] = -200;
  std::string dot = NetworkDot(sandbox.base);
  EXPECT_NE(dot.find("s1 -> r1;"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("s3 "), std::string::npos) << dot;
  EXPECT_EQ(dot.find("s200 "), std::string::npos) << dot;
  EXPECT_EQ(dot.find("s32768 "), std::string::npos) << dot;

  // 0 names no statement, so the rule loses its edge to a conclusion.
  sandbox.base.rules[1].conclusion = 0;
  EXPECT_EQ(NetworkDot(sandbox.base).find("r1 -> "), std::string::npos);
}

TEST(NetworkDot, FullTablesStayWithinThem) {
  CompilerSandbox sandbox;
  // Only the counts are set and the slots keep what a new sandbox holds. The last slots, statement
  // 200 and rule 300, must be drawn, and nothing numbered one higher, which catches a loop that
  // stops early or runs one too far.
  sandbox.base.statementCount = kMaxStatements;
  sandbox.base.ruleCount = kMaxRules;
  std::string dot = NetworkDot(sandbox.base);
  EXPECT_NE(dot.find("  s200 ["), std::string::npos);
  EXPECT_EQ(dot.find("s201"), std::string::npos);
  EXPECT_NE(dot.find("  r300 ["), std::string::npos);
  EXPECT_EQ(dot.find("r301"), std::string::npos);
}

TEST(NetworkDot, AnEmptyBaseIsAnEmptyGraph) {
  CompilerSandbox sandbox;
  // The legend is turned off because its samples include arrows, and the last check wants no edge
  // anywhere.
  std::string dot = NetworkDot(sandbox.base, {.goal = 0, .legend = false});
  EXPECT_TRUE(dot.starts_with("digraph network {\n")) << dot;
  EXPECT_TRUE(dot.ends_with("\n}\n")) << dot;
  EXPECT_EQ(dot.find("->"), std::string::npos) << dot;
}

TEST(NetworkDot, AGoalIsDrawnWithWhatLeadsToIt) {
  CompilerSandbox sandbox;
  // Goal 4 is D. Rule 2 concludes it from the context B and the negated premise E, and rule 5
  // concludes E from A, so s1, s2, s4, s5, r2 and r5 are drawn. C, F and rules 1, 3 and 4 do not
  // lead to D. Of the group (C, B) only B remains in its cluster.
  DotOf(sandbox, "<-10,10>\nA\nB\nC\nD\nE\nF\nA => C\nB : -E => D\nD => F\nC => F\nA => E\n(C, B)");
  std::string dot = NetworkDot(sandbox.base, {.goal = 4, .legend = false});
  for (const char* drawn : {"  s2 [", "  s4 [", "  s5 [", "  r2 [", "  r5 [", "  s1 [", "    s2;"}) {
    EXPECT_NE(dot.find(drawn), std::string::npos) << drawn << "\n" << dot;
  }
  for (const char* left : {"  s3 [", "  s6 [", "  r1 [", "  r3 [", "  r4 [", "    s3;", "cluster_legend"}) {
    EXPECT_EQ(dot.find(left), std::string::npos) << left << "\n" << dot;
  }
  // A goal drawn alone keeps its column.
  EXPECT_NE(DotStatement(NetworkDot(sandbox.base, {.goal = 6, .legend = false}), "{ rank=max;").find(" s6;"), std::string::npos);
}

// --- dot's own verdict -----------------------------------------------------

#ifdef KBC_DOT
void ExecDot(const std::vector<std::string>& argv) {
  // The path of dot takes the place of argv[0], so the loop starts at 1. execv wants pointers to
  // non-const char but does not write through them, and it needs the null pointer at the end to
  // know where the arguments stop.
  std::vector<char*> pointers = {const_cast<char*>(KBC_DOT)};
  for (std::size_t i = 1; i < argv.size(); ++i) pointers.push_back(const_cast<char*>(argv[i].c_str()));
  pointers.push_back(nullptr);
  // execv does not search PATH, and it returns only when it fails.
  execv(pointers[0], pointers.data());
}
#endif

// dot takes a file with a bad byte with no more than a warning on
// standard error and an exit status of 0: the warning counts as a failure.
void ExpectDotDraws(const std::string& dot) {
#ifdef KBC_DOT
  KbcRun run = RunChild({.args = {"-Tsvg"}, .input = dot}, ExecDot);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The closing tag shows that the picture was written to its end.
  EXPECT_NE(run.output.find("</svg>"), std::string::npos);
#else
  (void)dot;
#endif
}

// A base meant to upset dot's parser. `text1` replaces the text of statement 1 after compiling,
// for bytes that the source cannot carry.
struct TrickyCase {
  const char* what;
  const char* lines;   // the source, lines split by LF
  std::string text1;   // when not empty, statement 1's text afterwards
};

// The texts end in backslashes or hold quotes, where one wrong escape would let the label run into
// the rest of the file. The other cases vary the graph itself: a rule from a statement to itself,
// clusters of both kinds, contexts.
const TrickyCase kTrickyCases[] = {
    {"quotes and backslashes", "<-10,10>\nA := say \"no\\\" \\\nB := \\N\\G\\\\\nA => B", ""},
    {"an empty text and a text of spaces", "<-10,10>\nA :=\nB :=    \nA => B", ""},
    {"bytes of 128 and more", "<-10,10>\nA := Hore\xE8ka \xA0\xFF\nB\nA => B", ""},
    {"an LF, a CR, a tab and a NUL in a text", "<-10,10>\nA\nB\nA => B",
     std::string("one\ntwo\r\tthree") + '\0' + "\n"},
    {"a text of 255 characters", "<-10,10>\nA\nB\nA => B", std::string(255, 'x')},
    {"groups of both kinds", "<-10,10>\nA\nB\nT <1,2>\nU <3,4>\nC\n(A, B)\n(T, U)\nA & T => C\nB & -U => C (-2)", ""},
    {"contexts, negated and plain", "<-10,10>\nA\nB\nC\nD\n-A : B => D\nC : -B => D\nA : C => D (0)", ""},
    {"a statement that is its own premise", "<-10,10>\nA\nA => A", ""},
    {"a rule of four negated premises", "<-10,10>\nA\nB\nC\nD\nE\n-A & -B & -C & -D => E", ""},
};

TEST(NetworkDot, DotDrawsEveryGoldenFile) {
#ifndef KBC_DOT
  // GTEST_SKIP returns from the test, so without dot the loop below is never reached.
  GTEST_SKIP() << "dot (Debian: graphviz) was not found when the tests were configured";
#endif
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(c.golden);
    // What dot gets is the stored file and not a new drawing. That the two agree is the business
    // of the golden test.
    std::string dot = ReadFile(GoldenPath(c));
    ASSERT_FALSE(dot.empty());
    ExpectDotDraws(dot);
  }
}

TEST(NetworkDot, DotDrawsTrickyBases) {
#ifndef KBC_DOT
  GTEST_SKIP() << "dot (Debian: graphviz) was not found when the tests were configured";
#endif
  for (const TrickyCase& c : kTrickyCases) {
    SCOPED_TRACE(c.what);
    CompilerSandbox sandbox;
    std::string console = sandbox.Compile(c.lines);
    ASSERT_FALSE(sandbox.state.errorFlag) << console;
    // An empty `text1` keeps the compiled text, so a case that wants an empty text has to write it
    // in its source, as "A :=".
    if (!c.text1.empty()) sandbox.base.statements[1].text = std::string_view(c.text1);
    ExpectDotDraws(NetworkDot(sandbox.base));
  }
}

}  // namespace
