/*
 * Checks that toWideString and toNarrowString turn 8-bit text into 16-bit text and back without
 * loss, and that malformed input on either side raises the converter's own reason record. The
 * cases cover empty text, plain ASCII, two- and three-byte sequences, a four-byte sequence that
 * becomes a surrogate pair, and an embedded NUL.
 */
#include "zor/os/stringconversion.h"

#include <gtest/gtest.h>

#include <string>

#include "support/raised.h"
#include "zor/records.h"

namespace zor::os {
namespace {

using zor::test::raised;

// The last case uses length-taking constructors so that the NUL inside "a\0b" counts as a
// character and not as the end of the text.
TEST(OsStringConversion, ConvertsWholeTextsBothWays) {
  const struct {
    std::string narrow;
    WString wide;
  } cases[] = {
      {"", u""},
      {"C:\\Program Files\\Orvanta", u"C:\\Program Files\\Orvanta"},
      {"h\xc3\xa9\xe2\x82\xac", u"h\u00e9\u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {std::string("a\0b", 3), WString(u"a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.narrow);
    EXPECT_EQ(toWideString(c.narrow), c.wide);
    EXPECT_EQ(toNarrowString(c.wide), c.narrow);
  }
}

TEST(OsStringConversion, InvalidTextRaisesTheConverterFailures) {
  // A byte 0xFF cannot occur in valid UTF-8, and a lone high surrogate 0xD800 cannot be narrowed;
  // each raises its own reason record.
  std::optional<Exception> narrow = raised([] { toWideString("a\xff"); });
  ASSERT_TRUE(narrow.has_value());
  EXPECT_EQ(narrow->getReason(), &MSG_InvalidMultiByte);
  std::optional<Exception> wide = raised([] { toNarrowString(WString(u"a\xd800")); });
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->getReason(), &MSG_InvalidWide);
}

}  // namespace
}  // namespace zor::os
