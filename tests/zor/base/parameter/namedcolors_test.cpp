/*
 * Checks that the sixteen named colours agree in both forms: the Array from namedColorList, where
 * each entry has the name as identifier and the colour as a Long with quantity 0, and the
 * namedColors table, whose colours convert back to the same RGB numbers. The second test checks
 * that every call returns the same list body rather than a fresh one.
 */
#include "zor/base/parameter/namedcolors.h"

#include <gtest/gtest.h>

#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

TEST(NamedColorsTest, ListHoldsTheSixteenColoursInOrder) {
  const SmartPointer<Array> list = namedColorList();
  ASSERT_EQ(list->size(), 16u);
  const std::vector<std::pair<WString, std::int32_t>> expected = {
      {u"Black", 0x000000},     {u"Blue", 0x0000FF},       {u"Green", 0x00FF00},     {u"Cyan", 0x00FFFF},
      {u"Red", 0xFF0000},       {u"Magenta", 0xFF00FF},    {u"Brown", 0x7F7F3F},     {u"Light gray", 0xBFBFBF},
      {u"Dark gray", 0x7F7F7F}, {u"Dark blue", 0x00007F},  {u"Dark green", 0x007F00}, {u"Dark cyan", 0x007F7F},
      {u"Dark red", 0x7F0000},  {u"Dark magenta", 0x7F007F}, {u"Yellow", 0xFFFF00},   {u"White", 0xFFFFFF}};
  // Index i must name the same colour in the list and in the table, so the two share one order.
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(list->getId(i), expected[i].first);
    EXPECT_EQ(list->getType(i), ValueEnum::Long);
    EXPECT_EQ(list->getLong(i), expected[i].second);
    EXPECT_EQ(list->getQuantityId(i), 0);
    EXPECT_EQ(namedColors[i].name, expected[i].first);
    EXPECT_EQ(namedColors[i].color.toRgb(), static_cast<std::uint32_t>(expected[i].second));
  }
}

TEST(NamedColorsTest, EveryCallerSharesOneList) {
  EXPECT_EQ(namedColorList().getBody(), namedColorList().getBody());
}

}  // namespace
}  // namespace zor::base
