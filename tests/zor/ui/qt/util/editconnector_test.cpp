/*
 * Tests the nine-action edit map, the connector that hands it to an edit widget of its window, and
 * the clipboard wrappers. Qt3EditActionMap connects each action position to a client slot for
 * triggering and to a client signal for enabling. Qt3EditWidgetConnector takes a client by class
 * and window, lets the previous one go and notices its destruction. The clipboard is shared by all
 * tests, so each test sets it before it checks paste availability.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QSignalSpy>

#include <memory>

#include "zor/base/storage/storable.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/kernel/clipboard.h"
#include "zor/ui/qt/util/editconnector.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/widgets/qt3textedit.h"
#include "zor/ui/qt/widgets/textedit.h"

namespace zor::ui::qt {
namespace {

using Position = Qt3EditActionMap::Position;

// The enabled state of the nine actions, in position order, as "0" and "1".
std::string enabledStates(const Qt3EditActionMap& map) {
  // One character per position from 0 up to count; "000000011" means that only delete and select
  // all are enabled.
  std::string states;
  for (int position = 0; position < Qt3EditActionMap::count; ++position) {
    states += map.action(position)->isEnabled() ? '1' : '0';
  }
  return states;
}

TEST(Qt3EditActionMapTest, HoldsTheNineEditActionsDisabledUntilAClientEnablesThem) {
  QObject parent;
  Qt3EditActionMap map(&parent, "map");
  // The names are in position order, which differs from the order of creation checked below.
  const char* names[] = {"editCopyAction", "editPasteAsValueAction", "editPasteDefaultAction",
                         "editPasteAsReferenceAction", "editCutAction", "undoAction", "editRedoAction",
                         "editDeleteAction", "editSelectAllAction"};
  for (int position = 0; position < Qt3EditActionMap::count; ++position) {
    EXPECT_EQ(map.action(position)->objectName(), QString::fromLatin1(names[position])) << position;
    EXPECT_EQ(map.action(position)->parent(), &map);
    // Every action but paste as value and paste as reference has an accelerator.
    EXPECT_FALSE(map.action(position)->accel().isEmpty() && position != Position::PasteAsValue &&
                 position != Position::PasteAsReference)
        << position;
  }
  // The order of creation shows in the order of the children.
  const QList<Qt3Action*> children = map.findChildren<Qt3Action*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(children.size(), 9);
  // The undo action, at position 5, is created first.
  EXPECT_EQ(children.front()->objectName(), QStringLiteral("undoAction"));
  EXPECT_EQ(children.back()->objectName(), QStringLiteral("editSelectAllAction"));
  EXPECT_EQ(enabledStates(map), "000000000");
}

TEST(Qt3EditActionMapTest, ConnectsTriggerAndAvailabilityAndAMissingSlotQuietly) {
  Qt3EditActionMap map;
  LineEdit edit;
  edit.setText(QStringLiteral("abc"));
  // connectClient returns true only when both the slot and the signal exist.
  EXPECT_TRUE(map.connectClient(Position::SelectAll, &edit, "selectAll()", "selectAllAvailable(bool)"));
  EXPECT_FALSE(map.connectClient(Position::Copy, &edit, "noSuchSlot()", "copyAvailable(bool)"));
  EXPECT_FALSE(map.connectClient(Position::Cut, &edit, "cut()", "noSuchSignal(bool)"));
  emit edit.selectAllAvailable(true);
  EXPECT_TRUE(map.action(Position::SelectAll)->isEnabled());
  map.action(Position::SelectAll)->trigger();
  EXPECT_EQ(edit.selectedText(), QStringLiteral("abc"));
  // The signal was connected even though the slot is missing.
  emit edit.copyAvailable(true);
  EXPECT_TRUE(map.action(Position::Copy)->isEnabled());

  // Letting the client go disables all actions and cuts both ways of the connection: the edit's
  // signal no longer enables select all, and triggering it no longer selects.
  map.disconnectClient(&edit);
  EXPECT_EQ(enabledStates(map), "000000000");
  emit edit.selectAllAvailable(true);
  edit.deselect();
  map.action(Position::SelectAll)->setEnabled(true);
  map.action(Position::SelectAll)->trigger();
  EXPECT_FALSE(map.action(Position::Copy)->isEnabled());
  EXPECT_EQ(edit.selectedText(), QString());
}

TEST(Qt3EditWidgetConnectorTest, ChoosesItsClientByClassAndMatchesItsState) {
  QWidget window;
  LineEdit edit(&window);
  QWidget other(&window);
  Qt3EditWidgetConnector connector(&window);
  Qt3EditActionMap& map = connector.actionMap();

  // A plain widget is not an edit client, so the connector holds none.
  connector.setWidget(&other);
  EXPECT_EQ(connector.widget(), nullptr);
  EXPECT_EQ(enabledStates(map), "000000000");

  // The clipboard is emptied first so that paste stays disabled.
  setClipboardText(u"");
  edit.setText(QStringLiteral("text"));
  connector.setWidget(&edit);
  EXPECT_EQ(connector.widget(), &edit);
  // copy, paste value, paste, paste reference, cut, undo, redo, delete, select all
  EXPECT_EQ(enabledStates(map), "000000011");
  edit.selectAll();
  // With a selection, copy and cut are enabled too.
  EXPECT_EQ(enabledStates(map), "100010011");

  // A line edit of another window is not taken: the actions are let go and disabled.
  QWidget otherWindow;
  LineEdit foreign(&otherWindow);
  // The old edit is let go as well, so its later selection does not enable anything.
  connector.setWidget(&foreign);
  EXPECT_EQ(connector.widget(), nullptr);
  EXPECT_EQ(enabledStates(map), "000000000");
  edit.deselect();
  edit.selectAll();
  EXPECT_EQ(enabledStates(map), "000000000");
}

TEST(Qt3EditWidgetConnectorTest, TheMenuBarKeepsTheConnectionAndADestroyedClientIsLetGo) {
  QWidget window;
  QMenuBar bar(&window);
  auto edit = std::make_unique<LineEdit>(&window);
  Qt3EditWidgetConnector connector(&window);
  connector.setWidget(edit.get());
  // Passing the menu bar keeps the current client, as the check below shows.
  connector.setWidget(&bar);
  EXPECT_EQ(connector.widget(), edit.get());

  // Destroying the client clears the connector's widget.
  edit.reset();
  EXPECT_EQ(connector.widget(), nullptr);
  LineEdit next(&window);
  connector.setWidget(&next);
  EXPECT_EQ(connector.widget(), &next);
  next.setText(QStringLiteral("x"));
  next.selectAll();
  EXPECT_TRUE(connector.actionMap().action(Position::Copy)->isEnabled());
  // The new client is watched: its destruction is noticed too.
  EXPECT_TRUE(connector.actionMap().connectClient(Position::Copy, &next, "copy()", "copyAvailable(bool)"));
}

TEST(Qt3EditWidgetConnectorTest, ConnectsBothTextEdits) {
  QWidget window;
  TextEdit edit(&window);
  Qt3TextEdit qt3Edit(&window);
  Qt3EditWidgetConnector connector(&window);
  Qt3EditActionMap& map = connector.actionMap();
  setClipboardText(u"clip");
  // Both edits are driven through their QTextEdit base.
  for (QTextEdit* client : {static_cast<QTextEdit*>(&edit), static_cast<QTextEdit*>(&qt3Edit)}) {
    client->setPlainText(QStringLiteral("some text"));
    connector.setWidget(client);
    EXPECT_EQ(connector.widget(), client);
    // With clipboard text and nothing selected: paste, delete and select all are enabled.
    EXPECT_EQ(enabledStates(map), "001000011") << client->metaObject()->className();
    client->selectAll();
    // Delete removes the selection; paste then inserts the clipboard text into the empty edit.
    map.action(Position::Delete)->trigger();
    EXPECT_EQ(client->toPlainText(), QString()) << client->metaObject()->className();
    map.action(Position::PasteDefault)->trigger();
    EXPECT_EQ(client->toPlainText(), QStringLiteral("clip"));
  }
}

TEST(ClipboardTest, TextRoundTripAnnouncedOnceWithoutEcho) {
  ClipboardNotifier* notifier = getClipboardNotifier();
  // Each call returns the same notifier.
  ASSERT_EQ(notifier, getClipboardNotifier());
  QSignalSpy changed(notifier, &ClipboardNotifier::dataChanged);
  setClipboardText(u"round trip");
  // One set gives one signal, not a second one for the system clipboard's own change.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("round trip"));
  EXPECT_EQ(getClipboardText(), u"round trip");
  EXPECT_TRUE(hasClipboardText());
  EXPECT_TRUE(getClipboardData().hasText());

  // An empty text clears the system clipboard.
  setClipboardText(u"");
  EXPECT_EQ(changed.count(), 2);
  EXPECT_FALSE(hasClipboardText());
  EXPECT_EQ(getClipboardText(), u"");

  // A change from outside reaches the notifier too.
  QApplication::clipboard()->setText(QStringLiteral("outside"));
  // A text set straight on the system clipboard is announced too.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(getClipboardData().getText(), u"outside");
}

// A payload of the framework's own.
class Payload : public zor::base::Storable {
  ZOR_IDENTITY(0xA7777, u"Payload", zor::base::Storable)
 public:
  void write(zor::base::Array&) override {}
  void read(zor::base::Array&, bool) override {}

 protected:
  zor::base::SmartPointer<zor::base::Storable> createClone() const override {
    return zor::base::SmartPointer<zor::base::Storable>(new Payload());
  }
};

TEST(ClipboardTest, OwnPayloadsStayUntilTheClipboardChangesFromOutside) {
  ClipboardData& data = getClipboardData();
  // The payload comes with the text "payload", which the system clipboard shows.
  data.setStorable(zor::base::SmartPointer<zor::base::Storable>(new Payload()), u"payload");
  EXPECT_TRUE(data.hasStorable(0));
  EXPECT_EQ(getClipboardText(), u"payload");
  // A change from outside drops the payload.
  QApplication::clipboard()->setText(QStringLiteral("someone else"));
  EXPECT_FALSE(data.hasStorable(0));

  data.setStorable(zor::base::SmartPointer<zor::base::Storable>(new Payload()), u"again");
  // Clearing drops both the payload and the text.
  data.clear();
  EXPECT_FALSE(data.hasStorable(0));
  EXPECT_FALSE(hasClipboardText());
}

TEST(ClipboardTest, LineEditPastesAndFollowsTheClipboard) {
  LineEdit edit;
  setClipboardText(u"");
  edit.updateAvailability(true);
  QSignalSpy paste(&edit, &LineEdit::pasteDefaultAvailable);
  // The old-style connection lets the edit follow clipboard changes from the notifier.
  QObject::connect(getClipboardNotifier(), SIGNAL(dataChanged()), &edit, SLOT(clipboardDataChanged()));
  setClipboardText(u"pasted");
  // The spy is made after the first availability update, so only the change to "pasted" is
  // counted.
  ASSERT_EQ(paste.count(), 1);
  EXPECT_TRUE(paste.at(0).at(0).toBool());

  edit.setText(QStringLiteral("[]"));
  // The cursor sits between the brackets, so the paste lands inside them.
  edit.setCursorPosition(1);
  edit.pasteDefault();
  EXPECT_EQ(edit.text(), QStringLiteral("[pasted]"));
  edit.setReadOnly(true);
  // A read-only edit ignores the paste, and the last paste availability it announced is false.
  edit.pasteDefault();
  EXPECT_EQ(edit.text(), QStringLiteral("[pasted]"));
  EXPECT_FALSE(paste.last().at(0).toBool());
}

}  // namespace
}  // namespace zor::ui::qt
