/*
 * Tests ColorParameter, an integer parameter whose Long default is the constructor's colour with
 * red and blue exchanged, limited to 0 through 0xFFFFFF. Its text form is the name of one of
 * sixteen colours from a shared list, and the accepted names follow the current translation.
 * Values not in the list raise in valueToWString and have only decimal edit text. Clones and the
 * stored form carry their own copy of the list, and the shared list is built once under concurrent
 * first use.
 */
#include "zor/base/parameter/colorparameter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/namedcolors.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/value/valueenum.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// The argument is taken in the byte order that swapRedAndBlue turns into the stored default.
SmartPointer<ColorParameter> color(std::int32_t bgr) {
  return SmartPointer<ColorParameter>(new ColorParameter(u"color", u"Colour", true, true, u"", u"", u"", bgr));
}

TEST(ColorParameterTest, DefaultIsTheColourWithRedAndBlueExchanged) {
  const SmartPointer<ColorParameter> red = color(0x0000FF);
  EXPECT_EQ(red->getClassId(), 0x20004u);
  EXPECT_EQ(red->getClassName(), u"ColorParameter");
  for (const Uid uid : {0x20004u, 0x20007u, 0x20026u, 0x20024u, 0x20021u}) EXPECT_TRUE(red->isKindOf(uid));
  EXPECT_EQ(red->getDefaultValue()->getType(), ValueEnum::Long);
  EXPECT_EQ(red->getDefaultValue()->toLong(false), 0xFF0000);
  EXPECT_EQ(red->getDefaultValue()->getQuantityId(), 0);
  EXPECT_FALSE(red->hasUnit());
  EXPECT_EQ(red->getFormat(), IntegerNumberParameter::Decimal);
  EXPECT_EQ(red->getMinimum(), 0);
  EXPECT_EQ(red->getMaximum(), 0xFFFFFF);
  // swapRedAndBlue exchanges the lowest and third bytes and keeps the top one: 0x123456 becomes
  // 0x563412, and 0x7F563412 becomes 0x7F123456.
  EXPECT_EQ(ColorParameter::swapRedAndBlue(0x123456), 0x563412);
  EXPECT_EQ(ColorParameter::swapRedAndBlue(0x7F563412), 0x7F123456);
  // 0x3F7F7F swaps to 0x7F7F3F, the value the list stores for Brown.
  EXPECT_EQ(color(0x3F7F7F)->getDefaultValue()->toLong(false), 0x7F7F3F);
}

TEST(ColorParameterTest, EditTextIsAColourName) {
  const SmartPointer<ColorParameter> parameter = color(0);
  EXPECT_EQ(parameter->validate(u"Red"), Parameter::Valid);
  EXPECT_EQ(parameter->validate(u"Dark magenta"), Parameter::Valid);
  // Only list identifiers are valid; hex, decimal, lower-case and empty text are all refused.
  for (const char16_t* text : {u"#FF0000", u"red", u"16711680", u""}) {
    EXPECT_EQ(parameter->validate(text), Parameter::NotInValueList);
  }
  // With a translation only the translated name is valid and the English one is refused;
  // resetLanguage undoes it for later tests.
  addTranslation(u"Red", u"Rot");
  EXPECT_EQ(parameter->validate(u"Rot"), Parameter::Valid);
  EXPECT_EQ(parameter->validate(u"Red"), Parameter::NotInValueList);
  resetLanguage();

  Array values;
  // createValues adds the default 0, which the list names Black.
  parameter->createValues(values, caller);
  EXPECT_EQ(parameter->valueToWString(values), u"Black");
  values.setLong(0, 0x7F7F3F, noNotification);
  EXPECT_EQ(parameter->valueToWString(values), u"Brown");
  values.setLong(0, 0x123456, noNotification);
  // 0x123456 matches no entry, so valueToWString raises while editValueToWString still gives its
  // decimal 1193046.
  EXPECT_TRUE(raised([&] { parameter->valueToWString(values); }).has_value());
  EXPECT_EQ(parameter->editValueToWString(values, 0), u"1193046");
}

// The sixteen colours in list order, shared by the constructed parameters; copies and the stored form
// hold lists of their own.
TEST(ColorParameterTest, NamedColoursAreSharedButNeverStored) {
  const SmartPointer<ColorParameter> parameter = color(0);
  const SmartPointer<Array> list = parameter->getValueList();
  EXPECT_EQ(list.getBody(), namedColorList().getBody());
  EXPECT_EQ(color(0xFF)->getValueList().getBody(), list.getBody());
  ASSERT_EQ(list->size(), 16u);
  const std::vector<WString> names = {
      u"Black",     u"Blue",      u"Green",      u"Cyan",      u"Red",      u"Magenta",      u"Brown",  u"Light gray",
      u"Dark gray", u"Dark blue", u"Dark green", u"Dark cyan", u"Dark red", u"Dark magenta", u"Yellow", u"White"};
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(list->getId(i), names[i]);
  EXPECT_EQ(list->getLong(6), 0x7F7F3F);
  EXPECT_EQ(list->getLong(7), 0xBFBFBF);
  EXPECT_EQ(list->getLong(8), 0x7F7F7F);

  // A clone holds a list that is equal to the shared one but separate.
  const SmartPointer<Storable> copied = parameter->clone();
  const auto* copy = dynamic_cast<const ColorParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getValueList().getBody(), list.getBody());
  EXPECT_TRUE(*copy->getValueList() == *list);

  Array stored;
  parameter->write(stored);
  const SmartPointer<Array> storedList = stored.getArray(u"valuelist");
  EXPECT_NE(storedList.getBody(), list.getBody());
  // Changing the written copy leaves the shared list's Black at 0.
  storedList->setLong(0, 1, noNotification);
  EXPECT_EQ(namedColorList()->getLong(0), 0);

  // A default-constructed parameter reads a copy of the stored list, so its entry 0 is 1, and
  // writing it back gives an equal array.
  ColorParameter read;
  read.read(stored, false);
  EXPECT_EQ(read.getClassId(), 0x20004u);
  EXPECT_NE(read.getValueList().getBody(), storedList.getBody());
  EXPECT_EQ(read.getValueList()->getLong(0), 1);
  EXPECT_EQ(read.getMaximum(), 0xFFFFFF);
  EXPECT_EQ(read.validate(u"Blue"), Parameter::Valid);
  Array again;
  read.write(again);
  EXPECT_TRUE(again == stored);
}

// Eight threads each build a parameter and take its list with no barrier; all must get the one
// shared list of sixteen entries.
void concurrentFirstUse() {
  std::vector<std::thread> threads;
  std::vector<Array*> lists(8);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    threads.emplace_back([&lists, i] { lists[i] = color(0)->getValueList().getBody(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (Array* list : lists) EXPECT_EQ(list, namedColorList().getBody());
  EXPECT_EQ(namedColorList()->size(), 16u);
}

// A fresh process makes sure the shared list is not yet built when the threads start.
TEST(ColorParameterTest, ConcurrentFirstUseBuildsOneList) { zor::test::inFreshProcess(concurrentFirstUse); }

}  // namespace
}  // namespace zor::base
