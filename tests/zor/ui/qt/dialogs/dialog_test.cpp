/*
 * Exercises ZorDialog and its base Qt3Dialog: which buttons each button set makes, how keys close
 * the dialog, the apply and ok commit flow, the names and styles of its frame and layouts, and how
 * geometry is fitted into the screen and kept in persistent settings. CommittingDialog's commit
 * returns whatever agree holds and counts its calls, so tests steer both outcomes.
 * StoredDialogTest connects dialogs to settings kept in an in-memory store that tests inspect
 * directly or make fail. Key tests show the dialog first and then wait to see whether it closes.
 */
#include "zor/ui/qt/dialogs/zordialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/memorysettingsstore.h"
#include "zor/base/array/array.h"
#include "zor/translate.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/uitest.h"
#include "zor/util/persistentsettings.h"
#include "zor/util/records.h"

namespace zor::ui::qt {
namespace {

using zor::base::Array;
using zor::base::SharedWStringList;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// A dialog whose commit answers as told and is counted.
class CommittingDialog : public ZorDialog {
 public:
  using ZorDialog::ZorDialog;
  // Decides the result of the next commit; tests flip it between clicks.
  bool agree = true;
  int commits = 0;
  // Called for both Apply and Ok; a false result means the changes are not committed.
  bool applyChanges() override {
    ++commits;
    return agree;
  }
};

// Only push buttons are read from the button layout, skipping spacers and other items, in layout
// order.
std::vector<QString> buttonTexts(const ZorDialog& dialog) {
  std::vector<QString> texts;
  QLayout* row = dialog.getButtonLayout();
  for (int i = 0; i < row->count(); ++i) {
    if (auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget())) texts.push_back(button->text());
  }
  return texts;
}

// Shows the dialog, presses the key and waits until the dialog has closed (or not).
bool closesOnKey(ZorDialog& dialog, int key) {
  dialog.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
  // Returns false after a second if the dialog stays open, which tests of keys that must do
  // nothing rely on.
  return QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000);
}

TEST(ZorDialogTest, OkAndCancelRightAlignedWithEscapeAndPlainLetters) {
  ZorDialog dialog(nullptr);
  dialog.setButtons(ZorDialog::okButton | ZorDialog::cancelButton, ZorDialog::okButton, true);
  // The first layout item is a spacer, which pushes the buttons to the right.
  ASSERT_NE(dialog.getButtonLayout()->itemAt(0)->spacerItem(), nullptr);
  EXPECT_EQ(buttonTexts(dialog), (std::vector<QString>{"&Ok", "&Cancel"}));
  EXPECT_EQ(dialog.getButton(ZorDialog::okButton)->objectName(), QStringLiteral("ok"));
  EXPECT_EQ(dialog.getButton(ZorDialog::cancelButton)->objectName(), QStringLiteral("cancel"));
  EXPECT_TRUE(dialog.getButton(ZorDialog::okButton)->isDefault());
  EXPECT_EQ(dialog.getButton(ZorDialog::applyButton), nullptr);

  // Escape rejects the dialog.
  EXPECT_TRUE(closesOnKey(dialog, Qt::Key_Escape));
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // A plain O, the letter marked in &Ok, accepts without Alt.
  EXPECT_TRUE(closesOnKey(dialog, Qt::Key_O));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ZorDialogTest, AnApplyButtonSwitchesEscapeAndLettersOff) {
  ZorDialog dialog(nullptr);
  dialog.setButtons(ZorDialog::okButton | ZorDialog::cancelButton | ZorDialog::applyButton, ZorDialog::okButton, false);
  EXPECT_EQ(buttonTexts(dialog), (std::vector<QString>{"&Ok", "&Cancel", "&Apply"}));
  // With an apply button present neither Escape nor the letters of Ok and Cancel close the dialog.
  EXPECT_FALSE(closesOnKey(dialog, Qt::Key_Escape));
  EXPECT_FALSE(closesOnKey(dialog, Qt::Key_O));
  EXPECT_FALSE(closesOnKey(dialog, Qt::Key_C));
}

TEST(ZorDialogTest, ButtonSetsMakeTheirButtons) {
  struct Case {
    int set;
    int defaultButton;
    std::vector<QString> texts;
    const char* defaultName;
  };
  const Case cases[] = {
      {ZorDialog::yesButton | ZorDialog::noButton, ZorDialog::noButton, {"&Yes", "&No"}, "no"},
      {ZorDialog::retryButton | ZorDialog::stopButton, ZorDialog::retryButton, {"&Retry", "&Stop"}, "retry"},
      {ZorDialog::resumeButton | ZorDialog::closeButton, ZorDialog::closeButton, {"&Resume", "&Close"}, "close"},
      {ZorDialog::continueButton, ZorDialog::continueButton, {"C&ontinue"}, "continue"},
      // Two codes of one group make its first button.
      {ZorDialog::retryButton | ZorDialog::yesButton | ZorDialog::noButton | ZorDialog::stopButton, 0,
       {"&Ok", "&Cancel"}, nullptr},
      {ZorDialog::applyButton, ZorDialog::applyButton, {"&Apply"}, "apply"},
  };
  // Each case builds a fresh dialog, so one set's buttons cannot leak into the next.
  for (const Case& each : cases) {
    ZorDialog dialog(nullptr);
    dialog.setButtons(each.set, each.defaultButton, false);
    // The set value is printed on failure to tell the cases apart.
    EXPECT_EQ(buttonTexts(dialog), each.texts) << each.set;
    QPushButton* chosen = dialog.getButton(each.defaultButton);
    // For the mixed set no default is asked for, and getButton(0) must find no button.
    if (each.defaultName == nullptr) {
      EXPECT_EQ(chosen, nullptr) << each.set;
      continue;
    }
    ASSERT_NE(chosen, nullptr) << each.set;
    EXPECT_EQ(chosen->objectName(), QString::fromLatin1(each.defaultName));
    EXPECT_TRUE(chosen->isDefault()) << each.set;
  }
}

