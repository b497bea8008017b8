/*
 * Tests encodeUtf8 at the first and last code point of each encoded width, up to 0x10FFFF. It also
 * tests how codePointAt joins surrogate pairs in UTF-16 text, including lone or misordered
 * surrogates and pairs cut short by the count it is given.
 */
#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(HostUtf8, EachWidthUpToItsLastCodePoint) {
  struct Row {
    char32_t c;
    std::string bytes;
  } rows[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},           {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},      {0xFFFD, "\xEF\xBF\xBD"},         {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Row& row : rows) {
    // Four bytes hold the widest encoding; encodeUtf8 returns how many of them it wrote.
    char out[4] = {};
    const std::size_t used = encodeUtf8(row.c, out);
    EXPECT_EQ(std::string(out, used), row.bytes) << std::hex << static_cast<std::uint32_t>(row.c);
  }
}

TEST(HostUtf8, PairsAreJoinedAndLoneSurrogatesAnsweredAsTheyAre) {
  struct Row {
    std::u16string text;
    std::size_t start;
    char32_t c;
    std::size_t last;  // the index after the call
  } rows[] = {
      {u"a", 0, u'a', 0},
      {u"\xD83D\xDE00z", 0, 0x1F600, 1},
      {u"\xDBFF\xDFFF", 0, 0x10FFFF, 1},
      {u"\xD800", 0, 0xD800, 0},         // a high surrogate at the end
      {u"\xD800z", 0, 0xD800, 0},        // not followed by a low one
      {u"\xDC00\xD800", 0, 0xDC00, 0},   // the wrong order
      {u"\xD800\xD800\xDC00", 0, 0xD800, 0},
      {u"\xD800\xD800\xDC00", 1, 0x10000, 2},
  };
  for (const Row& row : rows) {
    std::size_t i = row.start;
    // codePointAt leaves i on the last unit it used. So i moves on by one for a joined pair and
    // stays put for a single unit, including a surrogate returned unpaired.
    EXPECT_EQ(codePointAt(row.text.data(), row.text.size(), i), row.c) << row.start;
    EXPECT_EQ(i, row.last);
  }
  // A pair cut off by the count is no pair.
  const std::u16string pair = u"\xD83D\xDE00";
  std::size_t i = 0;
  // With a count of 1, the low surrogate lies outside the text, so the high surrogate is returned
  // alone.
  EXPECT_EQ(codePointAt(pair.data(), 1, i), 0xD83Du);
  EXPECT_EQ(i, 0u);

  // Surrogates run from 0xD800 to 0xDFFF inclusive; the values just outside that range are not
  // surrogates.
  for (char32_t c : {0xD7FFu, 0xE000u, 0x10000u}) EXPECT_FALSE(isSurrogate(c));
  for (char32_t c : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu}) EXPECT_TRUE(isSurrogate(c));
}

}  // namespace
}  // namespace host
