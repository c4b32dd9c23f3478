// The compiled base is made whole in memory before it is written: its
// buffer must hold the longest base the tables can describe.
#include "output/compiled_base.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/knowledge_base.h"

namespace {

constexpr std::int16_t kLongest = std::numeric_limits<std::int16_t>::min();  // "-32768"

// Every slot of both tables in use, every text full and every number as
// long as its field allows; every statement a goal (a line of its own).
void FillTablesToTheBrim(KnowledgeBase& base) {
  const std::string fullText(Text::kCapacity, 'x');
  base.maxWeight = std::numeric_limits<std::uint8_t>::max();
  base.statementCount = kMaxStatements;
  base.ruleCount = kMaxRules;
  for (int i = 1; i <= kMaxStatements; ++i) {
    Statement& s = base.statements[i];
    s.text = std::string_view(fullText);
    s.firstRule = s.concludingRules = s.group = s.lowerBound = s.upperBound = kLongest;
    s.isGoal = true;
  }
  for (int i = 1; i <= kMaxRules; ++i) {
    Rule& r = base.rules[i];
    r.context = r.conclusion = r.nextRule = r.weight = kLongest;
    for (StatementRef& premise : r.premises) premise = kLongest;
  }
}

TEST(CompiledBase, TheLongestBaseFitsItsBuffer) {
  auto base = std::make_unique<KnowledgeBase>();
  FillTablesToTheBrim(*base);
  std::vector<char> storage(kLargestBase + 1);
  LineBuffer bytes{storage};
  FormatCompiledBase(*base, bytes);
  EXPECT_LE(bytes.length, kLargestBase);
  EXPECT_TRUE(Contents(bytes).ends_with(" 0 \r\n"));
}

// Every field a number drawn from one of the ranges the table of small
// numbers splits, the texts of every length.
void FillAtRandom(KnowledgeBase& base, std::mt19937& random) {
  const long limits[] = {9, 99, 999, 1000, 32767};
  auto number = [&]() -> std::int16_t {
    long limit = limits[random() % std::size(limits)];
    return static_cast<std::int16_t>(static_cast<long>(random() % (2 * limit + 1)) - limit);
  };
  base.maxWeight = static_cast<std::uint8_t>(random());
  base.statementCount = static_cast<std::uint8_t>(random() % (kMaxStatements + 1));
  base.ruleCount = static_cast<std::uint16_t>(random() % (kMaxRules + 1));
  for (int i = 1; i <= base.statementCount; ++i) {
    Statement& s = base.statements[i];
    const std::string text(random() % (Text::kCapacity + 1), static_cast<char>('a' + random() % 26));
    s.text = std::string_view(text);
    s.firstRule = number();
    s.concludingRules = number();
    s.group = number();
    s.lowerBound = number();
    s.upperBound = number();
    s.isGoal = random() % 2 == 0;
  }
  for (int i = 1; i <= base.ruleCount; ++i) {
    Rule& r = base.rules[i];
    r.context = number();
    r.conclusion = number();
    r.nextRule = number();
    r.weight = number();
    for (StatementRef& premise : r.premises) premise = number();
  }
}

std::string Formatted(const KnowledgeBase& base, std::size_t room) {
  std::vector<char> storage(room);
  LineBuffer bytes{storage};
  FormatCompiledBase(base, bytes);
  return std::string(Contents(bytes));
}

TEST(CompiledBase, AnEmptyBaseIsItsHeaderAndTheEndOfItsGoals) {
  auto empty = std::make_unique<KnowledgeBase>();
  EXPECT_EQ(Formatted(*empty, kLargestBase), "\r\n\r\n\r\n\r\n\r\n 0 \r\nS\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
}

// The pieces a base is written in, joined as the file takes them, and how
// many of its texts were left where the statements hold them.
struct Joined {
  std::string bytes;
  int textsInPlace = 0;
};

Joined FormattedInPieces(const KnowledgeBase& base, std::size_t room) {
  std::vector<char> storage(room);
  LineBuffer out{storage};
  std::string_view pieces[kCompiledBasePieces];
  std::size_t count = FormatCompiledBaseInPieces(base, out, pieces);
  Joined joined;
  for (std::size_t i = 0; i < count; ++i) {
    joined.bytes += pieces[i];
    for (int s = 1; s <= base.statementCount; ++s) {
      if (pieces[i].data() == base.statements[s].text.View().data()) ++joined.textsInPlace;
    }
  }
  return joined;
}

// In pieces, the texts straight from the statements, a base is the plain
// way's bytes (FormatCompiledBase): in the room of all but the texts of
// the largest base, the largest one too. Storage too small for that gets
// the plain bytes, as far as they fit, in one piece.
TEST(CompiledBase, InPiecesIsWrittenAsThePlainWayWritesIt) {
  constexpr std::size_t kRoomBesideTexts = kLargestBase - base_size::kTexts;
  auto brim = std::make_unique<KnowledgeBase>();
  FillTablesToTheBrim(*brim);
  Joined joined = FormattedInPieces(*brim, kRoomBesideTexts);
  EXPECT_EQ(joined.bytes, Formatted(*brim, kLargestBase));
  EXPECT_EQ(joined.textsInPlace, kMaxStatements);
  auto empty = std::make_unique<KnowledgeBase>();
  EXPECT_EQ(FormattedInPieces(*empty, kRoomBesideTexts).bytes, Formatted(*empty, kLargestBase));
  std::mt19937 random(27);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    auto base = std::make_unique<KnowledgeBase>();
    FillAtRandom(*base, random);
    std::string plain = Formatted(*base, kLargestBase);
    joined = FormattedInPieces(*base, kRoomBesideTexts);
    ASSERT_EQ(joined.bytes, plain);
    ASSERT_EQ(joined.textsInPlace, base->statementCount);
    std::size_t cut = std::min(plain.size() / 2, kRoomBesideTexts - 1);
    joined = FormattedInPieces(*base, cut);
    ASSERT_EQ(joined.bytes, plain.substr(0, cut));
    ASSERT_EQ(joined.textsInPlace, 0);
  }
}

}  // namespace