TEST(ZorDialogTest, ApplyFollowsTheDataChangedStateAndCommitsLater) {
  CommittingDialog dialog(nullptr);
  dialog.setButtons(ZorDialog::okButton | ZorDialog::applyButton, ZorDialog::okButton, false);
  QPushButton* apply = dialog.getButton(ZorDialog::applyButton);
  // Apply starts disabled because no data has changed yet.
  EXPECT_FALSE(apply->isEnabled());
  dialog.setDataChanged(true);
  EXPECT_TRUE(apply->isEnabled());

  // A commit that fails leaves everything as it was, so that the user can try again.
  dialog.agree = false;
  // The click only disables Apply and leaves the commit for a later apply event, so the count is
  // still 0 right after.
  apply->click();
  EXPECT_FALSE(apply->isEnabled());  // until the apply event comes
  EXPECT_EQ(dialog.commits, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.commits == 1; }, 1000));
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_TRUE(dialog.isDataChanged());

  dialog.agree = true;
  apply->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.commits == 2; }, 1000));
  // An agreed commit clears the changed state, which disables Apply.
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(dialog.isDataChanged());

  // Ok closes only when the commit agrees.
  dialog.show();
  dialog.agree = false;
  dialog.ok();
  // A refused commit keeps the dialog open.
  EXPECT_TRUE(dialog.isVisible());
  dialog.agree = true;
  dialog.ok();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ZorDialogTest, ALetterOfAHiddenButtonClicksNothing) {
  ZorDialog dialog(nullptr);
  dialog.setButtons(ZorDialog::okButton | ZorDialog::cancelButton, ZorDialog::okButton, false);
  // A button added straight into the button layout, then hidden.
  auto* hidden = new PushButton(u"&Hidden", &dialog);
  dialog.getButtonLayout()->addWidget(hidden);
  hidden->hide();
  bool clicked = false;
  QObject::connect(hidden, &QPushButton::clicked, [&clicked] { clicked = true; });
  // Whether the dialog closes is ignored; only the hidden button's click matters.
  closesOnKey(dialog, Qt::Key_H);
  // Gives any queued click time to arrive before the check.
  QTest::qWait(150);
  EXPECT_FALSE(clicked);
}

TEST(ZorDialogTest, TheWorkFrameAndLayoutsAreNamedAndStyled) {
  ZorDialog dialog(nullptr, nullptr, "named");
  EXPECT_EQ(dialog.objectName(), QStringLiteral("named"));
  EXPECT_EQ(dialog.getWorkFrame()->objectName(), QStringLiteral("zorDialogWorkFrame"));
  // The style sheet selects the frame by its class, with the namespace colons written as double
  // dashes, and by its object name.
  EXPECT_TRUE(dialog.getWorkFrame()->styleSheet().startsWith(QStringLiteral("zor--ui--qt--Qt3Frame#zorDialogWorkFrame")));
  EXPECT_EQ(dialog.getFormLayout()->objectName(), QStringLiteral("formLayout"));
  EXPECT_EQ(dialog.getFrameLayout()->objectName(), QStringLiteral("frameLayout"));
  EXPECT_EQ(dialog.getButtonLayout()->objectName(), QStringLiteral("buttonLayout"));
  EXPECT_EQ(dialog.getFrameLayout()->contentsMargins().left(), 11);
  EXPECT_EQ(dialog.getFormLayout()->spacing(), 6);
  EXPECT_EQ(dialog.getFrameLayout()->parentWidget(), dialog.getWorkFrame());
  EXPECT_TRUE(dialog.isKindOf(classid::ZorDialog));
  EXPECT_TRUE(dialog.isKindOf(classid::Qt3Dialog));
  EXPECT_STREQ(dialog.metaObject()->className(), "zor::ui::qt::ZorDialog");
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
  dialog.setCaption(u"Wide caption");
  EXPECT_EQ(dialog.getCaption(), u"Wide caption");
}

