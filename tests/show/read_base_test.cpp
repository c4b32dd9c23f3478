// The reader of a compiled base: it takes back what kbc writes, and names
// the first line of anything else with what was expected there.
#include "show/read_base.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "base/knowledge_base.h"
#include "show/recover_source.h"
#include "tests/support/run_kbc.h"

namespace {

const std::string kWorkedExample = ReadFile(KBC_FIXTURES "/worked_example/kb.bz");

// The base as its lines, without their CR LF, and back.
std::vector<std::string> SplitLines(const std::string& base) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = base.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(base.substr(start, end - start));
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string base;
  for (const std::string& line : lines) base += line + "\r\n";
  return base;
}

TEST(ReadCompiledBase, TakesBackWhatKbcWrites) {
  auto base = std::make_unique<KnowledgeBase>();
  BaseProblem problem;
  ASSERT_TRUE(ReadCompiledBase(kWorkedExample, *base, problem)) << problem.line << ": " << problem.expected;
  EXPECT_EQ(base->maxWeight, 10);
  ASSERT_EQ(base->statementCount, 3);
  ASSERT_EQ(base->ruleCount, 2);
  EXPECT_EQ(base->statements[1].text.View(), " Is it raining?");
  EXPECT_EQ(base->statements[2].text.View(), "B");
  EXPECT_EQ(base->rules[1].premises[1], -2);
  EXPECT_EQ(base->rules[1].nextRule, 2);
  EXPECT_EQ(base->statements[3].firstRule, 1);
  EXPECT_TRUE(base->statements[3].isGoal);
  EXPECT_FALSE(base->statements[1].isGoal);
  EXPECT_TRUE(ReadCompiledBase(ReadFile(KBC_EXAMPLES "/diagnosis.bz.expected"), *base, problem)) << problem.expected;
}

struct BrokenCase {
  const char* id;
  int line;               // the line of the worked example changed (1 = the first), 0 for none
  const char* becomes;    // its new text; null removes it
  int reported;           // the line the reader names
  const char* expected;   // what it says was expected there
};

