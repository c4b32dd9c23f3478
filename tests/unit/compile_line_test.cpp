#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/compile_state.h"
#include "base/knowledge_base.h"
#include "base/lookups.h"
#include "base/reports.h"
#include "driver/driver.h"
#include "driver/run.h"
#include "tests/support/capture.h"

namespace {

struct LineCase {
  const char* line;
  const char* console;
};

// Each line is compiled after "<-10,10>", A and B; what it prints shows
// which line compiler got it.
TEST(CompileLine, TheFirstMatchingTestDecidesTheKindOfLine) {
  const LineCase cases[] = {
      {"", ""},
      {"      ", ""},
      {"   ; only a comment", ""},
      {"; A => X", ""},
      {"\t", "Neznamy znak ve jmenu vyroku\t\n"},
      {"X", ""},                                   // a declaration
      {"A => X", "Vyrok X nebyl deklarovan\n"},     // a rule
      {"(A, X)", "Vyrok X nebyl deklarovan\n"},     // a group
      {"(A", "Chybi zavorka ) pro uzavreni skupiny\n"},
      {"A (x) => B", "Neznamy znak ve jmenu vyrokuA(x)\n"},  // "=>" before "(": a rule
      {"Y := A => B (x)", ""},                     // ":=" first: a declaration
      {"A => B ; (", ""},                          // the comment hides the '('
      {"A ; := x", "Vyrok s timto jmenem jiz existuje.\n"},  // and here the ":="
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    CompilerSandbox sandbox;
    ASSERT_EQ(sandbox.Compile("<-10,10>\nA\nB"), "");
    EXPECT_EQ(sandbox.Compile(c.line), c.console);
  }
}

// Every line of up to seven bytes from the characters the tests look at,
// and longer ones at random: the kind and the two views agree with the
// tests asked one after another.
TEST(ClassifyLine, AgreesWithTheTestsAskedOneAfterAnother) {
  constexpr std::string_view kBytes = ":=>(;- A";
  auto agree = [](const std::string& line) {
    std::string_view before;
    std::string_view after;
    std::string_view definedBefore;
    std::string_view definedAfter;
    LineKind kind = ClassifyLine(line, before, after);
    LineKind defined = ClassifyLineByItsTests(line, definedBefore, definedAfter);
    bool same = kind == defined;
    // A blank line's views are not set; a declaration's and a group's
    // `after` and `before` only where its line compiler reads them.
    if (defined == LineKind::Declaration || defined == LineKind::Rule) {
      same = same && before.data() == definedBefore.data() && before.size() == definedBefore.size();
    }
    if (defined == LineKind::Rule || defined == LineKind::Group) {
      same = same && after.data() == definedAfter.data() && after.size() == definedAfter.size();
    }
    return same;
  };
  std::string line;
  for (std::size_t length = 0; length <= 7; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= kBytes.size();
    for (std::size_t n = 0; n < count; ++n) {
      line.clear();
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= kBytes.size()) line += kBytes[rest % kBytes.size()];
      if (!agree(line)) {
        ADD_FAILURE() << "line \"" << line << "\"";
        return;
      }
    }
  }
  std::mt19937 random(26);
  for (int round = 0; round < 20000; ++round) {
    line.assign(random() % 40, ' ');
    for (char& c : line) c = kBytes[random() % kBytes.size()];
    ASSERT_TRUE(agree(line)) << "line \"" << line << "\"";
  }
}

TEST(CompileLine, ACommentEndsTheTextOfADeclaration) {
  CompilerSandbox sandbox;
  sandbox.Compile("A := x ; y");
  EXPECT_EQ(sandbox.base.statements[1].text.View(), " x ");
}

struct ArgumentCase {
  std::vector<const char*> argv;
  const char* ignored;  // what the note on the further arguments shows
};

TEST(IgnoredArguments, ShowsEveryArgumentAfterTheFirstWhole) {
  const std::string many(500, 'w');
  const ArgumentCase cases[] = {
      {{"kbc"}, ""},
      {{"kbc", "kb.txt"}, ""},
      {{"kbc", "my kb.txt"}, ""},
      {{"kbc", "kb.txt", "other"}, "other"},
      {{"kbc", "kb.txt", "b c", "d"}, "b c d"},
      {{"kbc", "kb.txt", "", "d", ""}, "d"},
      {{"kbc", "kb.txt", "a", many.c_str()}, "a ..."},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.argv.size() > 2 ? c.argv[2] : "none");
    EXPECT_EQ(IgnoredArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.ignored);
  }
}

}  // namespace
