/*
 * Tests the Qt action and menu wrappers: the standard-action factory, the signals of Qt3Action and
 * how it sits on tool buttons and toolbars, the wide-text Action, the id-based Qt3PopupMenu, and
 * the AutoQPointer guard. Objects live on the stack or under a QObject parent, and results are
 * read through getters, QSignalSpy and the meta-object. test::whenPopup registers a callback that
 * runs once a menu is shown, so a modal exec can be answered from inside the test.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "support/raised.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/autoqpointer.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/qt/widgets/popupmenu.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

// The rows are indexed by kind, so they must stay in the order of kinds 0 to 14. An action made
// without a parent is expected to carry no shortcut, while one made with a parent carries the
// row's shortcut.
TEST(StandardActionTest, EveryKindHasItsNameTextTipImageAndShortcutWithAParentOnly) {
  struct Row {
    const char* objectName;
    const char* menuText;
    const char* statusTip;
    bool image;
    const char* shortcut;  // portable text, "" for none
  };
  const Row rows[] = {
      {"newAction", "&New", "Create new document", true, "Ctrl+N"},
      {"undoAction", "&Undo", "Undo last action", true, "Ctrl+Z"},
      {"editRedoAction", "&Redo", "Redo previously undone action", true, "Ctrl+Y"},
      {"editCutAction", "Cu&t", "Cut selection and move it to the clipboard", true, "Ctrl+X"},
      {"editCopyAction", "&Copy", "Copy selection to the clipboard", true, "Ctrl+C"},
      {"editPasteAsValueAction", "Paste Value", "Insert contents of clipboard", true, ""},
      {"editPasteDefaultAction", "&Paste", "Insert contents of clipboard", true, "Ctrl+V"},
      {"editPasteAsReferenceAction", "Paste Reference", "Insert reference to other data", true, ""},
      {"editDeleteAction", "&Delete", "Delete selection", true, "Del"},
      {"editSelectAllAction", "Select &All", "Select entire contents", false, "Ctrl+A"},
      {"fileExitAction", "E&xit", "Quit application", true, ""},
      {"saveAction", "&Save", "Save document", true, "Ctrl+S"},
      {"openAction", "&Open...", "Open existing document", true, "Ctrl+O"},
      {"saveAsAction", "Save &As...", "Save document with a new name", false, ""},
      {"helpAboutAction", "&About...", "Display information about the application", true, ""},
  };
  // The parent deletes the owned actions when the test ends, and the orphans are deleted by their
  // unique_ptr.
  QObject parent;
  // The 15 kinds match the 15 rows; kinds 15 and -1 at the end must yield null.
  for (int kind = 0; kind < 15; ++kind) {
    const Row& row = rows[kind];
    std::unique_ptr<Qt3Action> orphan(createStandardAction(kind, nullptr));
    Qt3Action* owned = createStandardAction(kind, &parent);
    ASSERT_NE(orphan, nullptr) << kind;
    ASSERT_NE(owned, nullptr) << kind;
    // Both variants must agree on everything except the shortcut, which is checked after this
    // loop.
    for (Qt3Action* action : {orphan.get(), owned}) {
      EXPECT_EQ(action->objectName(), QString::fromLatin1(row.objectName)) << kind;
      EXPECT_EQ(action->menuText(), QString::fromLatin1(row.menuText)) << kind;
      EXPECT_EQ(action->statusTip(), QString::fromLatin1(row.statusTip)) << kind;
      // The image flag is compared with whether the icon set is non-null, so the select-all and
      // save-as rows expect no icon.
      EXPECT_EQ(!action->iconSet().isNull(), row.image) << kind;
      EXPECT_FALSE(action->isToggleAction()) << kind;
    }
    EXPECT_TRUE(orphan->accel().isEmpty()) << kind;
    // PortableText keeps the comparison free of platform key names, and an empty row text matches
    // an empty sequence.
    EXPECT_EQ(owned->accel().toString(QKeySequence::PortableText), QString::fromLatin1(row.shortcut)) << kind;
  }
  // Both bounds just outside the valid range give null rather than an action.
  EXPECT_EQ(createStandardAction(15, &parent), nullptr);
  EXPECT_EQ(createStandardAction(-1, &parent), nullptr);
}

// activated fires once per trigger, enabled fires on every setEnabled call even when the value
// does not change, and visible fires only when the value changes.
TEST(Qt3ActionTest, ActivatedFollowsTriggerEnabledAlwaysVisibleOnlyOnChange) {
  Qt3Action action(nullptr, "plain");
  // The class name includes the namespace, which string-based lookups through the meta-object
  // depend on.
  EXPECT_STREQ(action.metaObject()->className(), "zor::ui::qt::Qt3Action");
  QSignalSpy activated(&action, &Qt3Action::activated);
  QSignalSpy enabled(&action, &Qt3Action::enabled);
  QSignalSpy visible(&action, &Qt3Action::visible);
  action.trigger();
  EXPECT_EQ(activated.count(), 1);

  action.setEnabled(true);
  action.setEnabled(true);
  // Two calls with the same value still give two emissions.
  EXPECT_EQ(enabled.count(), 2);
  // Through the meta-object too, as the edit connector reaches it.
  QMetaObject::invokeMethod(&action, "setEnabled", Q_ARG(bool, false));
  ASSERT_EQ(enabled.count(), 3);
  // The third emission carries the new value, false, as its first argument.
  EXPECT_FALSE(enabled.at(2).at(0).toBool());
  EXPECT_FALSE(action.isEnabled());

  action.setVisible(true);
  // The action starts visible, so setting it visible is no change and emits nothing.
  EXPECT_EQ(visible.count(), 0);
  action.setVisible(false);
  action.setVisible(false);
  // The repeated false is no change, so only the first call emits.
  ASSERT_EQ(visible.count(), 1);
  EXPECT_FALSE(action.isVisible());

  action.setText(u"Wide");
  action.setStatusTip(u"Tip");
  EXPECT_EQ(action.menuText(), QStringLiteral("Wide"));
  EXPECT_EQ(action.statusTip(), QStringLiteral("Tip"));
}

// A toggle action switches off auto-raise on the button it is added to, whether that is a
// standalone QToolButton or the button a QToolBar creates for it. A plain action leaves auto-raise
// on.
TEST(Qt3ActionTest, AddedToAToolButtonAToggleActionIsNotAutoRaised) {
  QWidget window;
  QToolButton plainButton(&window);
  QToolButton toggleButton(&window);
  plainButton.setAutoRaise(true);
  toggleButton.setAutoRaise(true);
  // The last constructor argument is the toggle flag: false here and true on the next line.
  Qt3Action plain(QStringLiteral("tip"), QStringLiteral("Plain"), QKeySequence(), &window, "plain", false);
  Qt3Action toggle(QStringLiteral("tip"), QStringLiteral("Toggle"), QKeySequence(), &window, "toggle", true);
  EXPECT_TRUE(plain.addTo(&plainButton));
  EXPECT_TRUE(toggle.addTo(&toggleButton));
  EXPECT_TRUE(plainButton.autoRaise());
  EXPECT_FALSE(toggleButton.autoRaise());
  // Adding the action to a tool button makes it that button's default action.
  EXPECT_EQ(toggleButton.defaultAction(), &toggle);

  QToolBar bar(&window);
  EXPECT_TRUE(toggle.addTo(&bar));
  // widgetForAction returns the button the toolbar created for the action.
  auto* barButton = qobject_cast<QToolButton*>(bar.widgetForAction(&toggle));
  ASSERT_NE(barButton, nullptr);
  EXPECT_FALSE(barButton->autoRaise());
  // A null target is refused with false.
  EXPECT_FALSE(toggle.addTo(nullptr));
  EXPECT_TRUE(toggle.removeFrom(&bar));
  // The second removal returns false because the action is no longer on the bar.
  EXPECT_FALSE(toggle.removeFrom(&bar));
}

// The ampersand mnemonic is kept verbatim in text().
TEST(ActionTest, TakesWideTexts) {
  Action action(QIcon(), u"&Open", nullptr);
  EXPECT_EQ(action.text(), QStringLiteral("&Open"));
  action.setText(u"Other");
  action.setStatusTip(u"Status");
  EXPECT_EQ(action.text(), QStringLiteral("Other"));
  EXPECT_EQ(action.statusTip(), QStringLiteral("Status"));
  EXPECT_STREQ(action.metaObject()->className(), "zor::ui::qt::Action");
}

// An explicit id is kept unless it is already taken, automatic ids are below -1, and an index
// argument places the entry. exec returns the chosen entry's id, or -1 when the menu closes
// without a choice.
TEST(Qt3PopupMenuTest, EntriesCarryIdsAndExecAnswersTheChosenOne) {
  Qt3PopupMenu menu(nullptr, "menu");
  EXPECT_TRUE(menu.separatorsCollapsible());
  EXPECT_EQ(menu.insertItem(QStringLiteral("Seven"), 7), 7);
  const int automatic = menu.insertItem(QStringLiteral("Auto"));
  // Automatic ids stay below -1, so they never clash with -1, which idAt and exec use to mean no
  // entry.
  EXPECT_LT(automatic, -1);
  // Index 0 puts this entry first, which pushes Seven to index 1, as checked below.
  const int first = menu.insertItem(QStringLiteral("First"), 3, 0);
  EXPECT_EQ(first, 3);
  // An id that is taken is not given twice.
  const int again = menu.insertItem(QStringLiteral("Again"), 7);
  EXPECT_NE(again, 7);
  EXPECT_EQ(menu.idAt(0), 3);
  EXPECT_EQ(menu.idAt(1), 7);
  // Auto keeps index 2 behind First and Seven.
  EXPECT_EQ(menu.indexOf(automatic), 2);
  EXPECT_EQ(menu.text(7), QStringLiteral("Seven"));
  // An index past the end gives -1.
  EXPECT_EQ(menu.idAt(99), -1);

  // An action put in from outside gets an id of its own.
  Qt3Action outside(QStringLiteral("tip"), QStringLiteral("Outside"), QKeySequence(), &menu);
  outside.addTo(&menu);
  const int outsideId = menu.itemId(&outside);
  // An action added from outside gets an automatic id, like an entry inserted without one.
  EXPECT_LT(outsideId, -1);

  menu.setItemEnabled(7, false);
  EXPECT_FALSE(menu.isItemEnabled(7));
  menu.removeItem(automatic);
  // After removeItem, the id no longer finds an entry.
  EXPECT_EQ(menu.findItem(automatic), nullptr);

  QSignalSpy activated(&menu, &qt3::PopupMenu::activated);
  // When the menu is shown, the callback picks the outside action's entry, so exec returns that
  // entry's id and activated fires with the same id.
  test::whenPopup([&](QMenu& shown) { test::chooseEntry(shown, &outside); });
  EXPECT_EQ(menu.exec(QPoint(10, 10), -1), outsideId);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), outsideId);

  test::whenPopup([](QMenu& shown) { shown.close(); });
  // Closing the shown menu without choosing makes exec return -1.
  EXPECT_EQ(menu.exec(QPoint(10, 10), 0), -1);
}

// Choosing an entry in an open submenu makes the outer exec return that entry's id, here 42.
TEST(Qt3PopupMenuTest, AnEntryOfASubmenuAnswersItsId) {
  Qt3PopupMenu menu;
  // The submenu is a child of the menu, so it is deleted along with it.
  auto* submenu = new Qt3PopupMenu(&menu);
  const int inner = submenu->insertItem(QStringLiteral("Inner"), 42);
  menu.insertItem(QStringLiteral("Sub"), submenu);
  test::whenPopup([&](QMenu& shown) {
    // This activates the submenu's entry in the shown menu. The nested whenPopup is registered
    // before the submenu pops up, so it answers the submenu's own display.
    shown.setActiveAction(submenu->menuAction());
    test::whenPopup([&](QMenu& open) { test::chooseEntry(open, submenu->findItem(inner)); });
    submenu->popup(QPoint(100, 10));
  });
  EXPECT_EQ(menu.exec(QPoint(10, 10), -1), 42);
}

// AutoQPointer deletes the object it holds when reset to a different object or when destroyed. It
// becomes empty when the object is deleted elsewhere, raises a FatalException when dereferenced
// while empty, and gives up ownership through release.
TEST(AutoQPointerTest, OwnsGuardsAndRefusesUseWhileEmpty) {
  QPointer<QObject> first(new QObject);
  {
    AutoQPointer<QObject> pointer(first.data());
    // Resetting to the object already held must not delete it.
    pointer.reset(first.data());
    EXPECT_FALSE(first.isNull());
    pointer.reset(new QObject);
    // Resetting to a new object deletes the previous one, which the QPointer observes as null.
    EXPECT_TRUE(first.isNull());
  }
  AutoQPointer<QObject> pointer(new QObject);
  delete pointer.getPointer();  // deleted elsewhere: the pointer is empty, not dangling
  EXPECT_FALSE(pointer.isValid());
  // The arrow operator on an empty pointer raises instead of dereferencing null.
  const std::optional<FatalException> raised = zor::test::raised<FatalException>([&] { pointer->objectName(); });
  ASSERT_TRUE(raised.has_value());
  const FatalException& fatal = *raised;
  // The exception points at the reason record, and the texts below are checked as they are
  // reported.
  EXPECT_EQ(fatal.getReason(), &MSG_AutoQPointerInvalid);
  EXPECT_EQ(translate(fatal.getReasonText()), u"The body of the AutoQPointer is not valid.");
  EXPECT_EQ(fatal.getNumberText(), u"\uE0000010.0020");
  EXPECT_EQ(fatal.getFunctionText(false), u"FNC_throwFatalExceptionForInvalidAutoQPointer");
  EXPECT_EQ(fatal.getClassText(false), u"CLS_AutoQPointerBase");
  EXPECT_EQ(fatal.getLineText(), u"21");

  QObject* kept = new QObject;
  AutoQPointer<QObject> releasing(kept);
  // release returns the object and leaves the pointer empty, so the test has to delete the object
  // itself.
  EXPECT_EQ(releasing.release(), kept);
  EXPECT_FALSE(releasing.isValid());
  delete kept;
}

}  // namespace
}  // namespace zor::ui::qt
