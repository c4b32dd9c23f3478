/*
 * Checks the fixed-capacity texts and the small parsing helpers. A NameText's comparison reads the
 * bytes past its length too, so whatever shortens or refills a name has to leave those bytes as a
 * new name has them, which is why several tests compare with a freshly made one. The helpers
 * differ on failure: SplitAt leaves its outputs alone, while ParseInteger sets its output to 0.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/name_index.h"

namespace {

TEST(FixedText, CutsSilentlyToItsCapacity) {
  NameText name(std::string_view("TEMPERATURE1"));
  EXPECT_EQ(name.View(), "TEMPERATUR");
  Text text(std::string(300, 'x'));
  EXPECT_EQ(text.Length(), 255u);
  text.Append("more");
  EXPECT_EQ(text.Length(), 255u);
}

// The steps leave old bytes to clear: Truncate(3) drops DEFGHIJ, and "XY" covers just two of the
// three bytes of ABC, so a C left behind would break the comparison.
TEST(FixedText, NamesAreEqualWhateverTheyHeldBefore) {
  NameText name("ABCDEFGHIJ");
  name.Truncate(3);
  EXPECT_TRUE(name == NameText("ABC"));
  name.Assign("XY");
  EXPECT_TRUE(name == NameText("XY"));
  name.Append("Z");
  EXPECT_TRUE(name == NameText("XYZ"));
  EXPECT_FALSE(name == NameText("XYZ0"));
  EXPECT_FALSE(NameText("") == NameText("A"));
}

// A name's copy takes all its bytes: the copy of a name cut short is the
// same name as one made short, in its bytes past the length too, which
// the name index's hash reads.
TEST(FixedText, ANamesCopyIsTheSameName) {
  NameText cut("ABCDEFGHIJ");
  cut.Truncate(4);
  NameText copied(cut);
  NameText assigned("XYZ");
  assigned = cut;
  for (const NameText* copy : {&copied, &assigned}) {
    EXPECT_TRUE(*copy == NameText("ABCD"));
    EXPECT_EQ(copy->View(), "ABCD");
    EXPECT_EQ(NameIndexSlotOf(*copy), NameIndexSlotOf(NameText("ABCD")));
  }
}

struct SplitCase {
  const char* id;
  const char* separator;
  const char* source;
  bool found;
  const char* before;
  const char* after;
};

TEST(SplitAt, SplitsAtTheFirstOccurrenceOnly) {
  const SplitCase cases[] = {
      {"one-char", ",", "a,b,c", true, "a", "b,c"},
      {"two-char", ":=", "A := x := y", true, "A ", " x := y"},
      {"at the start", "=>", "=> C", true, "", " C"},
      {"at the end", ")", "(7)", true, "(7", ""},
      {"half of a pair is no match", "=>", "A = > C", false, "untouched", "untouched"},
      {"empty source", ";", "", false, "untouched", "untouched"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Marks an output as not written: a failed split must leave both views as the caller had them.
    std::string_view before = "untouched";
    std::string_view after = "untouched";
    EXPECT_EQ(SplitAt(c.separator, c.source, before, after), c.found);
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);
  }
}

// The source may be the same variable as either output, so a caller can peel items off a list in
// place. The second call overwrites the text it splits with the part before the separator; " B &
// C" must still give " C" as the rest, whichever output is written first.
TEST(SplitAt, MayWriteIntoTheTextItSplits) {
  std::string_view text = "A & B & C";
  std::string_view item;
  ASSERT_TRUE(SplitAt("&", text, item, text));
  EXPECT_EQ(item, "A ");
  EXPECT_EQ(text, " B & C");
  ASSERT_TRUE(SplitAt("&", text, text, item));
  EXPECT_EQ(text, " B ");
  EXPECT_EQ(item, " C");
}

// A tab is not a space here: a line of one tab counts as having content, even with a semicolon
// after it.
TEST(IsBlankOrComment, SpacesAloneOrBeforeASemicolon) {
  for (std::string_view blank : {"", "   ", ";", "  ; text", ";;"}) EXPECT_TRUE(IsBlankOrComment(blank)) << blank;
  for (std::string_view line : {"A", "  A ; text", "\t", "\t;", " -"}) EXPECT_FALSE(IsBlankOrComment(line)) << line;
}

TEST(RemoveSpaces, RemovesOnlyByte32) {
  Text text(" a b\tc \r d ");
  RemoveSpaces(text);
  EXPECT_EQ(text.View(), "ab\tc\rd");
}

TEST(RemoveSpaces, KeepsEveryOtherByteInItsOrderWhereverTheSpacesStand) {
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"", ""},         {"abc", "abc"},   {"abc ", "abc"},     {" abc", "abc"}, {"   ", ""},
      {"a  b", "ab"},   {"ab c d", "abcd"}, {" a b c ", "abc"}, {"a", "a"},     {" ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NameText name(c.text);
    RemoveSpaces(name);
    EXPECT_EQ(name.View(), c.kept);
    // A name keeps the bytes past its end zero, which its comparison reads.
    EXPECT_EQ(name, NameText(c.kept));
  }
}

struct IntegerCase {
  const char* text;
  bool ok;
  int value;
};

// The range check is on 32 bits, before the cut to sixteen: 40000 passes and becomes 40000 - 65536
// = -25536, 2147483647 keeps its low bits $FFFF and becomes -1, and 2147483648 is refused.
// Hexadecimal may fill all 32 bits, so $FFFFFFFF passes; leading zeros do not count, as the nine
// digits of $000000001 show.
TEST(ParseInteger, ReadsDecimalAndHexadecimalKeepingSixteenBits) {
  const IntegerCase cases[] = {
      {"7", true, 7},
      {"   42", true, 42},
      {"+5", true, 5},
      {"-10", true, -10},
      {"007", true, 7},
      {"65537", true, 1},
      {"40000", true, -25536},
      {"2147483647", true, -1},
      {"-2147483648", true, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"$FFFF", true, -1},
      {"-$1", true, -1},
      {"$10000", true, 0},
      {"$7fff", true, 32767},
      {"$FFFFFFFF", true, -1},
      {"$000000001", true, 1},
      {"$100000000", false, 0},
      {"-$80000000", true, 0},
      {"+$a", true, 10},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"-$", false, 0},
      {"7 ", false, 0},
      {"- 7", false, 0},
      {"\t7", false, 0},
      {"7\t", false, 0},
      {"1,2", false, 0},
      {"$G", false, 0},
      {"12a", false, 0},
      {"--1", false, 0},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // No row expects 99, so a call that fails without setting the output to 0 is caught.
    std::int16_t value = 99;
    EXPECT_EQ(ParseInteger(c.text, value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
