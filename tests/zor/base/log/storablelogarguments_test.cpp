/*
 * Tests log arguments that can be stored: they take the texts of other arguments, replacing
 * whatever they held, format a message from them, write themselves as an array of plain texts
 * without ids and read such an array back. Reading turns every element into a text, and a clone
 * owns an array body of its own.
 */
#include "zor/base/log/storablelogarguments.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

using Texts = std::vector<WString>;

// Collects the texts by index, so two argument sets of any class compare as plain vectors.
Texts textsOf(const LogArgumentsBase& arguments) {
  Texts texts;
  for (std::size_t i = 0; i < arguments.size(); ++i) texts.push_back(arguments.getArgument(i));
  return texts;
}

TEST(StorableLogArguments, TakesTheTextsOfOtherArguments) {
  StorableLogArguments arguments;
  EXPECT_EQ(arguments.getClassId(), 0x2005Bu);
  EXPECT_TRUE(arguments.isKindOf(zor::classid::LogArgumentsBase));
  EXPECT_EQ(arguments.size(), 0u);

  LogArguments given(u"C:\\file.txt", 42, u"x");
  // assign replaces the earlier texts, so after the second call only one text remains and index 1
  // throws.
  arguments.assign(given);
  EXPECT_EQ(textsOf(arguments), textsOf(given));
  arguments.assign(LogArguments(u"only"));
  EXPECT_EQ(textsOf(arguments), Texts{u"only"});
  // The whole placeholder [%1|What] is replaced by the first text; the part after the bar does not
  // appear in the result.
  EXPECT_EQ(arguments.format(u"[%1|What] is missing."), u"only is missing.");
  EXPECT_THROW(arguments.getArgument(1), Exception);
}

TEST(StorableLogArguments, RoundTripThroughTheStoredForm) {
  StorableLogArguments arguments;
  // Two equal texts and one with a leading U+E000 must all come back unchanged from the round
  // trip.
  arguments.assign(LogArguments(u"same", u"same", u"\uE000marked"));
  SmartPointer<Array> stored = arguments.toArray();
  EXPECT_EQ(stored->getIdentity(), 0x2005Bu);
  EXPECT_FALSE(stored->requiresUniqueIds());
  ASSERT_EQ(stored->size(), 3u);
  // Elements carry no ids and the array does not require unique ones, so the two equal texts sit
  // side by side.
  for (std::uint32_t i = 0; i < stored->size(); ++i) EXPECT_FALSE(stored->hasId(i));

  StorableLogArguments read;
  read.read(*stored, false);
  EXPECT_EQ(textsOf(read), textsOf(arguments));
}

TEST(StorableLogArguments, CopiesOwnTheirTexts) {
  StorableLogArguments arguments;
  arguments.assign(LogArguments(u"a", u"b"));
  std::unique_ptr<StorableLogArguments> copy = cloneAs<StorableLogArguments>(arguments);
  // The clone has its own array body, so adding a third text to the original leaves the clone at
  // two.
  EXPECT_NE(copy->getArray().getBody(), arguments.getArray().getBody());
  arguments.getArray()->addWString(u"c", noNotification);
  EXPECT_EQ(textsOf(*copy), (Texts{u"a", u"b"}));
}

TEST(StorableLogArguments, ReadsTheTextOfEveryElement) {
  SmartPointer<Array> stored(new Array());
  stored->addWString(u"id", u"text", noNotification);
  stored->addInt(7, noNotification);
  SmartPointer<Array> nested(new Array());
  nested->addWString(u"first", noNotification);
  nested->addWString(u"second", noNotification);
  stored->addArray(nested, noNotification);
  StorableLogArguments arguments;
  arguments.read(*stored, false);
  // The id of the first element is dropped, the int 7 becomes the text 7, and the nested array
  // yields only its first text.
  EXPECT_EQ(textsOf(arguments), (Texts{u"text", u"7", u"first"}));
  // The arguments are texts of their own, without identifiers.
  EXPECT_EQ(arguments.getArray()->getType(2u), 141);
  EXPECT_FALSE(arguments.getArray()->hasId(0));
}

}  // namespace
}  // namespace zor::base
