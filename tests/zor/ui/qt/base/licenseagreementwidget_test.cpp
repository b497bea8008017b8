/*
 * Tests LicenseAgreementWidget, which shows license text read-only above a box of accept and
 * decline radio buttons and a check box that starts hidden. A new widget starts declined and emits
 * nothing. After that, acceptanceChanged fires on every click and every setAccepted call, even one
 * that repeats the current state, and the text edit's style sheet switches between a pale
 * background and a white one with the acceptance. The show option is held by the widget and passed
 * to the check box only when it changes, while a click on the box sets it. textBackground samples
 * the rendered viewport so the colours are checked as pixels too.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "zor/ui/qt/base/licenseagreementwidget.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/widgets/textedit.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt::base {
namespace {

// These are the style sheets the text edit carries while declined and while accepted; the pixel
// checks expect the same colours.
const QString declinedStyle = QStringLiteral("QTextEdit { background-color: rgb(255, 255, 228); }");
const QString acceptedStyle = QStringLiteral("QTextEdit { background-color: white; }");

// The colour of the text's background, away from the text.
QColor textBackground(LicenseAgreementWidget& widget) {
  QWidget* viewport = widget.textEdit().viewport();
  const QImage image = viewport->grab().toImage();
  // A point three pixels in from the bottom-right corner lies inside the viewport and below the
  // short text at its top.
  return image.pixelColor(image.width() - 3, image.height() - 3);
}

TEST(LicenseAgreementWidgetTest, StartsDeclinedWithItsPartsAndSaysNothing) {
  LicenseAgreementWidget widget(u"<p>The <b>terms</b>.</p>");
  QSignalSpy changed(&widget, &LicenseAgreementWidget::acceptanceChanged);
  EXPECT_STREQ(widget.metaObject()->className(), "zor::ui::qt::base::LicenseAgreementWidget");
  EXPECT_FALSE(widget.isAccepted());
  EXPECT_EQ(widget.text(), u"<p>The <b>terms</b>.</p>");
  TextEdit& text = widget.textEdit();
  EXPECT_EQ(text.objectName(), QStringLiteral("text"));
  EXPECT_TRUE(text.isReadOnly());
  // The rich text is parsed, so the plain text has no tags.
  EXPECT_EQ(text.toPlainText(), QStringLiteral("The terms."));
  EXPECT_EQ(text.styleSheet(), declinedStyle);
  EXPECT_EQ(widget.acceptButton().text(), QStringLiteral("I &accept the terms in this license agreement"));
  EXPECT_EQ(widget.declineButton().text(), QStringLiteral("I &do not accept the terms in this license agreement"));
  EXPECT_TRUE(widget.declineButton().isChecked());
  QWidget* box = widget.findChild<QWidget*>(QStringLiteral("licenseAgreementWidgetBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(widget.acceptButton().parent(), box);
  ASSERT_NE(box->layout(), nullptr);
  EXPECT_EQ(box->layout()->objectName(), QStringLiteral("radioButtonLayout"));
  QButtonGroup* group = widget.acceptButton().group();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->id(&widget.acceptButton()), 0);
  EXPECT_EQ(group->id(&widget.declineButton()), 1);
  EXPECT_TRUE(widget.optionCheckBox().isHidden());
  EXPECT_EQ(widget.optionCheckBox().text(), QString());
  // Events are processed first so that a signal queued during construction would be counted.
  QApplication::processEvents();
  EXPECT_EQ(changed.count(), 0);
}

TEST(LicenseAgreementWidgetTest, EveryClickAnnouncesTheAcceptanceAndTheBackgroundFollows) {
  LicenseAgreementWidget widget(
      u"<h3>End-user licence agreement</h3><p>Read these terms before you install the program. By choosing to "
      u"accept them you agree to be bound by them.</p>");
  // The widget must be sized and shown so that grab renders real pixels and the mouse clicks reach
  // the buttons.
  widget.resize(500, 300);
  widget.show();
  QSignalSpy changed(&widget, &LicenseAgreementWidget::acceptanceChanged);
  EXPECT_EQ(textBackground(widget), QColor(255, 255, 228));
  test::saveScreenshot(widget, "licence-agreement-declined.png");

  // Clicking the decline button that is already checked still emits once, with false.
  QTest::mouseClick(&widget.declineButton(), Qt::LeftButton);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_FALSE(changed.at(0).at(0).toBool());

  QTest::mouseClick(&widget.acceptButton(), Qt::LeftButton);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_TRUE(changed.at(1).at(0).toBool());
  EXPECT_TRUE(widget.isAccepted());
  EXPECT_EQ(widget.textEdit().styleSheet(), acceptedStyle);
  EXPECT_EQ(textBackground(widget), QColor(Qt::white));
  test::saveScreenshot(widget, "licence-agreement-accepted.png");

  // Setting the state the widget already has still emits.
  widget.setAccepted(true);
  EXPECT_EQ(changed.count(), 3);
  widget.setAccepted(false);
  ASSERT_EQ(changed.count(), 4);
  EXPECT_FALSE(changed.at(3).at(0).toBool());
  EXPECT_TRUE(widget.declineButton().isChecked());
  EXPECT_EQ(widget.textEdit().styleSheet(), declinedStyle);
}

TEST(LicenseAgreementWidgetTest, TheOptionAndTheAcceptanceCanBeShownAndHidden) {
  LicenseAgreementWidget widget(u"Terms.");
  CheckBox& option = widget.optionCheckBox();
  widget.setShowOptionText(u"Show again");
  EXPECT_EQ(option.text(), QStringLiteral("Show again"));
  widget.setShowOptionVisible(true);
  EXPECT_FALSE(option.isHidden());

  // The value already held leaves the check box alone.
  {
    // The blocker keeps the check box's signal from reaching the widget, so the box shows checked
    // while the widget's option stays false.
    const QSignalBlocker blocker(option);
    option.setChecked(true);
  }
  // false equals the value the widget holds, so the box is not touched and stays checked.
  widget.setShowOption(false);
  EXPECT_TRUE(option.isChecked());
  EXPECT_FALSE(widget.showOption());
  // A real change, to true and then back to false, is passed on to the box.
  widget.setShowOption(true);
  widget.setShowOption(false);
  EXPECT_FALSE(option.isChecked());
  // A click on the check box sets the option.
  option.click();
  EXPECT_TRUE(widget.showOption());

  widget.setAcceptanceVisible(false);
  // The box is reached by its object name because the widget has no accessor for it.
  EXPECT_TRUE(widget.findChild<QWidget*>(QStringLiteral("licenseAgreementWidgetBox"))->isHidden());
  widget.setAcceptanceVisible(true);
  EXPECT_FALSE(widget.findChild<QWidget*>(QStringLiteral("licenseAgreementWidgetBox"))->isHidden());
}

}  // namespace
}  // namespace zor::ui::qt::base