TEST(ReadCompiledBase, NamesTheFirstLineThatKbcCouldNotHaveWritten) {
  const BrokenCase cases[] = {
      {"a header line not empty", 3, "x", 3, "prazdny radek"},
      {"a leading zero", 6, " 010 ", 6, "rozsah vah, cislo 0 az 255"},
      {"no marker", 7, "s", 7, "pismeno S"},
      {"too many statements", 8, " 201 ", 8, "pocet vyroku, cislo 0 az 200"},
      {"a goal count the rules contradict", 10, " 2 ", 10, "pocet cilu, jak vychazi z pravidel: 1"},
      {"a text with a comment in it", 11, " Is it; raining?", 11, "text vyroku bez stredniku"},
      {"a context that names no statement", 14, " 4 ", 14,
       "kontext pravidla: 0 nebo cislo vyroku, zaporne pro negaci"},
      {"a gap among the premises", 15, " 1  0  -2  0 ", 15,
       "ctyri predpoklady pravidla: cisla vyroku, zaporna pro negaci, vyplnena od prvniho, aspon jeden"},
      {"a missing space", 16, " 3 7  2 ", 16, "zaver, vaha a dalsi pravidlo; zaver je cislo vyroku"},
      {"a weight out of range", 16, " 3  11  2 ", 16, "vaha pravidla v rozsahu vah"},
      {"a broken chain", 16, " 3  7  0 ", 16, "dalsi pravidlo se stejnym zaverem: 2"},
      {"a wrong first rule", 22, " 2  2  0  0  0 ", 22, "prvni pravidlo s timto zaverem: 1"},
      {"a wrong count of rules", 22, " 1  1  0  0  0 ", 22, "pocet pravidel s timto zaverem: 2"},
      {"a numeric group for a plain statement", 20, " 0  0  -1  0  0 ", 20,
       "skupina: kladna jen u nenumerickeho, zaporna jen u numerickeho vyroku"},
      {"a goal missing", 23, nullptr, 23, "cil: vyrok 3"},
      {"no end line", 24, " 1 ", 24, "konec cilu, koncovy radek 0"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> lines = SplitLines(kWorkedExample);
    ASSERT_EQ(lines.size(), 24u);
    if (c.becomes == nullptr) {
      lines.erase(lines.begin() + (c.line - 1));
    } else {
      lines[static_cast<std::size_t>(c.line - 1)] = c.becomes;
    }
    auto base = std::make_unique<KnowledgeBase>();
    BaseProblem problem;
    EXPECT_FALSE(ReadCompiledBase(JoinLines(lines), *base, problem));
    EXPECT_EQ(problem.line, static_cast<std::uint64_t>(c.reported));
    EXPECT_EQ(problem.expected, c.expected);
  }
}

TEST(ReadCompiledBase, KeepsEachTextWithinTheLineThatDeclaredIt) {
  // "A<35,42>:=" leaves 245 characters of a line for the text, "A:=" 252;
  // a text that is a name may stand alone: 255 characters, less its interval.
  const struct {
    const char* id;
    std::string text;
    const char* numbers;  // statement 1's
    bool good;
  } cases[] = {
      {"plain, 252", " " + std::string(251, 'x'), " 0  0  0  0  0 ", true},
      {"plain, 253", " " + std::string(252, 'x'), " 0  0  0  0  0 ", false},
      {"numeric, 245", " " + std::string(244, 'x'), " 0  0  0  35  42 ", true},
      {"numeric, 246", " " + std::string(245, 'x'), " 0  0  0  35  42 ", false},
      {"a name alone, 255", std::string(255, 'x'), " 0  0  0  0  0 ", true},
      {"a name alone with its interval, 248", std::string(248, 'x'), " 0  0  0  35  42 ", true},
      {"a name alone with its interval, 249", std::string(249, 'x'), " 0  0  0  35  42 ", false},
      {"a bound written shortest in hexadecimal, 239", " " + std::string(238, 'x'), " 0  0  0  -32768  -32768 ", true},
      {"a bound written shortest in hexadecimal, 240", " " + std::string(239, 'x'), " 0  0  0  -32768  -32768 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> lines = SplitLines(kWorkedExample);
    lines[10] = c.text;
    lines[19] = c.numbers;
    auto base = std::make_unique<KnowledgeBase>();
    BaseProblem problem;
    EXPECT_EQ(ReadCompiledBase(JoinLines(lines), *base, problem), c.good) << problem.line << ": " << problem.expected;
    if (!c.good) {
      EXPECT_EQ(problem.line, 11u);
      EXPECT_EQ(problem.expected, "text vyroku tak kratky, aby se s intervalem vesel do radku zdroje (255 znaku)");
    }
  }
}

// A base of statements only, every one a goal: each with its text and its
// five numbers.
struct Declared {
  std::string text;
  std::string numbers = " 0  0  0  0  0 ";
};

std::string StatementsBase(const std::vector<Declared>& statements) {
  std::string count = std::string(" ").append(std::to_string(statements.size())).append(" ");
  std::vector<std::string> lines{"", "", "", "", "", " 0 ", "S", count, " 0 ", count};
  for (const Declared& s : statements) lines.push_back(s.text);
  for (const Declared& s : statements) lines.push_back(s.numbers);
  for (std::size_t i = 1; i <= statements.size(); ++i) lines.push_back(std::string(" ").append(std::to_string(i)).append(" "));
  lines.push_back(" 0 ");
  return JoinLines(lines);
}

// `count` statements of group 1 with short texts, after `before` others.
std::vector<Declared> GroupOfShortTexts(std::vector<Declared> before, int count) {
  for (int k = 0; k < count; ++k) before.push_back({" Otazka " + std::to_string(k), " 0  0  1  0  0 "});
  return before;
}

// `count` texts of one `length` that start alike only in their first two
// letters, in group 1 when `grouped`.
std::vector<Declared> LetterTexts(int count, std::size_t length, bool grouped) {
  std::vector<Declared> statements;
  for (int k = 0; k < count; ++k) {
    std::string text = std::string(1, static_cast<char>('A' + k / 26)) + static_cast<char>('a' + k % 26);
    statements.push_back({text + std::string(length - 2, 'x'), grouped ? " 0  0  1  0  0 " : " 0  0  0  0  0 "});
  }
  return statements;
}

std::vector<Declared> Repeated(int count, const Declared& statement) {
  return std::vector<Declared>(static_cast<std::size_t>(count), statement);
}

std::vector<Declared> Concatenated(std::vector<Declared> first, const std::vector<Declared>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

TEST(ReadCompiledBase, RefusesWhatNoSourceCanDeclare) {
  const std::string kNames = "text, ktery se do radku vejde jen sam jako jmeno, s prvnimi 10 znaky jinymi nez u jineho vyroku";
  const std::string kShortNames = "nejvyse 36 textu tak dlouhych, ze jim zbude jen jednoznakove jmeno";
  const std::string kGroupLine = "skupina, jejiz clenove se vejdou do jednoho radku zdroje (255 znaku)";
  const std::string kNoCr = "text vyroku bez znaku CR a Ctrl-Z";
  const Declared longText{" " + std::string(251, 'x')};  // leaves room for a name of one character
  const Declared bareInGroup{std::string(252, 'q'), " 0  0  1  0  0 "};  // the same, or fits alone
  const Declared otherBareInGroup{std::string(252, 'r'), " 0  0  1  0  0 "};
  const Declared bareInGroup2{std::string(252, 'q'), " 0  0  2  0  0 "};
  const struct {
    const char* id;
    std::vector<Declared> statements;
    int reported;          // 0: a good base
    std::string expected;
  } cases[] = {
      {"a Ctrl-Z in a text", {{"A"}, {std::string("a\x1A") + "b"}}, 12, kNoCr},
      {"a CR in a text", {{"a\rb"}}, 11, kNoCr},
      {"a CR at a text's end", {{"ab\r"}}, 11, kNoCr},
      {"two texts alone that share their name", {{std::string(253, 'A')}, {std::string(254, 'a')}}, 12, kNames},
      {"two numeric texts alone that share their name",
       {{std::string(250, 'B'), " 0  0  0  1  1 "}, {std::string(249, 'b'), " 0  0  0  1  1 "}}, 12, kNames},
      {"a text alone and a text that names itself", {{"Aaaaaaaaaaqq"}, {std::string(254, 'a')}}, 0, ""},
      {"38 equal texts of 252 letters", Repeated(38, {std::string(252, 'x')}), 48, kShortNames},
      {"37 equal texts of 252 letters", Repeated(37, {std::string(252, 'x')}), 0, ""},
      {"37 long texts", Repeated(37, longText), 47, kShortNames},
      {"36 long texts", Repeated(36, longText), 0, ""},
      {"36 long texts and a one-character text, which gives its name up", Concatenated(Repeated(36, longText), {{"A"}}), 0, ""},
      {"a text that fits alone beside one that could, with its name, and 35 long texts",
       Concatenated({{std::string(253, 'a')}, {"A" + std::string(251, 'a')}}, Repeated(35, longText)), 0, ""},
      {"a text that fits alone beside one that could, with its name, and 36 long texts",
       Concatenated({{std::string(253, 'a')}, {"A" + std::string(251, 'a')}}, Repeated(36, longText)), 48, kShortNames},
      // 96 short texts fill their group line to exactly 255 characters: 34
      // of them have one-character names, 62 two; the 97th is one over.
      {"a group of 97", GroupOfShortTexts({}, 97), 10 + 2 * 97, kGroupLine},
      {"a group of 96", GroupOfShortTexts({}, 96), 0, ""},
      {"2 long texts and a group of 96", GroupOfShortTexts(Repeated(2, longText), 96), 0, ""},
      {"3 long texts and a group of 96", GroupOfShortTexts(Repeated(3, longText), 96), 10 + 2 * 99, kGroupLine},
      {"a group of 96 and 3 long texts", Concatenated(GroupOfShortTexts({}, 96), Repeated(3, longText)), 10 + 99,
       kShortNames},
      {"a group of 24 texts that are their names", LetterTexts(24, 253, true), 10 + 2 * 24, kGroupLine},
      {"a group of 23 texts that are their names", LetterTexts(23, 253, true), 0, ""},
      {"36 long texts and a group of 85", GroupOfShortTexts(Repeated(36, longText), 85), 10 + 2 * 121, kGroupLine},
      {"36 long texts and a group of 84", GroupOfShortTexts(Repeated(36, longText), 84), 0, ""},
      {"22 texts that are their names and 6 short ones in a group",
       GroupOfShortTexts(LetterTexts(22, 253, true), 6), 0, ""},
      {"22 texts that are their names and 7 short ones in a group",
       GroupOfShortTexts(LetterTexts(22, 253, true), 7), 10 + 2 * 29, kGroupLine},
      // A text of 252 letters leaves room for a name of one character, or
      // stands alone as its own name of 10 characters if its group line has
      // them to spare: with 81 short texts beside it (two characters each)
      // the line is 255 characters, with 82 it would have to take 3 of the
      // 36 from them, and taking one for itself is the least it can cost.
      {"a text that could fit alone, in a group of 81, and 36 long texts",
       Concatenated(GroupOfShortTexts({bareInGroup}, 81), Repeated(36, longText)), 0, ""},
      {"a text that could fit alone, in a group of 82, and 36 long texts",
       Concatenated(GroupOfShortTexts({bareInGroup}, 82), Repeated(36, longText)), 10 + 1 + 82 + 36, kShortNames},
      // Two such texts alike in their first 10 characters: the one whose
      // group line has room for it stands alone, so that the line that has
      // room for one such name only gives it to its other text.
      {"two texts that could fit alone, alike, one in a line with room for one such",
       Concatenated(GroupOfShortTexts({bareInGroup, otherBareInGroup}, 80),
                    Concatenated({bareInGroup2}, Repeated(35, longText))),
       0, ""},
      {"two texts that could fit alone, alike, and 36 long texts",
       Concatenated(GroupOfShortTexts({bareInGroup, otherBareInGroup}, 80),
                    Concatenated({bareInGroup2}, Repeated(36, longText))),
       10 + 83 + 35, kShortNames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto base = std::make_unique<KnowledgeBase>();
    BaseProblem problem;
    bool good = ReadCompiledBase(StatementsBase(c.statements), *base, problem);
    EXPECT_EQ(good, c.reported == 0) << problem.line << ": " << problem.expected;
    if (c.reported == 0) {
      // A good one is what kbc makes of the source recovered from it.
      TempDir dir;
      WriteFile(dir / "kb.txt", RecoveredSource(PlanRecovery(*base)));
      KbcRun run = RunKbc({{"kb.txt"}, "", dir.Path()});
      EXPECT_EQ(ReadFile(dir / "kb.bz"), StatementsBase(c.statements)) << run.output;
      continue;
    }
    EXPECT_EQ(problem.line, static_cast<std::uint64_t>(c.reported));
    EXPECT_EQ(problem.expected, c.expected);
  }
}

TEST(ReadCompiledBase, CountsLinesAsAnEditorDoes) {
  // An LF inside a text ends a line for an editor (and sed -n Np) too.
  std::vector<std::string> lines = SplitLines(kWorkedExample);
  lines[10] = " Is it\nraining\n?";
  lines[15] = " 3  11  2 ";
  auto base = std::make_unique<KnowledgeBase>();
  BaseProblem problem;
  EXPECT_FALSE(ReadCompiledBase(JoinLines(lines), *base, problem));
  EXPECT_EQ(problem.line, 18u);
  EXPECT_EQ(problem.expected, "vaha pravidla v rozsahu vah");
  lines[15] = " 3  7  2 ";
  lines.push_back("x");
  EXPECT_FALSE(ReadCompiledBase(JoinLines(lines), *base, problem));
  EXPECT_EQ(problem.line, 27u);
  EXPECT_EQ(problem.expected, "konec souboru");
}

TEST(ReadCompiledBase, EndsWhereTheBytesEnd) {
  struct Cut {
    const char* id;
    std::string bytes;
    int reported;
    const char* expected;
  };
  const Cut cuts[] = {
      {"an empty file", "", 1, "prazdny radek"},
      {"cut inside the rules", kWorkedExample.substr(0, kWorkedExample.find(" 1  -2")), 15,
       "ctyri predpoklady pravidla: cisla vyroku, zaporna pro negaci, vyplnena od prvniho, aspon jeden"},
      {"cut inside the last line", kWorkedExample.substr(0, kWorkedExample.size() - 1), 24,
       "konec cilu, koncovy radek 0"},
      {"bytes after the end line", kWorkedExample + "\r\n", 25, "konec souboru"},
      {"LF line ends", "\n\n\n\n\n 0 \nS\n 0 \n 0 \n 0 \n 0 \n", 1, "prazdny radek"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.id);
    auto base = std::make_unique<KnowledgeBase>();
    BaseProblem problem;
    EXPECT_FALSE(ReadCompiledBase(c.bytes, *base, problem));
    EXPECT_EQ(problem.line, static_cast<std::uint64_t>(c.reported));
    EXPECT_EQ(problem.expected, c.expected);
  }
}

}  // namespace
