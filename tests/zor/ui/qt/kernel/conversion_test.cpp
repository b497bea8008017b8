/*
 * Checks the conversions between the wide text type WString and Qt types. Empty text becomes a
 * null QString, and every UTF-16 unit, including surrogates and NUL, survives the round trip.
 * Colours become opaque QColors, a tooltip can be set from wide text, and colorStyle writes a
 * style-sheet declaration either bare or wrapped in the widget's class selector, with #objectName
 * added when the widget has one.
 */
#include "zor/ui/qt/kernel/conversion.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "zor/ui/qt/kernel/stylesheet.h"

namespace zor::ui::qt {
namespace {

TEST(ConversionTest, AnEmptyWideTextGivesANullString) {
  // Empty wide text must give a null QString, not just an empty one, while a single space gives a
  // non-null string.
  EXPECT_TRUE(toQString(u"").isNull());
  EXPECT_TRUE(fromWString(u"").isNull());
  EXPECT_FALSE(toQString(u" ").isNull());
  EXPECT_EQ(toQString(u" "), QStringLiteral(" "));
}

TEST(ConversionTest, KeepsEveryUtf16UnitBothWays) {
  // A surrogate pair, a lone surrogate, a NUL in the middle and the untranslated mark.
  const WString text{u'a', 0xD83D, 0xDE00, 0xDC00, 0, u'\uE000', u'z'};
  const QString converted = toQString(text);
  // Equal sizes show that no unit was dropped or merged: seven units go in and seven come out.
  ASSERT_EQ(converted.size(), static_cast<int>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(converted[static_cast<int>(i)].unicode(), text[i]) << i;
  EXPECT_EQ(toWString(converted), text);
  EXPECT_TRUE(toWString(QString()).empty());
}

TEST(ConversionTest, ColoursAreOpaque) {
  const QColor colour = toQColor(zor::base::Color(255, 128, 1));
  EXPECT_EQ(colour, QColor(255, 128, 1, 255));
  EXPECT_EQ(colour.alpha(), 255);
}

TEST(ConversionTest, SetsAToolTipFromAWideText) {
  QLabel label;
  setToolTip(label, u"Tip \u00e9");
  EXPECT_EQ(label.toolTip(), QString::fromUtf8("Tip \u00e9"));
}

TEST(StyleSheetTest, ColourDeclarationsAreBareOrWrappedInTheWidgetsSelector) {
  const zor::base::Color orange(255, 128, 0);
  // Orange 255, 128, 0 becomes uppercase hex FF8000, and a semicolon is appended.
  EXPECT_EQ(colorStyle(u"color:", orange), u"color:#FF8000;");
  QLabel label;
  EXPECT_EQ(colorStyle(u"background-color:", orange, &label), u"QLabel{background-color:#FF8000;}");
  label.setObjectName(QStringLiteral("title"));
  // Once the widget has an object name, the selector becomes QLabel#title.
  EXPECT_EQ(colorStyle(u"color:", orange, &label), u"QLabel#title{color:#FF8000;}");
}

}  // namespace
}  // namespace zor::ui::qt
