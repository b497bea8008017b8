#include "zor/ui/qt/dialogs/messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <map>

#include "zor/translate.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

constexpr int Ok = QMessageBox::Ok;
constexpr int Cancel = QMessageBox::Cancel;
constexpr int Yes = QMessageBox::Yes;
constexpr int No = QMessageBox::No;

// The texts of the box's buttons by their codes.
std::map<int, QString> buttonTexts(QWidget& widget) {
  std::map<int, QString> texts;
  auto* box = qobject_cast<QMessageBox*>(&widget);
  if (box == nullptr) return texts;
  for (QAbstractButton* button : box->buttons()) texts[box->standardButton(button)] = button->text();
  return texts;
}

// What a modal box showed before it was answered.
struct Seen {
  QString caption;
  QString text;
  std::map<int, QString> buttons;
  QWidget* parent = nullptr;
};

// Answers the next modal box with the button of `text` and records what it showed.
void answer(const QString& text, Seen& seen) {
  test::whenModal([text, &seen](QWidget& modal) {
    seen = {modal.windowTitle(), static_cast<QMessageBox&>(modal).text(), buttonTexts(modal), modal.parentWidget()};
    QWidget* button = test::findButton(modal, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  });
}

TEST(MessageBoxTest, EntryPointsShowTheirButtonsAndReturnThePressedOne) {
  Seen seen;
  answer(QStringLiteral("&Ok"), seen);
  information(u"Done.", nullptr, u"Info caption");
  EXPECT_EQ(seen.caption, QStringLiteral("Info caption"));
  EXPECT_EQ(seen.text, QStringLiteral("Done."));
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Ok, QStringLiteral("&Ok")}}));

  answer(QStringLiteral("&No"), seen);
  EXPECT_EQ(question(u"Create it?"), No);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Yes, QStringLiteral("&Yes")}, {No, QStringLiteral("&No")}}));

  answer(QStringLiteral("&Yes"), seen);
  EXPECT_EQ(question(u"Create it?"), Yes);

  answer(QStringLiteral("&Cancel"), seen);
  EXPECT_EQ(questionWithCancel(u"Replace it?"), Cancel);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{Yes, QStringLiteral("&Yes")},
                                                  {No, QStringLiteral("&No")},
                                                  {Cancel, QStringLiteral("&Cancel")}}));

  answer(QStringLiteral("&Retry"), seen);
  EXPECT_EQ(warning(u"Failed.", QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore), QMessageBox::Retry);
  EXPECT_EQ(seen.buttons, (std::map<int, QString>{{QMessageBox::Abort, QStringLiteral("&Abort")},
                                                  {QMessageBox::Retry, QStringLiteral("&Retry")},
                                                  {QMessageBox::Ignore, QStringLiteral("&Ignore")}}));
}

TEST(MessageBoxTest, ButtonsOutsideTheTableAndBoxesWithoutIconKeepQtsTexts) {
  QMessageBox plain(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok | QMessageBox::Save);
  const QString qtOk = plain.button(QMessageBox::Ok)->text();
  const QString qtSave = plain.button(QMessageBox::Save)->text();

  MessageBox framework(u"", u"text", 1, Ok, QMessageBox::Save, QMessageBox::YesToAll);
  EXPECT_EQ(framework.button(QMessageBox::Ok)->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(framework.button(QMessageBox::Save)->text(), qtSave);
  EXPECT_EQ(framework.button(QMessageBox::YesToAll)->text(), QStringLiteral("Yes to &All"));

  for (int iconType : {0, 6, -1}) {
    MessageBox withoutIcon(u"", u"text", iconType, Ok, 0, 0);
    EXPECT_EQ(withoutIcon.button(QMessageBox::Ok)->text(), qtOk) << iconType;
    EXPECT_TRUE(withoutIcon.iconPixmap().isNull()) << iconType;
  }
}

TEST(MessageBoxTest, ButtonTextsAndIconsComeFromTheFramework) {
  addTranslation(u"&Yes", u"&Ja");
  MessageBox translated(u"", u"text", 2, Yes, No, 0);
  resetLanguage();
  EXPECT_EQ(translated.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  EXPECT_EQ(translated.button(QMessageBox::No)->text(), QStringLiteral("&No"));

  const char16_t* const names[] = {u"Info", u"Question", u"Exclamation", u"Critical", u"Fatal"};
  for (int iconType = 1; iconType <= 5; ++iconType) {
    MessageBox box(u"", u"text", iconType, Ok, 0, 0);
    const QImage shown = box.iconPixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(48, 48)) << iconType;
    EXPECT_EQ(shown, getPixmap(6, names[iconType - 1]).toImage()) << iconType;  // both decoded alike
  }
}

TEST(MessageBoxTest, TheCountdownCountsInTheTextAndClosesWithItsResult) {
  MessageBox box(3, No, QStringLiteral("caption"), QStringLiteral("Closing in "), 1, Ok, 0, 0);
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 3 seconds"));
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 2 seconds"));
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 1 second"));
  box.setResult(0);
  box.secondEllapsed();
  EXPECT_EQ(box.text(), QStringLiteral("Closing in 0 seconds"));
  EXPECT_EQ(box.result(), No);
}

TEST(MessageBoxTest, AnUnansweredCountdownReturnsItsResultAndAClickEndsItEarly) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(showMessageBox(QStringLiteral("c"), QStringLiteral("t "), nullptr, 2, Yes, No, 0, 1, No), No);
  EXPECT_GE(clock.elapsed(), 900);

  Seen seen;
  answer(QStringLiteral("&Yes"), seen);
  EXPECT_EQ(showMessageBox(QStringLiteral("c"), QStringLiteral("Wait "), nullptr, 2, Yes, No, 0, 30, No), Yes);
  EXPECT_EQ(seen.text, QStringLiteral("Wait 30 seconds"));
}

TEST(MessageBoxTest, ANullCaptionIsTheParentWindowsTitle) {
  QWidget window;
  window.setWindowTitle(QStringLiteral("Orvanta - Installer"));
  auto* inner = new QWidget(&window);
  Seen seen;

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", inner, u"");
  EXPECT_EQ(seen.caption, QStringLiteral("Orvanta - Installer"));
  EXPECT_EQ(seen.parent, inner);

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", inner, u"Own caption");
  EXPECT_EQ(seen.caption, QStringLiteral("Own caption"));

  answer(QStringLiteral("&Ok"), seen);
  information(u"text", nullptr, u"");
  EXPECT_TRUE(seen.caption.isEmpty());
  EXPECT_EQ(seen.parent, nullptr);
}

TEST(MessageBoxTest, ANullParentBecomesTheActiveModalWidget) {
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Modal dialog"));
  dialog.open();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  EXPECT_EQ(defaultDialogParent(nullptr), &dialog);
  QWidget other;
  EXPECT_EQ(defaultDialogParent(&other), &other);
  MessageBox box(u"", u"text", 0, Ok, 0, 0);
  EXPECT_EQ(box.parentWidget(), &dialog);
  dialog.close();
}

TEST(MessageBoxTest, SavesAScreenshotOfAQuestion) {
  test::whenModal([](QWidget& modal) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    test::saveScreenshot(modal, "message-box.png");
    QTest::mouseClick(test::findButton(modal, QStringLiteral("&Yes")), Qt::LeftButton);
  });
  EXPECT_EQ(question(u"The directory does not exist, do you want to create it?", nullptr, u"Orvanta - Installer"),
            Yes);
}

}  // namespace
}  // namespace zor::ui::qt
