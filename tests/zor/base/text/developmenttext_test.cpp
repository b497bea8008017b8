/*
 * Checks that markDevelopmentText prefixes a text so that it counts as untranslatable: translate
 * drops the leading mark but ignores a registered translation, and an empty text still gets the
 * prefix.
 */
#include "zor/base/text/developmenttext.h"

#include <gtest/gtest.h>

#include "zor/translate.h"

namespace zor::base {
namespace {

TEST(DevelopmentText, IsMarkedAndShownWithItsPrefix) {
  const WString marked = markDevelopmentText(u"Dump to Dot (Qt3)");
  EXPECT_EQ(marked, u"\uE000(dev) Dump to Dot (Qt3)");
  EXPECT_TRUE(isUntranslatable(marked));
  addTranslation(u"Dump to Dot (Qt3)", u"Nach Dot ausgeben");
  EXPECT_EQ(translate(marked), u"(dev) Dump to Dot (Qt3)");
  resetLanguage();
  EXPECT_EQ(markDevelopmentText(u""), u"\uE000(dev) ");
}

}  // namespace
}  // namespace zor::base
