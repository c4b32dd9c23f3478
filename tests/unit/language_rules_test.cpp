// The rules of the language that kbc-show and the language server ask,
// held to what the compiler and the reader do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/compile_state.h"
#include "base/messages.h"
#include "tests/support/capture.h"
#include "text/fixed_text.h"
#include "text/language_rules.h"
#include "text/line_reader.h"
#include "text/name_key.h"

namespace {

TEST(NameMayStandAfter, OutsideCommentsTextsIntervalsAndWeights) {
  const struct {
    const char* id;
    const char* before;
    bool mayStand;
  } cases[] = {
      {"a line's start", "", true},
      {"a premise", "A & B", true},
      {"a context", "A : ", true},
      {"a conclusion", "A => B", true},
      {"a group member", "( A, B", true},
      {"after an interval", "A <1,2> ", true},
      {"in a comment", "A ; B", false},
      {"in a display text", "A := B", false},
      {"in an interval", "A <1,", false},
      {"in a weight", "A => B (", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(NameMayStandAfter(c.before), c.mayStand);
  }
}

// Every name the compiler declares or looks up ends where the rule lets
// a name stand.
struct SeenNames {
  const CompileState* state = nullptr;
  std::vector<std::string> befores;  // the line up to each name's end

  static void Add(void* context, std::string_view text) {
    SeenNames& seen = *static_cast<SeenNames*>(context);
    std::string_view line = seen.state->currentLine.View();
    seen.befores.emplace_back(line.substr(0, static_cast<std::size_t>(text.data() + text.size() - line.data())));
  }
  static void Named(void* context, const NameFact& name) { Add(context, name.text); }
};

TEST(NameMayStandAfter, HoldsWhereverTheCompilerReadsAName) {
  CompilerSandbox sandbox;
  SeenNames seen;
  seen.state = &sandbox.state;
  sandbox.state.observer = {.named = SeenNames::Named, .context = &seen};
  sandbox.Compile(
      "<-5,5> := weights\n"
      "Rain <0,1> := it rains ; a comment\n"
      "Wet\n"
      "Cold := it is <cold>\n"
      "Rain : -Wet & Cold => Wet (3) ; Wet\n"
      "( Wet, Cold )\n");
  ASSERT_EQ(sandbox.Console(), "");
  ASSERT_EQ(seen.befores.size(), 9u);
  for (const std::string& before : seen.befores) EXPECT_TRUE(NameMayStandAfter(before)) << before;
}

TEST(LineEndsOf, TheFirstLineEndDecidesAsTheReaderDoes) {
  static LineReader reader;  // too large for the stack
  const struct {
    const char* id;
    std::string text;
    LineEnds ends;
  } cases[] = {
      {"no line end", "A", LineEnds::Undecided},
      {"an LF", "A\nB\rC", LineEnds::Unix},
      {"a CR LF", "A\r\nB\nC", LineEnds::Cr},
      {"a lone CR", "A\rB\nC", LineEnds::Cr},
      {"an empty first line", "\nA\r", LineEnds::Unix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LineEndsOf(c.text), c.ends);
    StartReadingMemory(reader, c.text);
    Text line;
    ReadLine(reader, line);
    EXPECT_EQ(reader.lineEnds, c.ends);
  }
}

// Two declarations clash exactly when the keys of their names agree; the
// cut makes them one when, besides, the names differ.
TEST(CutMakesOneName, ExactlyTheClashesOfDifferentNames) {
  const struct {
    const char* id;
    const char* first;
    const char* second;
    bool clash;
    bool cutMakesOne;
  } cases[] = {
      {"the same name", "Rain", "rain", true, false},
      {"two names, ten characters alike", "Temperature1", "temperature 2", true, true},
      {"one name the other's first ten characters", "ABCDEFGHIJ", "ABCDEFGHIJK", true, true},
      {"different within the ten", "ABCDEFGHIX", "ABCDEFGHIJ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CompilerSandbox sandbox;
    std::string console = sandbox.Compile(std::string(c.first) + "\n" + c.second + "\n");
    EXPECT_EQ(console.find(msg::kDuplicateName) != std::string::npos, c.clash) << console;
    Text first;
    Text second;
    ASSERT_TRUE(NormalFormOf(c.first, first));
    ASSERT_TRUE(NormalFormOf(c.second, second));
    EXPECT_EQ(CutMakesOneName(first, second), c.cutMakesOne);
  }
}

// The nearness of the hint for a misspelt name, which the compiler's note
// and the server's quick fix both ask.
TEST(NameEditDistance, CountsInsertionsDeletionsChangesAndSwapsOnce) {
  const struct {
    const char* id;
    std::string a;
    std::string b;
    std::size_t distance;
    bool near;  // for a name `a` misspelt from `b`
  } cases[] = {
      {"the same", "HORECKA", "HORECKA", 0, true},
      {"one changed", "HORECKB", "HORECKA", 1, true},
      {"two swapped", "HORECAK", "HORECKA", 1, true},
      {"one left out", "HORECK", "HORECKA", 1, true},
      {"one more", "HORECKAA", "HORECKA", 1, true},
      {"two edits", "HOXECKB", "HORECKA", 2, true},
      {"three edits", "HOXXXKA", "HORECKA", 3, false},
      {"all of a short name", "AB", "XY", 2, false},
      {"one of a one-letter name", "A", "B", 1, false},
      {"from the empty name", "", "AB", 2, false},
      {"a swap, not two changes, after a change", "XBAC", "ABCD", 3, false},
      {"names as long as a line", std::string(255, 'A'), std::string(254, 'A') + "B", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(NameEditDistance(c.a, c.b), c.distance);
    EXPECT_EQ(NameEditDistance(c.b, c.a), c.distance);
    EXPECT_EQ(IsNearName(NameEditDistance(c.a, c.b), c.a.size()), c.near);
  }
}

TEST(NormalFormOf, ReadsAsMuchOfANameAsALineHolds) {
  Text normal;
  EXPECT_TRUE(NormalFormOf(std::string(kLineLength, 'a') + "-", normal));
  EXPECT_EQ(normal.View(), std::string(kLineLength, 'A'));
  EXPECT_FALSE(NormalFormOf(" a b-c d", normal));
  EXPECT_EQ(normal.View(), "AB-cd");
}

TEST(NameKeyOf, TheKeyOfTheWholeNormalForm) {
  const struct {
    const char* id;
    std::string text;
    const char* key;
    bool valid;
  } cases[] = {
      {"ten characters", "Vyrok017ab", "VYROK017AB", true},
      {"between spaces", "  Vyrok017ab ", "VYROK017AB", true},
      {"longer than a key", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJ", true},
      {"eight", "abcdEFGH", "ABCDEFGH", true},
      {"nine", "abcdEFGHi", "ABCDEFGHI", true},
      {"short", "ab1", "AB1", true},
      {"spaces inside", "Vy rok 017 ab cd", "VYROK017AB", true},
      {"a bad byte past the key", "Vyrok017abcdefg-", "VYROK017AB", false},
      {"a bad byte in the key", "Vyr@k017ab", "VYR@k017ab", false},
      {"a letter with its high bit", "Vyrok017\xE1" "b", "VYROK017\xE1" "b", false},
      {"empty", "   ", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    NameText key;
    EXPECT_EQ(NameKeyOf(c.text, key), c.valid);
    EXPECT_EQ(key.View(), c.key);
  }
}

// A word of up to 16 bytes is put together from loads of 1, 4 or 8 bytes
// by its length and checked at once: every byte at every place of words
// of every length up to half again as long, with no space, one or two
// before it and after it, gets the key and the answer of the definition.
TEST(NameKeyOf, AgreesWithTheDefinitionOnEveryByteAtEveryPlace) {
  const std::pair<const char*, const char*> paddings[] = {{"", ""}, {" ", " "}, {"  ", ""}, {"", "  "}, {" ", "  "}};
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        for (const auto& [before, after] : paddings) {
          std::string word(length, 'q');
          for (std::size_t i = 0; i < length; i += 3) word[i] = static_cast<char>('A' + i);
          word[at] = static_cast<char>(byte);
          std::string text = before + word + after;
          NameText fast;
          NameText defined;
          bool fastValid = NameKeyOf(text, fast);
          bool definedValid = NameKeyOfNormalForm(text, defined);
          // One word's key is made for a text of name characters between
          // spaces, and for no other, and it is the same key.
          NameText wordKey;
          bool oneWord = NameKeyOfOneWord(text, wordKey);
          std::string_view trimmed = text;
          while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
          while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
          bool isOneWord = std::all_of(trimmed.begin(), trimmed.end(), IsNameCharacter);
          if (oneWord != isOneWord || (oneWord && (!definedValid || wordKey.View() != defined.View()))) {
            ADD_FAILURE() << "one word: length " << length << ", byte " << byte << " at " << at;
            return;
          }
          if (fastValid != definedValid || fast.View() != defined.View()) {
            ADD_FAILURE() << "length " << length << ", byte " << byte << " at " << at << ": "
                          << fast.View() << " against " << defined.View();
            return;
          }
        }
      }
    }
  }
}

}  // namespace
