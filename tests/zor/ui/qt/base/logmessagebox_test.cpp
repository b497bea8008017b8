/*
 * Tests LogMessageBox: how createMessageBoxData turns a caption and a LogItem into MessageBoxData,
 * how button codes map and what exec returns, and which buttons and details controls each details
 * mode shows. It also tests expanding and collapsing the log view, the remembered expanded size,
 * and storing that state through PersistentSettings over an in-memory store under boxKey. Long,
 * tall and zero-width-heavy messages are checked to fit the screen, wrapping or scrolling as
 * needed. Modal cases register a whenModal callback before calling exec, since exec blocks until
 * that callback closes the box.
 */
#include "zor/ui/qt/base/logmessagebox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "support/memorysettingsstore.h"
#include "support/timebound.h"
#include "zor/base/array/array.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/base/logtest.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/uitest.h"
#include "zor/util/persistentsettings.h"

namespace zor::ui::qt::base {
namespace {

using qt::test::repeated;
using test::ItemOptions;
using test::LogPermissions;
using test::makeItem;
using zor::base::Array;
using zor::base::MessageBoxData;
using zor::base::SharedWStringList;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// Every box here is given this key; the store later holds their state under the name
// "base.LogMessageBox".
const SharedWStringList boxKey(u"base.LogMessageBox", u".");

// The texts of the visible buttons of the button row, in order.
std::vector<QString> shownButtons(const LogMessageBox& box) {
  std::vector<QString> texts;
  QLayout* row = box.getButtonLayout();
  for (int i = 0; i < row->count(); ++i) {
    // Only push buttons are taken, and isVisibleTo tells visibility relative to the box, so the
    // helper also works before the box is shown.
    auto* button = qobject_cast<QPushButton*>(row->itemAt(i)->widget());
    if (button != nullptr && button->isVisibleTo(&box)) texts.push_back(button->text());
  }
  return texts;
}

class LogMessageBoxTest : public ::testing::Test {
 protected:
  // Most tests use buttons 1 and 2 with button 1 as the default.
  SmartPointer<MessageBoxData> data(int button1 = 1, int button2 = 2, int defaultButton = 1) {
    return LogMessageBox::createMessageBoxData(u"Caption", makeItem(), button1, button2, defaultButton);
  }

