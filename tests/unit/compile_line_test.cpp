#include <gtest/gtest.h>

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