TEST(Qt3DialogTest, AStoredRectangleIsMovedIntoTheAvailableAreaAndKeptAtLeastFiftyPixels) {
  const QRect area(0, 0, 800, 600);
  struct Case {
    QRect stored;
    QRect restored;
  };
  const Case cases[] = {
      {QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},  // inside: unchanged
      {QRect(700, 500, 300, 200), QRect(500, 400, 300, 200)},  // below and right: moved in, size kept
      {QRect(-50, -30, 300, 200), QRect(0, 0, 300, 200)},      // above and left
      {QRect(100, 100, 10, 20), QRect(100, 100, 50, 50)},      // too small
      {QRect(-10, 100, 900, 200), QRect(-100, 100, 900, 200)},  // wider than the area: its right edge wins
  };
  for (const Case& each : cases) {
    // Example: (700,500) 300x200 in 800x600 moves to x = 800 - 300 = 500, y = 600 - 200 = 400; 900
    // wide cannot fit, so its right edge goes to 800 and x = 800 - 900 = -100; 10x20 grows to the
    // 50x50 minimum.
    EXPECT_EQ(Qt3Dialog::fitIntoArea(each.stored, area), each.restored) << each.stored.x() << "," << each.stored.y();
  }
}

TEST(Qt3DialogTest, GeometryIsStoredAndRestoredWithinTheScreen) {
  // Uses the real primary screen, so every expectation is relative to its available area.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  Qt3Dialog dialog;
  dialog.move(area.topLeft() + QPoint(40, 30));
  dialog.resize(320, 240);
  // toArray stores position, size and window states under named keys.
  SmartPointer<Array> stored = dialog.toArray();
  EXPECT_EQ(stored->getInt(u"left"), area.x() + 40);
  EXPECT_EQ(stored->getInt(u"top"), area.y() + 30);
  EXPECT_EQ(stored->getInt(u"width"), 320);
  EXPECT_EQ(stored->getInt(u"height"), 240);
  EXPECT_FALSE(stored->getBool(u"maximized"));
  EXPECT_FALSE(stored->getBool(u"minimized"));
  EXPECT_FALSE(stored->getBool(u"visible"));

  Qt3Dialog other;
  // Puts the rectangle near the bottom right and makes it too narrow, so read must both enlarge
  // and move it.
  stored->setInt(u"left", area.right() - 100, undefinedIid);
  stored->setInt(u"top", area.bottom() - 100, undefinedIid);
  stored->setInt(u"width", 10, undefinedIid);
  other.read(*stored, false);
  // The width grows to the minimum of 50 while the stored height of 240 is kept.
  EXPECT_EQ(other.width(), 50);
  EXPECT_EQ(other.height(), 240);
  // The whole rectangle lies inside the area after the move.
  EXPECT_TRUE(area.contains(QRect(other.pos(), other.size())));
  EXPECT_FALSE(other.isVisible());
}

// A dialog with a store keeps its state there under its key.
class StoredDialogTest : public ::testing::Test {
 protected:
  SmartPointer<zor::test::MemorySettingsStore> store{new zor::test::MemorySettingsStore()};
  SmartPointer<util::PersistentSettings> settings{new util::PersistentSettings(store)};
  const SharedWStringList key{u"base.Test", u"."};
};

TEST_F(StoredDialogTest, HidingStoresTheStateAndTheKeyRestoresIt) {
  {
    // The scope destroys the first dialog before the second one reads the settings.
    ZorDialog dialog(settings.getBody());
    dialog.usePersistentSettings(key);
    dialog.resize(333, 222);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Hiding is what stores the dialog's state.
    dialog.hide();
  }
  // Pending settings reach the store only on flush, so it is inspected after.
  settings->flush();
  ASSERT_TRUE(store->storedArray(u"base.Test").isValid());
  EXPECT_EQ(store->storedInt(u"base.Test", u"width"), 333);

  ZorDialog restored(settings.getBody());
  restored.usePersistentSettings(key);
  // A fresh dialog gets the size back as soon as it takes the key.
  EXPECT_EQ(restored.size(), QSize(333, 222));

  // Without a store nothing is kept.
  ZorDialog plain(nullptr);
  plain.usePersistentSettings(key);
  // A dialog without settings keeps no key at all.
  EXPECT_TRUE(plain.getSettingsKey().isEmpty());
}

TEST_F(StoredDialogTest, AFailingRestoreIsLoggedAsADeveloperItemAndGoesNoFurther) {
  zor::test::LogCapture log;
  // Every read from the store now fails.
  store->failRead = true;
  ZorDialog dialog(settings.getBody());
  dialog.usePersistentSettings(key);
  // Exactly one item is logged for the failure.
  ASSERT_EQ(log.items().size(), 1u);
  const LogItemBase& item = *log.items()[0];
  EXPECT_EQ(item.getReason(), &MSG_ExceptionRestoringSettings);
  EXPECT_EQ(translate(item.getNumberText()), u"0010.0016");
  EXPECT_EQ(item.getType(), logtype::DeveloperOnly);
  EXPECT_EQ(item.getLine(), 117);
  // The store's failure is kept as the cause of the logged item.
  ASSERT_NE(item.getCause(), nullptr);
  EXPECT_EQ(item.getCause()->getReason(), &util::MSG_UnableToReadPersistentSettings);
}

}  // namespace
}  // namespace zor::ui::qt