  LogPermissions permissions{false};
};

TEST_F(LogMessageBoxTest, TheDataCarriesTextIconAndButtonsOfTheItem) {
  SmartPointer<MessageBoxData> made =
      LogMessageBox::createMessageBoxData(u"Saving", makeItem({.type = logtype::Warning}), 4, 5, 5);
  EXPECT_EQ(made->getTitle(), u"Saving");
  // The text is the item's type and id, a blank line, then its message; a warning gets the
  // exclamation icon.
  EXPECT_EQ(made->getText(), u"Warning 0077.0003\n\nSaving failed.");
  EXPECT_EQ(made->getIconType(), MessageBoxData::exclamationIcon);
  EXPECT_EQ(made->getSetting1(), 4);
  EXPECT_EQ(made->getSetting2(), 5);
  EXPECT_EQ(made->getSetting3(), 0);
  EXPECT_EQ(made->getWindowKind(), 5);
  ASSERT_TRUE(made->hasLogHistory());
  EXPECT_EQ(made->getLogHistory()->size(), 1u);

  // Each code maps to one button value, and code 0 and the out-of-range code 9 both give 0,
  // meaning no button.
  const std::vector<std::pair<int, int>> codes{{0, 0}, {1, 1}, {2, 2}, {3, 256}, {4, 64}, {5, 128},
                                               {6, 16}, {7, 32},  {8, 512}, {9, 0}};
  for (const auto& [code, button] : codes) EXPECT_EQ(LogMessageBox::toDialogButton(code), button) << code;
}

TEST_F(LogMessageBoxTest, ExecAnswersOneForTheAcceptGroupAndZeroOtherwise) {
  struct Case {
    int button1;
    int button2;
    const char* pressed;  // a button's object name, or "escape"
    int result;
  };
  // ok, yes, retry, resume and continue make exec return 1; cancel, no, stop and Escape make it
  // return 0.
  const Case cases[] = {{1, 2, "ok", 1},    {1, 2, "cancel", 0}, {4, 5, "yes", 1},      {4, 5, "no", 0},
                        {6, 3, "retry", 1}, {6, 3, "stop", 0},   {7, 2, "resume", 1},   {8, 3, "continue", 1},
                        {7, 8, "ok", 1},
                        {1, 2, "escape", 0}};
  for (const Case& each : cases) {
    // The callback is registered first because exec blocks; it runs once a modal widget of the
    // named class is open.
    qt::test::whenModal(
        [each](QWidget& modal) {
          if (std::string(each.pressed) == "escape") {
            QTest::keyClick(&modal, Qt::Key_Escape);
            return;
          }
          auto* button = qobject_cast<QAbstractButton*>(qt::test::findButton(modal, QString::fromLatin1(each.pressed)));
          // Without the button the test fails and closes the box, so exec still returns instead of
          // blocking.
          if (button == nullptr) {
            ADD_FAILURE() << "no button " << each.pressed;
            modal.close();
            return;
          }
          button->click();
        },
        "zor::ui::qt::base::LogMessageBox");
    EXPECT_EQ(LogMessageBox::exec(nullptr, data(each.button1, each.button2, each.button1), true, nullptr), each.result)
        << each.pressed;
  }
}

TEST_F(LogMessageBoxTest, ABoxWhoseParentGoesWhileItRunsGoesWithIt) {
  auto* parent = new QWidget();
  // Deleting the parent while the box runs destroys the box with it, and exec still returns, with
  // 0.
  qt::test::whenModal([parent](QWidget&) { delete parent; }, "zor::ui::qt::base::LogMessageBox");
  EXPECT_EQ(LogMessageBox::exec(nullptr, data(), true, parent), 0);
}

TEST_F(LogMessageBoxTest, ShowLogItemShowsOneOkThatIsTheDefault) {
  std::vector<QString> shown;
  bool isDefault = false;
  QString caption;
  qt::test::whenModal(
      [&](QWidget& modal) {
        auto& box = static_cast<LogMessageBox&>(modal);
        shown = shownButtons(box);
        isDefault = box.getButton(ZorDialog::okButton)->isDefault();
        caption = box.windowTitle();
        box.getButton(ZorDialog::okButton)->click();
      },
      "zor::ui::qt::base::LogMessageBox");
  LogMessageBox::showLogItem(nullptr, makeItem(), true, nullptr);
  // showLogItem shows three buttons in this order, with Ok as the default and "Log" as the
  // caption.
  EXPECT_EQ(shown, (std::vector<QString>{"&Save Log", "Show &Log", "&Ok"}));
  EXPECT_TRUE(isDefault);
  EXPECT_EQ(caption, QStringLiteral("Log"));
}

TEST_F(LogMessageBoxTest, WithoutDetailsThereIsNoDetailsButtonYetAHiddenLogView) {
  // With details never shown there is no details button, and code 9 adds no button, but the log
  // view is still made and kept hidden.
  LogMessageBox box(data(1, 9), nullptr, boxKey, nullptr, "LogMessageBox", true, LogMessageBox::detailsNever, false);
  EXPECT_EQ(box.getDetailsButton(), nullptr);
  EXPECT_EQ(shownButtons(box), (std::vector<QString>{"&Save Log", "&Ok"}));  // code 9 adds no button
  ASSERT_NE(box.getLogView(), nullptr);
  EXPECT_FALSE(box.isExpanded());
  EXPECT_FALSE(box.getDataButton()->isVisibleTo(&box));
  EXPECT_EQ(box.getLabel()->objectName(), QStringLiteral("_label"));
  EXPECT_EQ(box.getLabel()->textLabel().text(), QStringLiteral("Error 0077.0003\n\nSaving failed."));
  // The last argument false makes the box share the data's history with its list view instead of
  // copying it.
  EXPECT_EQ(box.getLogHistory().getBody(), box.getCurrentListView()->getLogSequence().getBody());
}

TEST_F(LogMessageBoxTest, TheDetailsButtonInModeTwoNeedsAnItemWithACause) {
  const LogItem cause = makeItem({.reason = &test::MSG_Reading});
  SmartPointer<MessageBoxData> caused =
      LogMessageBox::createMessageBoxData(u"Caption", makeItem(cause), 1, 0, 1);
  LogMessageBox withCause(caused, nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsWhenCaused, false);
  ASSERT_NE(withCause.getDetailsButton(), nullptr);
  EXPECT_EQ(withCause.getDetailsButton()->objectName(), QStringLiteral("_showDetailsButton"));
  EXPECT_EQ(withCause.getDetailsButton()->text(), QStringLiteral("Show &Log"));

  LogMessageBox without(data(), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsWhenCaused, false);
  EXPECT_EQ(without.getDetailsButton(), nullptr);
}

TEST_F(LogMessageBoxTest, ExpandingAndCollapsingSwitchTheLogViewAndKeepTheExpandedSize) {
  LogMessageBox box(data(), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // The list view fills its row only after events run, so the test waits up to five seconds for
  // it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box.getCurrentListView()->topLevelItemCount() == 1; }, 5000));
  const QSize collapsed = box.size();
  qt::test::saveScreenshot(box, "log-message-box-collapsed.png");

  // Never collapsed before: the box grows to show its log view, not to its minimum.
  box.getDetailsButton()->click();
  ASSERT_TRUE(box.isExpanded());
  EXPECT_EQ(box.getDetailsButton()->text(), QStringLiteral("Hide &Log"));
  EXPECT_TRUE(box.getDataButton()->isVisible());
  EXPECT_GT(box.height(), collapsed.height());
  EXPECT_GE(box.width(), collapsed.width());
  QApplication::processEvents();
  EXPECT_GT(box.getLogView()->height(), 0);
  qt::test::saveScreenshot(box, "log-message-box-expanded.png");

  // The expanded box is enlarged so the remembered size differs from the size expanding chose.
  box.resize(box.width() + 40, box.height() + 60);
  const QSize expanded = box.size();
  box.getDetailsButton()->click();
  EXPECT_FALSE(box.isExpanded());
  EXPECT_EQ(box.getDetailsButton()->text(), QStringLiteral("Show &Log"));
  EXPECT_FALSE(box.getDataButton()->isVisibleTo(&box));
  EXPECT_LT(box.height(), expanded.height());
  // Collapsing keeps the expanded size, and expanding again restores it exactly.
  EXPECT_EQ(box.getExpandedSize(), expanded);
  box.getDetailsButton()->click();
  EXPECT_EQ(box.size(), expanded);
}

TEST_F(LogMessageBoxTest, TheStateIsStoredAndABoxReadBackExpandedOpensExpanded) {
  SmartPointer<zor::test::MemorySettingsStore> store(new zor::test::MemorySettingsStore());
  SmartPointer<util::PersistentSettings> settings(new util::PersistentSettings(store));
  {
    // The box reads and writes its state through these settings, which are backed by the in-memory
    // store.
    LogMessageBox box(data(), settings.getBody(), boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setDetailsVisible(true);
    box.resize(610, 470);
    // toArray writes the expansion as Info_visible and the size as Info_width and Info_height.
    SmartPointer<Array> written = box.toArray();
    EXPECT_TRUE(written->getBool(u"Info_visible"));
    EXPECT_EQ(written->getInt(u"Info_width"), 610);
    EXPECT_EQ(written->getInt(u"Info_height"), 470);
    box.hide();
  }
  // flush moves what the settings hold into the store, where it must now be found under the box's
  // key.
  settings->flush();
  ASSERT_TRUE(store->storedArray(u"base.LogMessageBox").isValid());

  // A new box with the same settings and key opens expanded at the stored size.
  LogMessageBox again(data(), settings.getBody(), boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
  EXPECT_TRUE(again.isExpanded());
  EXPECT_EQ(again.size(), QSize(610, 470));
  EXPECT_EQ(again.getDetailsButton()->text(), QStringLiteral("Hide &Log"));

  // Collapsed, the expanded size is what is written.
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  // Collapsed, the box still writes its expanded size, so the next expansion returns to it.
  again.setDetailsVisible(false);
  SmartPointer<Array> collapsed = again.toArray();
  EXPECT_FALSE(collapsed->getBool(u"Info_visible"));
  EXPECT_EQ(collapsed->getInt(u"Info_width"), 610);
  EXPECT_EQ(collapsed->getInt(u"Info_height"), 470);
}

TEST_F(LogMessageBoxTest, WithoutAStoreTheBoxOpensCollapsed) {
  bool expanded = true;
  QString details;
  qt::test::whenModal(
      [&](QWidget& modal) {
        auto& box = static_cast<LogMessageBox&>(modal);
        expanded = box.isExpanded();
        details = box.getDetailsButton()->text();
        box.reject();
      },
      "zor::ui::qt::base::LogMessageBox");
  // With no settings to read, exec opens the box collapsed; reject ends it with 0.
  EXPECT_EQ(LogMessageBox::exec(nullptr, data(), true, nullptr), 0);
  EXPECT_FALSE(expanded);
  EXPECT_EQ(details, QStringLiteral("Show &Log"));
}

// Checks that the box lies within its screen with its visible buttons, and that its label shows the
// whole message.
void expectFitsAndShowsAll(const LogMessageBox& box, const QString& message) {
  qt::test::expectFitsAndShowsAll(box, box.getLabel()->textLabel(), message);
}

SmartPointer<MessageBoxData> criticalData(const QString& text) {
  // The box data is built directly with the critical icon and the title "Log", with button 1 as
  // the default.
  return SmartPointer<MessageBoxData>(new MessageBoxData(u"Log", text.toStdU16String(), makeItem(),
                                                         MessageBoxData::criticalIcon, 1, 0, 0, 1));
}

TEST_F(LogMessageBoxTest, ALongMessageIsWrappedWithinTheScreenAndShownWhole) {
  const QString& twoPaths = qt::test::twoPathsMessage;
  // The three texts test line breaking: long paths, many words, and one very long word with
  // nowhere to break.
  const QString words = repeated(QStringLiteral("The installation cannot go on. "), 300);
  const QString oneWord = repeated(QStringLiteral("Measurement"), 300);
  for (const QString& text : {twoPaths, words, oneWord}) {
    SCOPED_TRACE(text.left(30).toStdString());
    LogMessageBox box(criticalData(text), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    expectFitsAndShowsAll(box, text);
    // All three must fit by wrapping alone, without a scroll area.
    EXPECT_EQ(box.findChild<QScrollArea*>(), nullptr);
    if (text == twoPaths) qt::test::saveScreenshot(box, "log-message-box-long-paths.png");
  }

  // A message that fits is shown as it is, also by a box that showed a long one before.
  const QString shortOne = QStringLiteral("The file C:\\ProgramData\\Orvanta\\setup.log is missing.");
  LogMessageBox fresh(criticalData(shortOne), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
  LogMessageBox reused(criticalData(twoPaths), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, false);
  // A box that first held the long text and then the short one must end up like a box made for the
  // short text: no word wrap and the same size.
  reused.setMessageBoxData(*criticalData(shortOne));
  for (LogMessageBox* box : {&fresh, &reused}) {
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->getLabel()->textLabel().text(), shortOne);
    EXPECT_FALSE(box->getLabel()->textLabel().wordWrap());
    expectFitsAndShowsAll(*box, shortOne);
  }
  EXPECT_EQ(reused.size(), fresh.size());
}

// A message too high for the screen scrolls within the box, collapsed and expanded; given a message
// that fits, the box shows it as a box made for it does.
TEST_F(LogMessageBoxTest, AMessageTooHighForTheScreenScrollsWithinIt) {
  // Far too long for any screen; shorter in the sanitizer build, where it takes many times as long.
  const int length = zor::test::sanitized ? 4000 : 20000;
  // Each text repeats its part `length` times, which makes it far too high for any screen.
  const QString path = qt::test::notAFullPathMessage(repeated(QStringLiteral("Program Files\\Orvanta\\"), length));
  const QString lines = repeated(QStringLiteral("A line of its own.\n"), length);
  for (const QString& text : {path, lines}) {
    SCOPED_TRACE(text.left(30).toStdString());
    LogMessageBox box(criticalData(text), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways,
                      false);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    expectFitsAndShowsAll(box, text);
    // A text this tall is put in a scroll area.
    EXPECT_NE(box.findChild<QScrollArea*>(), nullptr);
    box.getDetailsButton()->click();
    ASSERT_TRUE(box.isExpanded());
    // Events run before measuring so the expanded log view has its height.
    QApplication::processEvents();
    expectFitsAndShowsAll(box, text);
    EXPECT_GT(box.getLogView()->height(), 0);
    box.getDetailsButton()->click();
    EXPECT_FALSE(box.isExpanded());
    expectFitsAndShowsAll(box, text);
  }

  const QString shortOne = QStringLiteral("The file C:\\ProgramData\\Orvanta\\setup.log is missing.");
  LogMessageBox fresh(criticalData(shortOne), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways,
                      false);
  LogMessageBox reused(criticalData(path), nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways,
                       false);
  // After a too-tall text, the short text leaves no scroll area and the reused box matches the
  // fresh box in size.
  reused.setMessageBoxData(*criticalData(shortOne));
  for (LogMessageBox* box : {&fresh, &reused}) {
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->findChild<QScrollArea*>(), nullptr);
    expectFitsAndShowsAll(*box, shortOne);
  }
  EXPECT_EQ(reused.size(), fresh.size());
}

// Characters of no width that do not end a word, 40,000 after a name wider than the box, make no
// piece that is measured again at each of its characters: the box shows as soon as one with as many
// letters there.
TEST_F(LogMessageBoxTest, ALongRunOfZeroWidthCharactersShowsAsFastAsOneOfLetters) {
  // The shared helper is given a way to make a box, a fit check and a way to read the label's
  // text, so it can show both texts and compare them.
  qt::test::expectZeroWidthRunsShowAsFastAsLetters(
      40000,
      [](const QString& text) {
        return std::make_unique<LogMessageBox>(criticalData(text), nullptr, boxKey, nullptr, nullptr, true,
                                               LogMessageBox::detailsAlways, false);
      },
      [](const QWidget& box, const QString& text) {
        expectFitsAndShowsAll(dynamic_cast<const LogMessageBox&>(box), text);
      },
      [](const QWidget& box) { return QString(dynamic_cast<const LogMessageBox&>(box).getLabel()->textLabel().text()); });
}

TEST_F(LogMessageBoxTest, AnOwnHistoryTakesCopiesOfTheDataHistory) {
  SmartPointer<MessageBoxData> made = data();
  // The last argument true gives the box its own history: a separate copy that holds the data's
  // one item.
  LogMessageBox box(made, nullptr, boxKey, nullptr, nullptr, true, LogMessageBox::detailsAlways, true);
  ASSERT_TRUE(box.getLogHistory().isValid());
  EXPECT_NE(box.getLogHistory().getBody(), made->getLogHistory().getBody());
  EXPECT_EQ(box.getLogHistory()->size(), 1u);
}

}  // namespace
}  // namespace zor::ui::qt::base
