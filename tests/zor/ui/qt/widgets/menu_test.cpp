/*
 * Tests the context-menu code. Qt3ContextMenuOwner fills a popup by calling the extendContextMenu
 * slot of the clicked widget and of each ancestor in turn. ContextMenu is filled through
 * populateContextMenu by a Frame and its ancestors. The file also covers EditContextMenu for edit
 * widgets and Menu's update of submenu entries before a menu shows. Popups are handled through
 * test::whenPopup callbacks, which inspect the menu and then choose an entry or close it.
 * PopupWatch closes any stray popup so a menu that should stay hidden cannot block the test. With
 * the dump permission granted, a developer submenu names every widget of the chain.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

#include "zor/base/permission/permissiondefinitions.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/util/editconnector.h"
#include "zor/ui/qt/widgets/frame.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/widgets/menu.h"
#include "zor/ui/qt/widgets/popupmenu.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {

// Test widgets that take part in context menus; the slot is written once with and once without
// the namespace of its parameter.
class ExtendingWidget : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // entry is the text the slot adds, and fail makes the slot throw instead. calls is raised before
  // the throw, so a failing call still counts.
  QString entry;
  bool fail = false;
  int calls = 0;

 public slots:
  void extendContextMenu(zor::ui::qt::Qt3ContextMenuOwner& owner) {
    ++calls;
    if (fail) throw std::runtime_error("refused");
    owner.popupMenu().insertItem(entry);
  }
};

class ShortlyExtendingWidget : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 public slots:
  void extendContextMenu(Qt3ContextMenuOwner& owner) { owner.popupMenu().insertItem(QStringLiteral("short")); }
};

class PopulatingFrame : public Frame {
  Q_OBJECT
 public:
  using Frame::Frame;
  QString entry;

 public slots:
  // Adds its entry only when one is set, so a frame with an empty entry contributes nothing to the
  // menu.
  void populateContextMenu(zor::ui::qt::ContextMenu& menu) override {
    if (!entry.isEmpty()) menu.addAction(entry);
  }
};

class FillingFrame : public Qt3Frame {
  Q_OBJECT
 public:
  using Qt3Frame::Qt3Frame;
  void fillContextMenu(Qt3ContextMenuOwner& owner) override { owner.popupMenu().insertItem(QStringLiteral("own"), 5); }
};

namespace {

// The texts of a menu's entries, separators as "|".
std::vector<QString> entryTexts(const QMenu& menu) {
  std::vector<QString> texts;
  for (QAction* action : menu.actions()) texts.push_back(action->isSeparator() ? QStringLiteral("|") : action->text());
  return texts;
}

// Watches for a popup over the next run of the event loop: one that shows is closed again and
// noted, so that a menu that should not show does not hang the test.
class PopupWatch {
 public:
  PopupWatch() {
    // The lambda captures a copy of the shared flag rather than the watch itself, so the timer may
    // fire after the watch is gone. A zero timeout fires on the next pass of any event loop,
    // including the nested one a modal exec runs while its popup is open.
    QTimer::singleShot(0, [shown = shown_] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        *shown = true;
        popup->close();
      }
    });
  }
  // Runs the pending check when nothing has run the event loop.
  bool popupShown() {
    QApplication::processEvents();
    return *shown_;
  }

 private:
  std::shared_ptr<bool> shown_ = std::make_shared<bool>(false);
};

// Collects Qt's warnings while it lives.
class WarningLog {
 public:
  // Installs the static handler and keeps the previous one to restore on destruction. The entries
  // are static because a Qt message handler is a plain function with no object.
  WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::handle); }
  ~WarningLog() { qInstallMessageHandler(previous_); }
  static std::vector<QString>& entries() {
    static std::vector<QString> entries;
    return entries;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { entries().push_back(message); }
  QtMessageHandler previous_;
};

TEST(Qt3ContextMenuOwnerTest, AncestorsWithTheSlotAddEntriesOthersArePassedOverQuietly) {
  ExtendingWidget top;
  top.entry = QStringLiteral("top");
  QWidget plain(&top);
  ShortlyExtendingWidget middle(&plain);
  ExtendingWidget clicked(&middle);
  clicked.entry = QStringLiteral("clicked");
  // The log is shared by every test, so it is emptied before the collection under test.
  WarningLog::entries().clear();
  Qt3ContextMenuOwner owner;
  {
    WarningLog log;
    // Collection starts at the clicked widget and goes upward. clicked adds first, then middle,
    // whose slot is written without the namespace, then top. The plain QWidget has no slot and is
    // passed over, and a warning about it would land in the log.
    owner.collectContextMenu(&clicked);
  }
  EXPECT_TRUE(WarningLog::entries().empty()) << WarningLog::entries().front().toStdString();
  EXPECT_EQ(entryTexts(owner.popupMenu()), (std::vector<QString>{"clicked", "short", "top"}));
  EXPECT_EQ(owner.objectName(), QStringLiteral("Qt3ContextMenuOwner"));
  // Collecting fills the popup but shows nothing.
  EXPECT_FALSE(owner.isVisible());
  // Without the permission there is no dump entry.
  EXPECT_TRUE(owner.dumpWidgets().isEmpty());

  // Each slot ran once and the connection is gone again.
  emit owner.invokeExtendContextMenu(owner);
  EXPECT_EQ(clicked.calls, 1);
  EXPECT_EQ(top.calls, 1);
}

TEST(Qt3ContextMenuOwnerTest, AnEmptyMenuIsNotShown) {
  QWidget top;
  QWidget child(&top);
  Qt3ContextMenuOwner owner;
  owner.collectContextMenu(&child);
  EXPECT_EQ(owner.popupMenu().count(), 0);
  PopupWatch watch;
  // With no entries, exec returns -1 at once rather than showing an empty popup.
  EXPECT_EQ(owner.exec(QPoint(5, 5), -1), -1);
  EXPECT_FALSE(watch.popupShown());
}

TEST(Qt3ContextMenuOwnerTest, ASlotThatThrowsIsDisconnectedAndTheExceptionGoesOn) {
  ExtendingWidget widget;
  widget.fail = true;
  Qt3ContextMenuOwner owner;
  // The slot's exception passes out of collectContextMenu. Emitting the signal afterwards leaves
  // calls at 1, so the slot was disconnected on the way out.
  EXPECT_THROW(owner.collectContextMenu(&widget), std::runtime_error);
  emit owner.invokeExtendContextMenu(owner);
  EXPECT_EQ(widget.calls, 1);
}

TEST(Qt3ContextMenuOwnerTest, WithThePermissionEveryWidgetOfTheChainHasADumpEntry) {
  test::GrantedPermission granted(*zor::base::DumpToDotView);
  Qt3Frame top(nullptr, "page");
  QWidget child(&top);
  Qt3ContextMenuOwner owner;
  owner.collectContextMenu(&child);
  // No widget here has the slot, so the popup holds the dump entry alone. Its submenu names each
  // widget from the clicked one up: the class name, followed by the object name in quotes when
  // there is one.
  ASSERT_EQ(owner.popupMenu().count(), 1);
  QAction* entry = owner.popupMenu().actions().front();
  EXPECT_EQ(entry->text(), QStringLiteral("(dev) Dump to Dot (Qt3)"));
  ASSERT_NE(entry->menu(), nullptr);
  EXPECT_EQ(entryTexts(*entry->menu()),
            (std::vector<QString>{"QWidget", "zor::ui::qt::Qt3Frame, \"page\""}));
  ASSERT_EQ(owner.dumpWidgets().size(), 2);
  EXPECT_EQ(owner.dumpWidgets().at(0), &child);
  EXPECT_EQ(owner.dumpWidgets().at(1), &top);
}

TEST(Qt3FrameTest, ShowContextMenuShowsTheFramesOwnEntries) {
  FillingFrame frame;
  // The callback checks that the frame's own entry is the only one and chooses it, and no popup
  // remains afterwards.
  test::whenPopup([](QMenu& menu) {
    EXPECT_EQ(entryTexts(menu), std::vector<QString>{"own"});
    test::chooseEntry(menu, menu.actions().front());
  });
  frame.showContextMenu(QPoint(20, 20));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(EditContextMenuTest, HoldsTheEditActionsInOrderAndPasteSpecialOnlyWhenAsked) {
  QWidget window;
  LineEdit edit(&window);
  // The second argument asks for the paste-special submenu. Without it, no child of that name
  // exists.
  EditContextMenu plain(&edit, false);
  EXPECT_EQ(plain.objectName(), QStringLiteral("editContextMenu"));
  EXPECT_FALSE(plain.pasteSpecial());
  EXPECT_EQ(entryTexts(plain), (std::vector<QString>{"&Undo", "&Redo", "|", "Cu&t", "&Copy", "&Paste", "&Delete",
                                                     "|", "Select &All"}));
  EXPECT_EQ(plain.findChild<QMenu*>(QStringLiteral("pasteSpecial")), nullptr);
  // The menu's edit connector is bound to the edit the menu was built for.
  EXPECT_EQ(plain.connector().widget(), &edit);

  EditContextMenu special(&edit, true);
  EXPECT_EQ(entryTexts(special), (std::vector<QString>{"&Undo", "&Redo", "|", "Cu&t", "&Copy", "&Paste",
                                                       "Paste &Special", "&Delete", "|", "Select &All"}));
  auto* submenu = special.findChild<QMenu*>(QStringLiteral("pasteSpecial"));
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(entryTexts(*submenu), (std::vector<QString>{"Paste Reference", "Paste Value"}));
}

TEST(LineEditTest, ItsContextMenuIsTheEditMenuAndItsEntriesAct) {
  QWidget window;
  LineEdit edit(&window);
  edit.setText(QStringLiteral("words"));
  edit.resize(200, 30);
  // A keyboard request opens the menu at the middle of the edit, moved by the event's x.
  const QPoint expected = edit.mapToGlobal(QPoint(3 + 100, 15));
  test::whenPopup([expected](QMenu& menu) {
    EXPECT_EQ(menu.objectName(), QStringLiteral("editContextMenu"));
    EXPECT_EQ(menu.pos(), expected);
    QAction* selectAll = menu.actions().back();
    EXPECT_TRUE(selectAll->isEnabled());
    EXPECT_FALSE(menu.actions().front()->isEnabled());  // nothing to undo
    test::chooseEntry(menu, selectAll);
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(3, 4), edit.mapToGlobal(QPoint(3, 4)));
  // The event starts out ignored, so a later isAccepted shows that the edit took it.
  event.ignore();
  QApplication::sendEvent(&edit, &event);
  EXPECT_TRUE(event.isAccepted());
  // Choosing Select All, the last entry, selects the whole text.
  EXPECT_EQ(edit.selectedText(), QStringLiteral("words"));
}

TEST(MenuTest, SubmenuEntriesFollowTheirContents) {
  Menu menu;
  Menu* hidden = new Menu(u"hidden", &menu);
  hidden->addAction(QStringLiteral("a"))->setVisible(false);
  hidden->addSeparator();
  Menu* disabled = new Menu(u"disabled", &menu);
  disabled->addAction(QStringLiteral("b"))->setEnabled(false);
  Menu* outer = new Menu(u"outer", &menu);
  Menu* inner = new Menu(u"inner", outer);
  inner->addAction(QStringLiteral("c"));
  outer->addMenu(inner);
  menu.addMenu(hidden);
  menu.addMenu(disabled);
  menu.addMenu(outer);
  // hidden holds only an invisible action and a separator, and its entry ends up hidden below. A
  // separator alone does not count as content.
  EXPECT_TRUE(menu.separatorsCollapsible());

  // updateEntries shows a submenu's entry when the submenu has a visible entry and enables it when
  // it has an enabled one, looking into nested menus as well. So disabled stays visible but
  // disabled, and outer is enabled through inner's "c".
  const Menu::Contents contents = Menu::updateEntries(menu);
  EXPECT_TRUE(contents.visible);
  EXPECT_TRUE(contents.enabled);
  EXPECT_FALSE(hidden->menuAction()->isVisible());
  EXPECT_TRUE(disabled->menuAction()->isVisible());
  EXPECT_FALSE(disabled->menuAction()->isEnabled());
  EXPECT_TRUE(outer->menuAction()->isVisible());
  EXPECT_TRUE(outer->menuAction()->isEnabled());

  // The update runs before the menu shows.
  inner->actions().front()->setVisible(false);
  test::whenPopup([](QMenu& shown) { shown.close(); });
  menu.exec(QPoint(10, 10));
  // With "c" hidden, inner has nothing visible left, and so outer's entry is hidden too.
  EXPECT_FALSE(outer->menuAction()->isVisible());
}

TEST(ContextMenuTest, TheFrameAndItsAncestorsPopulateItAndAnEmptyOneIsNotShown) {
  PopulatingFrame top;
  top.entry = QStringLiteral("from top");
  // frame has no entry of its own, so only its ancestor top contributes.
  PopulatingFrame frame(&top);
  {
    ContextMenu menu(&frame);
    test::whenPopup([](QMenu& shown) {
      EXPECT_EQ(entryTexts(shown), std::vector<QString>{"from top"});
      test::chooseEntry(shown, shown.actions().front());
    });
    // exec returns the chosen action, here the ancestor's entry.
    QAction* chosen = menu.exec(QPoint(10, 10), nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QStringLiteral("from top"));
  }
  top.entry.clear();
  ContextMenu empty(&frame);
  PopupWatch watch;
  // With nothing added, exec returns nullptr without showing, and the menu keeps no actions.
  EXPECT_EQ(empty.exec(QPoint(10, 10), nullptr), nullptr);
  EXPECT_FALSE(watch.popupShown());
  EXPECT_TRUE(empty.actions().isEmpty());
}

TEST(ContextMenuTest, WithThePermissionADumpSubmenuNamesTheChain) {
  test::GrantedPermission granted(*zor::base::DumpToDotView);
  Frame top;
  top.setObjectName(QStringLiteral("outer"));
  Frame frame(&top);
  ContextMenu menu(&frame);
  test::whenPopup([](QMenu& shown) {
    // Plain Frames add nothing, so the dump entry is the only one. Its submenu lists the frame,
    // which has no object name, and then outer.
    ASSERT_EQ(shown.actions().size(), 1);
    QAction* dump = shown.actions().front();
    EXPECT_EQ(dump->text(), QStringLiteral("(dev) Dump to Dot"));
    ASSERT_NE(dump->menu(), nullptr);
    EXPECT_EQ(entryTexts(*dump->menu()),
              (std::vector<QString>{"zor::ui::qt::Frame", "zor::ui::qt::Frame, \"outer\""}));
    shown.close();
  });
  // Closing without a choice makes exec return nullptr. The dump chain is still there after exec.
  EXPECT_EQ(menu.exec(QPoint(10, 10), nullptr), nullptr);
  EXPECT_EQ(menu.dumpWidgets().size(), 2);
}

TEST(FrameTest, HasItsIdentityAndItsContextMenuEventOpensAContextMenu) {
  PopulatingFrame frame;
  EXPECT_EQ(frame.getClassId(), 0xA001Bu);
  EXPECT_EQ(frame.getClassName(), u"Frame");
  EXPECT_FALSE(frame.isKindOf(0xA0004));
  EXPECT_TRUE(frame.isReady());
  frame.setWindowTitle(u"Title");
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Title"));
  frame.entry = QStringLiteral("entry");
  bool shown = false;
  test::whenPopup([&](QMenu& menu) {
    shown = true;
    EXPECT_EQ(entryTexts(menu), std::vector<QString>{"entry"});
    menu.close();
  });
  // A context-menu event sent to the frame builds a ContextMenu, filled through
  // populateContextMenu, and shows it.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(30, 30));
  QApplication::sendEvent(&frame, &event);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace zor::ui::qt

#include "menu_test.moc"
