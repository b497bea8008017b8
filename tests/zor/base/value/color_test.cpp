/*
 * Checks the hash text of colors and the packing of red, green and blue into one RGB number, red
 * highest.
 */
#include "zor/base/value/color.h"

#include <gtest/gtest.h>

namespace zor::base {
namespace {

TEST(ColorTest, TextIsHashAndSixUpperCaseDigits) {
  struct Case {
    Color color;
    const char16_t* text;
  };
  for (const Case& c : {Case{Color(0xFF, 0x80, 0x00), u"#FF8000"}, Case{Color(), u"#000000"},
                        Case{Color(0, 0, 0x0A), u"#00000A"}, Case{Color(0xAB, 0xCD, 0xEF), u"#ABCDEF"},
                        Case{Color(0xFF, 0xFF, 0xFF), u"#FFFFFF"}}) {
    EXPECT_EQ(toColorText(c.color), c.text);
  }
}

TEST(ColorTest, ValueKeepsRedInTheHighByte) {
  const Color orange = Color::fromRgb(0xFF8000);
  EXPECT_EQ(orange.red, 0xFF);
  EXPECT_EQ(orange.green, 0x80);
  EXPECT_EQ(orange.blue, 0x00);
  EXPECT_EQ(orange.toRgb(), 0xFF8000u);
  // Bits above the low 24 are dropped: 0x12345678 gives 0x34, 0x56 and 0x78.
  EXPECT_EQ(Color::fromRgb(0x12345678), Color(0x34, 0x56, 0x78));
}

}  // namespace
}  // namespace zor::base
