#include <gtest/gtest.h>

#include "base/tables.h"
#include "driver/driver.h"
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
  const char* first;  // null: no argument
};

TEST(ArgumentWords, SplitsTheCommandLineAtControlCharactersAndSpaces) {
  const ArgumentCase cases[] = {
      {{"kbc"}, nullptr},
      {{"kbc", "kb.txt"}, "kb.txt"},
      {{"kbc", "kb.txt", "other"}, "kb.txt"},
      {{"kbc", "my kb.txt"}, "my"},
      {{"kbc", " \tkb.txt"}, "kb.txt"},
      {{"kbc", "\"a b\""}, "\"a"},
      {{"kbc", ""}, nullptr},
      {{"kbc", "", "  ", "kb"}, "kb"},
  };
  for (const ArgumentCase& c : cases) {
    std::vector<std::string_view> words = ArgumentWords(static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_EQ(!words.empty(), c.first != nullptr);
    if (!words.empty()) {
      EXPECT_EQ(words.front(), c.first);
    }
  }
}

}  // namespace
