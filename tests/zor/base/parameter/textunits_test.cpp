#include "zor/base/parameter/textunits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zor::base {
namespace {

// U+10400 and U+10428, a capital and a small letter beyond U+FFFF.
const WString wideCapital = u"\U00010400";
const std::string narrowCapital = "\xF0\x90\x90\x80";
const std::string narrowSmall = "\xF0\x90\x90\xA8";

TEST(TextUnitsTest, WideTextIsCutWithoutSplittingAPair) {
  struct Case {
    WString text;
    std::uint32_t limit;
    WString expected;
  };
  const std::vector<Case> cases = {
      {u"abcdefg", 5, u"abcde"},
      {u"abc", 3, u"abc"},
      {u"abc", 0, u""},
      {u"ab" + wideCapital + u"c", 3, u"ab"},
      {u"ab" + wideCapital + u"c", 4, u"ab" + wideCapital},
      {wideCapital, 1, u""},
      // A lone surrogate is one unit like any other.
      {u"a\xD801" u"bc", 2, u"a\xD801"},
  };
  for (const Case& c : cases) {
    WString text = c.text;
    EXPECT_EQ(truncateToUnits(text, c.limit), c.text != c.expected);
    EXPECT_EQ(text, c.expected) << c.limit;
  }
}

TEST(TextUnitsTest, NarrowTextCountsWideUnitsAndKeepsSequencesWhole) {
  struct Case {
    std::string text;
    std::uint32_t limit;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"abcdefg", 5, "abcde"},
      // ä is two bytes and one unit.
      {"\xC3\xA4" "bc", 3, "\xC3\xA4" "bc"},
      {"\xC3\xA4" "bc", 2, "\xC3\xA4" "b"},
      {"\xC3\xA4" "bc", 0, ""},
      // A character beyond U+FFFF counts two units and goes whole.
      {"a" + narrowCapital, 3, "a" + narrowCapital},
      {"a" + narrowCapital, 2, "a"},
      {"\xE2\x82\xAC" "x", 1, "\xE2\x82\xAC"},
      // Bytes that begin no sequence (Latin-1 text, a cut-off sequence) count one each.
      {"M\xFCller", 2, "M\xFC"},
      {"\xE2\x82" "x", 2, "\xE2\x82"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(truncateToUnits(text, c.limit), c.text != c.expected) << c.text;
    EXPECT_EQ(text, c.expected) << c.text << " " << c.limit;
  }
}

TEST(TextUnitsTest, NarrowCaseMappingGoesCharacterByCharacter) {
  EXPECT_EQ(toUpperUtf8("\xC3\xA4" "bc"), "\xC3\x84" "BC");
  EXPECT_EQ(toLowerUtf8("\xC3\x84" "BC"), "\xC3\xA4" "bc");
  // The dotless i becomes a plain I: two bytes become one.
  EXPECT_EQ(toUpperUtf8("\xC4\xB1"), "I");
  // Characters beyond U+FFFF keep their case and their bytes.
  EXPECT_EQ(toUpperUtf8("x" + narrowSmall), "X" + narrowSmall);
  EXPECT_EQ(toLowerUtf8(narrowCapital), narrowCapital);
  // Bytes that are no UTF-8 stay as they are.
  EXPECT_EQ(toUpperUtf8("m\xFCller"), "M\xFCLLER");
  EXPECT_EQ(toUpperUtf8("\xF0\x90" "a"), "\xF0\x90" "A");
}

TEST(TextUnitsTest, SurrogatePairs) {
  EXPECT_TRUE(isSurrogatePairAt(wideCapital, 0));
  EXPECT_FALSE(isSurrogatePairAt(wideCapital, 1));
  EXPECT_FALSE(isSurrogatePairAt(u"\xD801", 0));
  EXPECT_FALSE(isSurrogatePairAt(u"\xDC00\xD801", 0));
}

}  // namespace
}  // namespace zor::base
