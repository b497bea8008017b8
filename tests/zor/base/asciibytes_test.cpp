/*
 * toAsciiBytes gives one byte per UTF-16 unit, holding that unit's low seven bits: é (0xE9)
 * becomes 0x69, U+20AC becomes 0x2C and 0xFFFF becomes 0x7F, plain ASCII passes unchanged, and an
 * empty text gives no bytes.
 */
#include "zor/base/asciibytes.h"

#include <gtest/gtest.h>

namespace zor::base {
namespace {

TEST(AsciiBytesTest, KeepsTheLowSevenBitsOfEachUnit) {
  EXPECT_EQ(toAsciiBytes(u"A\u00E9"), (std::vector<std::uint8_t>{0x41, 0x69}));
  EXPECT_EQ(toAsciiBytes(u"0aF9\u20AC\uFFFF"), (std::vector<std::uint8_t>{'0', 'a', 'F', '9', 0x2C, 0x7F}));
  EXPECT_TRUE(toAsciiBytes(u"").empty());
  EXPECT_EQ(toAsciiBytes(WString(32, u'7')).size(), 32u);
}

}  // namespace
}  // namespace zor::base
