/*
 * Checks the translation functions, which keep the current language and its translation map
 * between calls. A text that starts with U+E000 is returned without that mark and is never looked
 * up. Any other text is looked up whole and, when it has no translation, loses everything from the
 * first "|^|" on. The fixture resets the language before and after each test, so no added
 * translation or chosen language reaches another test.
 */
#include <gtest/gtest.h>

#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor {
namespace {

class Translate : public ::testing::Test {
 protected:
  void SetUp() override { resetLanguage(); }
  void TearDown() override { resetLanguage(); }
};

TEST_F(Translate, MarksAndComments) {
  EXPECT_EQ(translate(u"\uE000"), u"");
  EXPECT_EQ(translate(u"\uE000Open|^|menu entry"), u"Open|^|menu entry");
  EXPECT_EQ(translate(u"Open|^|menu entry"), u"Open");
  EXPECT_EQ(translate(u"|^|comment"), u"");
  EXPECT_EQ(translate(u""), u"");
  EXPECT_EQ(translate(u"a|^|b|^|c"), u"a");
  EXPECT_TRUE(isUntranslatable(u"\uE000x"));
  EXPECT_FALSE(isUntranslatable(u"x\uE000"));
  EXPECT_FALSE(isUntranslatable(u""));
}

TEST_F(Translate, LookupUsesTheWholeText) {
  addTranslation(u"Open", u"Oeffnen");
  // The key is the whole text including its comment, so the translation added for plain "Open"
  // does not apply here.
  EXPECT_EQ(translate(u"Open|^|menu entry"), u"Open");
  addTranslation(u"Open|^|menu entry", u"Oeffnen (Menue)");
  EXPECT_EQ(translate(u"Open|^|menu entry"), u"Oeffnen (Menue)");
  // The mark stops the lookup, so the existing translation of "Open" is not used.
  EXPECT_EQ(translate(u"\uE000Open"), u"Open");
  addTranslation(u"Open", u"later");
  EXPECT_EQ(translate(u"Open"), u"Oeffnen");  // the first translation stays
}

TEST_F(Translate, SetLanguageEmptiesTheMap) {
  addTranslation(u"Yes", u"Ja");
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc(Vrmbc(1, 2, 3, 4), 5));
  // setLanguage empties the map, so "Yes" comes back untranslated.
  EXPECT_EQ(translate(u"Yes"), u"Yes");
  EXPECT_EQ(currentLanguageName(), u"Deutsch");
  EXPECT_EQ(currentLanguageCode(), u"de");
  EXPECT_EQ(currentLanguageVersion().getFinalization(), 5u);
  resetLanguage();
  EXPECT_EQ(currentLanguageName(), u"English");
  EXPECT_EQ(currentLanguageCode(), u"en");
  EXPECT_EQ(currentLanguageVersion(), Vrmbc());
}

}  // namespace
}  // namespace zor
