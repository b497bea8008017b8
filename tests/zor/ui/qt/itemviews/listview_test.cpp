/*
 * Tests Qt3ListView, a tree view whose items are reached both through the qt3 item interface and
 * as QTreeWidgetItem. EditingListView answers every per-item edit-state query from a fixed states
 * array and records its copy, del and create slots instead of editing. This lets tests drive
 * announcements, actions and context menus. The fixture adds two 150-pixel columns and shows the
 * view only when a test needs painting or mouse input. Tests cover insertion order and sorting,
 * item kinds, the anchor item with vetoes and deletions, edit actions, elision and tool tips,
 * border painting, column widths and their storage, the column map, read-only mode, renaming and
 * the edit connector. EditingListView declares Q_OBJECT in this file, so the moc output is
 * included at its end.
 */
#include "zor/ui/qt/itemviews/qt3listview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/util/editconnector.h"
#include "zor/ui/qt/widgets/popupmenu.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {

// A view whose edit actions are offered by fixed states, counting the calls of their slots.
class EditingListView : public Qt3ListView {
  Q_OBJECT
 public:
  using Qt3ListView::Qt3ListView;
  // The array is indexed by the view's edit-action constants. Going by the tests below, 0 offers
  // an action enabled, 1 offers it disabled and 2 leaves it out, so the default offers nothing.
  std::array<int, editActionCount> states{2, 2, 2, 2, 2, 2, 2};
  std::vector<std::string> calls;

  // Each query ignores the item it is asked about and returns the fixed state for its action.
  int getCutState(qt3::ListViewItem*) override { return states[Cut]; }
  int getCopyState(qt3::ListViewItem*) override { return states[Copy]; }
  int getPasteDefaultState(qt3::ListViewItem*) override { return states[PasteDefault]; }
  int getPasteAsValueState(qt3::ListViewItem*) override { return states[PasteAsValue]; }
  int getPasteAsReferenceState(qt3::ListViewItem*) override { return states[PasteAsReference]; }
  int getCreateState(qt3::ListViewItem*) override { return states[Create]; }
  int getDeleteState(qt3::ListViewItem*) override { return states[Delete]; }

 public slots:
  // These overrides replace the view's slots, so a triggered action only appends its name to
  // calls.
  void copy() override { calls.push_back("copy"); }
  void del() override { calls.push_back("del"); }
  void create() override { calls.push_back("create"); }
};

namespace {

using zor::base::Array;
using zor::base::SmartPointer;

// An item that sorts its first column by number.
class NumberItem : public Qt3ListViewItem {
 public:
  // Passing nullptr as the item to follow puts the new item at the top of the view.
  NumberItem(qt3::ListView* view, const WString& text) : Qt3ListViewItem(view, nullptr, text) {}
  int compare(qt3::ListViewItem* other, int column, bool ascending) const override {
    if (column != 0) return Qt3ListViewItem::compare(other, column, ascending);
    // Compares column 0 as numbers, so "9" sorts before "10" and "100", which a text comparison
    // would not do. Other columns use the base comparison.
    return text(0).toInt() - other->text(0).toInt();
  }
};

// Walks firstChild and nextSibling, so the texts come in the view's current order of top-level
// items.
std::vector<QString> topTexts(const qt3::ListView& view, int column = 0) {
  std::vector<QString> texts;
  for (qt3::ListViewItem* item = view.firstChild(); item != nullptr; item = item->nextSibling()) {
    texts.push_back(item->text(column));
  }
  return texts;
}

// A shown view with two columns.
class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.addColumn(u"Name", 150);
    view.addColumn(u"Value", 150);
    view.resize(400, 300);
  }
  void show() {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  // The point is in viewport coordinates, so mouse events built from it go to view.viewport().
  QPoint centreOf(qt3::ListViewItem* item) const { return view.itemRect(item).center(); }

  EditingListView view;
};

// Sorting is turned off so that the insertion order shows. Example: "first" goes to the top,
// "second" with no predecessor goes above it, and "after first" follows "first", giving second,
// first, after first.
TEST_F(ListViewTest, NewTopLevelItemsGoToTheTopUnlessTheyFollowAnItem) {
  view.setSorting(-1);
  auto* first = new Qt3ListViewItem(&view, nullptr, u"first");
  new Qt3ListViewItem(&view, nullptr, u"second");
  new Qt3ListViewItem(&view, first, u"after first");
  EXPECT_EQ(topTexts(view), (std::vector<QString>{"second", "first", "after first"}));

  // Children: the same rule below an item.
  auto* a = new Qt3ListViewItem(first, nullptr, u"a");
  new Qt3ListViewItem(first, a, u"b");
  // An item built with only a parent also goes to the top, so its empty text comes before "a".
  new Qt3ListViewItem(first);
  EXPECT_EQ(first->firstChild()->text(0), QString());
  EXPECT_EQ(first->firstChild()->nextSibling()->text(0), QStringLiteral("a"));
  EXPECT_EQ(first->firstChild()->nextSibling()->nextSibling()->text(0), QStringLiteral("b"));
  EXPECT_EQ(a->parent(), first);
  EXPECT_EQ(a->depth(), 1);
}

// A new view sorts ascending by column 0 without any call. setSorting(0, false) then reverses the
// order.
TEST_F(ListViewTest, AViewSortsByItsFirstColumnUntilToldOtherwise) {
  EXPECT_EQ(view.sortColumn(), 0);
  for (const char16_t* text : {u"10", u"9", u"100"}) new NumberItem(&view, text);
  EXPECT_EQ(topTexts(view), (std::vector<QString>{"9", "10", "100"}));  // the item's own compare

  view.setSorting(0, false);
  EXPECT_EQ(topTexts(view), (std::vector<QString>{"100", "10", "9"}));

  // A click on a header sorts by that column while the view is sorted...
  QTreeWidgetItem* items[] = {view.topLevelItem(0), view.topLevelItem(1), view.topLevelItem(2)};
  items[0]->setText(1, QStringLiteral("b"));
  items[1]->setText(1, QStringLiteral("c"));
  items[2]->setText(1, QStringLiteral("a"));
  show();
  // The click point is 20 pixels inside the second header section and halfway down the header.
  const QPoint header(view.header()->sectionViewportPosition(1) + 20, view.header()->height() / 2);
  QTest::mouseClick(view.header()->viewport(), Qt::LeftButton, Qt::NoModifier, header);
  EXPECT_EQ(view.sortColumn(), 1);
  EXPECT_EQ(topTexts(view, 1), (std::vector<QString>{"a", "b", "c"}));

  // ... and changes nothing while it is not.
  view.setSorting(-1);
  // With sorting off, the new item stays at the top, and the header click that follows leaves the
  // sort column at -1.
  new NumberItem(&view, u"5");
  QTest::mouseClick(view.header()->viewport(), Qt::LeftButton, Qt::NoModifier, header);
  EXPECT_EQ(view.sortColumn(), -1);
  EXPECT_EQ(topTexts(view).front(), QStringLiteral("5"));
}

TEST_F(ListViewTest, TheViewHasItsIdentityAndItsKindQuery) {
  EXPECT_EQ(view.getClassId(), 0xA0009u);
  EXPECT_EQ(view.getClassName(), u"Qt3ListView");
  // getViewKind is called through a Qt3ListView reference.
  EXPECT_EQ(static_cast<Qt3ListView&>(view).getViewKind(), 4);
}

TEST_F(ListViewTest, FrameworkItemsKnowTheirKind) {
  auto* item = new Qt3ListViewItem(&view);
  auto* check = new Qt3CheckListItem(&view, qt3::CheckListItem::CheckBox);
  auto* plain = new qt3::ListViewItem(&view);
  EXPECT_EQ(item->rtti(), 1002);
  EXPECT_EQ(check->rtti(), 1001);
  EXPECT_TRUE(listViewItemIsA(item, classid::Qt3ListViewItem));
  EXPECT_FALSE(listViewItemIsA(item, classid::Qt3CheckListItem));
  EXPECT_TRUE(listViewItemIsA(check, classid::Qt3CheckListItem));
  EXPECT_FALSE(listViewItemIsA(plain, classid::Qt3ListViewItem));
  EXPECT_FALSE(listViewItemIsA(nullptr, classid::Qt3ListViewItem));

  item->setText(1, u"text");
  // A negative column is ignored by setText, and getText returns an empty string for it.
  item->setText(-1, u"ignored");
  EXPECT_EQ(item->getText(1), u"text");
  EXPECT_EQ(item->getText(-1), u"");
}

// setAnchorItem also makes the item current and selected. anchorChanged carries the new and the
// old anchor, and currentChanged fires once, after the change.
TEST_F(ListViewTest, TheAnchorMovesOnlyWhenNoReceiverVetoesIt) {
  auto* first = new Qt3ListViewItem(&view, nullptr, u"first");
  auto* second = new Qt3ListViewItem(&view, nullptr, u"second");
  QSignalSpy anchors(&view, &Qt3ListView::anchorChanged);
  QSignalSpy currents(&view, &qt3::ListView::currentChanged);
  QSignalSpy selections(&view, qOverload<qt3::ListViewItem*>(&qt3::ListView::selectionChanged));

  view.setAnchorItem(first);
  EXPECT_EQ(view.getAnchorItem(), first);
  EXPECT_EQ(view.currentItem(), first);
  EXPECT_EQ(view.selectedItem(), first);
  ASSERT_EQ(anchors.size(), 1);
  EXPECT_EQ(anchors[0][0].value<qt3::ListViewItem*>(), first);
  EXPECT_EQ(anchors[0][1].value<qt3::ListViewItem*>(), nullptr);
  EXPECT_EQ(currents.size(), 1);  // announced once, after the change
  EXPECT_EQ(selections.size(), 1);

  bool veto = true;
  // Any receiver of vetoAnchorChanged can clear allow to keep the old anchor. The lambda reads
  // veto by reference, so the test can turn the veto off later.
  QObject::connect(&view, &Qt3ListView::vetoAnchorChanged, [&veto](qt3::ListViewItem*, qt3::ListViewItem*, bool& allow) {
    if (veto) allow = false;
  });
  view.setAnchorItem(second);
  EXPECT_EQ(view.getAnchorItem(), first);
  EXPECT_EQ(anchors.size(), 1);
  // The keyboard asks the same way; the view stays on the anchor.
  view.setCurrentItem(second);
  EXPECT_EQ(view.getAnchorItem(), first);
  EXPECT_EQ(view.currentItem(), first);

  veto = false;
  view.setCurrentItem(second);
  EXPECT_EQ(view.getAnchorItem(), second);
  EXPECT_EQ(anchors.size(), 2);
}

// The anchor never refers to an item that is gone, whichever way the item goes.
TEST_F(ListViewTest, TheAnchorMovesToTheParentOfADeletedItem) {
  // Sorting is off so that the three levels keep the order they were built in.
  view.setSorting(-1);
  auto* top = new Qt3ListViewItem(&view, nullptr, u"top");
  auto* middle = new Qt3ListViewItem(top, nullptr, u"middle");
  auto* leaf = new Qt3ListViewItem(middle, nullptr, u"leaf");
  QSignalSpy anchors(&view, &Qt3ListView::anchorChanged);

  view.setAnchorItem(leaf);
  // Deleting middle also removes leaf, so the anchor moves to top, the nearest remaining ancestor,
  // and this is announced.
  view.deleteItem(middle);
  EXPECT_EQ(view.getAnchorItem(), top);
  EXPECT_EQ(anchors.last()[0].value<qt3::ListViewItem*>(), top);

  // Deleted directly, as Qt allows.
  auto* other = new Qt3ListViewItem(top, nullptr, u"other");
  view.setAnchorItem(other);
  delete other;
  EXPECT_EQ(view.getAnchorItem(), top);

  // Taken out of the view: the anchor stays with the view's items.
  auto* taken = new Qt3ListViewItem(&view, nullptr, u"taken");
  view.setAnchorItem(taken);
  view.takeItem(taken);
  EXPECT_EQ(view.getAnchorItem(), top);
  delete taken;

  // A deleted top-level item leaves no anchor; clear announces the loss.
  view.setAnchorItem(top);
  // top has no parent to move to, so the anchor becomes null.
  delete top;
  EXPECT_EQ(view.getAnchorItem(), nullptr);
  auto* last = new Qt3ListViewItem(&view, nullptr, u"last");
  view.setAnchorItem(last);
  const int before = anchors.size();
  // clear() empties the view and emits exactly one more anchorChanged, whose new anchor is null.
  view.clear();
  EXPECT_EQ(view.getAnchorItem(), nullptr);
  ASSERT_EQ(anchors.size(), before + 1);
  EXPECT_EQ(anchors.last()[0].value<qt3::ListViewItem*>(), nullptr);
}

TEST_F(ListViewTest, AClickMakesTheItemTheAnchorAndClosingAParentOfTheAnchorMovesItThere) {
  view.setSorting(-1);
  // The root is decorated so that top-level items show a branch sign that can be clicked.
  view.setRootIsDecorated(true);
  auto* parent = new Qt3ListViewItem(&view, nullptr, u"parent");
  auto* child = new Qt3ListViewItem(parent, nullptr, u"child");
  auto* other = new Qt3ListViewItem(&view, parent, u"other");
  parent->setOpen(true);
  show();

  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(child));
  EXPECT_EQ(view.getAnchorItem(), child);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(other));
  EXPECT_EQ(view.getAnchorItem(), other);

  view.setAnchorItem(child);
  // The branch sign of the parent, left of its text.
  const QPoint branch(view.indentation() / 2, centreOf(parent).y());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, branch);
  ASSERT_FALSE(parent->isOpen());
  // The anchor was on a child inside the closed subtree, so it moves up to the parent that was
  // closed.
  EXPECT_EQ(view.getAnchorItem(), parent);
}

TEST_F(ListViewTest, AViewThatOffersNoEditActionShowsNoEditEntriesAndAnnouncesNothingAvailable) {
  // The log records each availability announcement as "name=0" or "name=1". take() returns the
  // recorded entries, and the test below then expects an empty list.
  test::AvailabilityLog<EditingListView> log(view);
  view.resetEditStates();
  // The order and the repeated names must match exactly, as resetEditStates announces them.
  const std::vector<std::string> expected{"undo=0", "redo=0", "cut=0", "paste=0", "pasteAsValue=0",
                                          "pasteAsReference=0", "selectAll=0", "cut=0", "copy=0", "paste=0",
                                          "pasteAsValue=0", "pasteAsReference=0", "delete=0"};
  EXPECT_EQ(log.take(), expected);

  Qt3ContextMenuOwner owner;
  // A null item and no offered action give an empty menu.
  view.fillContextMenu(owner, nullptr, QPoint(), 0);
  EXPECT_EQ(owner.popupMenu().count(), 0);
}

TEST_F(ListViewTest, OfferedEditActionsAreAnnouncedAndFillTheContextMenu) {
  auto* item = new Qt3ListViewItem(&view, nullptr, u"item");
  // Example of the expected announcements: Cut at 1 is offered but disabled, so "cut=0". Copy and
  // Delete at 0 give "=1". The paste states stay at 2 and do not appear in the log.
  view.states = {1, 0, 2, 2, 2, 1, 0};  // cut disabled, copy enabled, create disabled, delete enabled
  test::AvailabilityLog<EditingListView> log(view);
  QSignalSpy creates(&view, &Qt3ListView::createAvailable);
  // The argument false means states that have not changed are not announced again.
  view.checkAlterableEditActions(false);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"cut=0", "copy=1", "delete=1"}));
  // Create is reported through its own createAvailable signal instead of the log.
  ASSERT_EQ(creates.size(), 1);
  EXPECT_FALSE(creates[0][0].toBool());
  EXPECT_TRUE(view.getDeleteAction()->isEnabled());
  EXPECT_TRUE(view.getQt4DeleteAction()->isEnabled());
  EXPECT_FALSE(view.getCreateAction()->isEnabled());
  // Unchanged states are announced only when forced.
  view.checkAlterableEditActions(false);
  EXPECT_TRUE(log.take().empty());

  Qt3ContextMenuOwner owner;
  view.fillContextMenu(owner, item, QPoint(), 0);
  std::vector<std::pair<QString, bool>> entries;
  // Entries are collected in menu order with their enabled state. The pastes, at state 2, do not
  // appear.
  for (QAction* action : owner.popupMenu().actions()) entries.emplace_back(action->text(), action->isEnabled());
  EXPECT_EQ(entries, (std::vector<std::pair<QString, bool>>{
                         {"Cu&t", false}, {"&Copy", true}, {"C&reate", false}, {"&Delete", true}}));
  // Entry 1 is Copy and entry 3 is Delete. The view's own delete action then calls del a second
  // time.
  owner.popupMenu().actions().at(1)->trigger();
  owner.popupMenu().actions().at(3)->trigger();
  view.getDeleteAction()->trigger();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"copy", "del", "del"}));
}

TEST_F(ListViewTest, TheContextMenuOpensOverTheItemAndGivesTheAnchorBackAfterwards) {
  view.setSorting(-1);
  auto* first = new Qt3ListViewItem(&view, nullptr, u"first");
  auto* second = new Qt3ListViewItem(&view, nullptr, u"second");
  // Only Delete is offered, so the menu holds a single entry.
  view.states[Qt3ListView::Delete] = 0;
  show();
  view.setAnchorItem(first);
  std::vector<QString> shown;
  // whenPopup runs the callback when the menu opens. It records the entries and chooses the first
  // one, so the menu closes without user input.
  test::whenPopup([&shown](QMenu& menu) {
    for (QAction* action : menu.actions()) shown.push_back(action->text());
    test::chooseEntry(menu, menu.actions().first());
  });
  // The event is sent to the viewport at the centre of second, which is not the anchor.
  QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(second), view.viewport()->mapToGlobal(centreOf(second)));
  QApplication::sendEvent(view.viewport(), &event);
  EXPECT_EQ(shown, (std::vector<QString>{"&Delete"}));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"del"}));
  // After the menu, the current item equals the anchor again.
  EXPECT_EQ(view.currentItem(), view.getAnchorItem());
}

TEST_F(ListViewTest, ATextWiderThanItsColumnIsElidedAndItsToolTipIsTheFullText) {
  const WString longText = u"A text <much> longer than the narrow column can show";
  auto* item = new Qt3ListViewItem(&view, nullptr, longText, u"short");
  // 80 pixels is too narrow for column 0, so the text must be elided.
  view.setColumnWidth(0, 80);
  struct Case {
    int mode;
    bool startsWithText;
    bool endsWithText;
  };
  // Mode 0 keeps the end of the text, mode 1 keeps both ends and mode 2 keeps the start. The text
  // starts with 'A' and ends with 'w'.
  for (const Case& each : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
    view.setColumnElideMode(0, each.mode);
    // grab() paints the view, and the elided text is read only after painting.
    view.grab();
    const WString elided = item->getElidedText(0);
    ASSERT_FALSE(elided.empty()) << each.mode;
    EXPECT_EQ(elided.front() == u'A', each.startsWithText) << each.mode;
    EXPECT_EQ(elided.back() == u'w', each.endsWithText) << each.mode;
  }
  // Column 1 fits its text, so its elided text is empty.
  EXPECT_TRUE(item->getElidedText(1).empty());
  // Without an explicit tool tip, the elided column's tool tip is its full text and the column
  // that fits has none.
  EXPECT_EQ(item->getToolTip(0), longText);
  EXPECT_EQ(item->getToolTip(1), u"");
  item->setColumnToolTip(0, u"explicit");
  item->setColumnToolTip(1, u"also explicit");
  // A column beyond the view's columns stores nothing, so its tool tip stays empty.
  item->setColumnToolTip(7, u"beyond the columns");
  EXPECT_EQ(item->getToolTip(0), u"explicit");
  EXPECT_EQ(item->getToolTip(1), u"also explicit");
  EXPECT_EQ(item->getToolTip(7), u"");

  // A wide column shows the whole text again.
  view.setColumnWidth(0, 2000);
  view.grab();
  EXPECT_TRUE(item->getElidedText(0).empty());
}

TEST_F(ListViewTest, AToolTipEventShowsTheEscapedTextOfTheCell) {
  auto* item = new Qt3ListViewItem(&view, nullptr, u"a <b> & more text than fits in the column");
  view.setColumnWidth(0, 60);
  show();
  view.grab();
  const QPoint inCell(20, centreOf(item).y());
  QHelpEvent event(QEvent::ToolTip, inCell, view.viewport()->mapToGlobal(inCell));
  EXPECT_TRUE(QApplication::sendEvent(view.viewport(), &event));
  ASSERT_TRUE(QToolTip::isVisible());
  // The cell's text is shown with <, > and & escaped, after an empty bold element.
  EXPECT_EQ(QToolTip::text(), QStringLiteral("<b></b>a &lt;b&gt; &amp; more text than fits in the column"));

  // No text for the cell: any tool tip goes.
  const QPoint inSecond(view.header()->sectionViewportPosition(1) + 10, centreOf(item).y());
  QHelpEvent second(QEvent::ToolTip, inSecond, view.viewport()->mapToGlobal(inSecond));
  QApplication::sendEvent(view.viewport(), &second);
  // Column 1 has no text. The tool tip hides asynchronously, so the test waits up to 2000 ms for
  // it.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// The colour of the pixel of a grabbed view, in viewport coordinates.
QRgb pixelAt(QWidget& viewport, const QPoint& point) { return viewport.grab().toImage().pixel(point); }

TEST_F(ListViewTest, TheAutomaticBorderFramesTheRowWithOuterLinesOnlyAtItsEnds) {
  view.setSorting(-1);
  view.setRootIsDecorated(false);
  // The texts are empty so that the sampled pixels show only the border and the background.
  auto* item = new Qt3ListViewItem(&view, nullptr, u"", u"");
  // A second row below lets the bottom line be checked where another row follows.
  new Qt3ListViewItem(&view, item, u"", u"");  // a row below
  item->setBorder(ListViewItemBorder::automatic);
  show();
  const QRgb dark = view.palette().color(QPalette::Dark).rgb();
  const QRect row = view.itemRect(item);
  const int second = view.header()->sectionViewportPosition(1);
  const int middleY = row.center().y();
  QWidget& port = *view.viewport();
  // The left line appears only on the first column and the right line only on the last. No line is
  // drawn where the two columns meet.
  EXPECT_EQ(pixelAt(port, QPoint(0, middleY)), dark);                          // left, first column
  EXPECT_NE(pixelAt(port, QPoint(second - 1, middleY)), dark);                 // no right line inside
  EXPECT_NE(pixelAt(port, QPoint(second, middleY)), dark);                     // no left line inside
  EXPECT_EQ(pixelAt(port, QPoint(second + view.columnWidth(1) - 1, middleY)), dark);  // right, last column
  EXPECT_EQ(pixelAt(port, QPoint(20, row.bottom())), dark);                    // bottom in both columns
  EXPECT_EQ(pixelAt(port, QPoint(second + 20, row.bottom())), dark);

  // pixelAt grabs the viewport again, so the check reads a repaint without the border.
  item->setBorder(0);
  EXPECT_NE(pixelAt(port, QPoint(0, middleY)), dark);
}

TEST_F(ListViewTest, AMultiLineRowShowsEveryLineAndIsTallerThanQtMakesIt) {
  view.setSorting(-1);
  auto* single = new Qt3ListViewItem(&view, nullptr, u"one\ntwo");
  // Both items hold the same two-line text. Only multi is allowed more than one line.
  auto* multi = new Qt3ListViewItem(&view, single, u"one\ntwo");
  multi->setMultiLinesEnabled(true);
  show();
  const int line = view.fontMetrics().height();
  // The difference must be at least one extra line height plus the delegate's multiLineExtra.
  EXPECT_GE(multi->height() - single->height(), line + qt3::ListViewDelegate::multiLineExtra);
}

TEST_F(ListViewTest, AMaximumColumnGrowsWithItsWidestCellAndNeverShrinks) {
  // A column added without a width uses Maximum mode.
  const int column = view.addColumn(u"Grows");
  EXPECT_EQ(view.columnWidthMode(column), qt3::ListView::Maximum);
  const int start = view.columnWidth(column);
  auto* item = new Qt3ListViewItem(&view);
  item->setText(column, u"a rather long text for a column");
  const int grown = view.columnWidth(column);
  EXPECT_GT(grown, start);
  // A shorter text does not shrink the column back.
  item->setText(column, u"x");
  EXPECT_EQ(view.columnWidth(column), grown);
  EXPECT_EQ(view.columnWidth(0), 150);  // a manual column keeps its width
}

TEST_F(ListViewTest, ColumnWidthsAndSortingRoundTrip) {
  const int grows = view.addColumn(u"Grows");
  view.setColumnWidth(grows, 123);
  view.setSorting(1, false);
  view.setShowSortIndicator(true);
  // The stored first entry reads -1 here, while the width set on the third column is stored as
  // 123.
  SmartPointer<Array> stored = view.toArray();
  SmartPointer<Array> widths = stored->getArray(u"columnWidths");
  ASSERT_EQ(widths->size(), 3u);
  EXPECT_EQ(widths->getInt(0u), -1);
  EXPECT_EQ(widths->getInt(2u), 123);
  EXPECT_EQ(stored->getInt(u"sortColumn"), 1);

  EditingListView other;
  other.addColumn(u"Name", 150);
  other.addColumn(u"Value", 150);
  other.addColumn(u"Grows");
  // The same three columns let read restore the widths, the descending sort on column 1 and the
  // sort indicator.
  other.read(*stored, false);
  EXPECT_EQ(other.columnWidth(2), 123);
  EXPECT_EQ(other.sortColumn(), 1);
  EXPECT_FALSE(other.sortAscending());
  EXPECT_TRUE(other.showSortIndicator());

  // Another number of columns: the widths are left alone.
  EditingListView fewer;
  fewer.addColumn(u"Only");
  const int width = fewer.columnWidth(0);
  // With one column against three stored, read leaves the width as it was.
  fewer.read(*stored, false);
  EXPECT_EQ(fewer.columnWidth(0), width);
}

TEST_F(ListViewTest, AnUnsortedViewNeitherStoresNorReadsASortColumn) {
  view.setSorting(-1);
  SmartPointer<Array> stored = view.toArray();
  EXPECT_FALSE(stored->contains(u"sortColumn"));
  // Even a sortColumn added by hand is ignored, because the view is unsorted.
  stored->addInt(u"sortColumn", 1, zor::base::undefinedIid);
  view.read(*stored, false);
  EXPECT_EQ(view.sortColumn(), -1);
}

TEST_F(ListViewTest, TheColumnMapTranslatesBothWays) {
  // Without a map, both directions give the column back unchanged.
  EXPECT_EQ(view.mapToColumn(5), 5);
  EXPECT_EQ(view.mapFromColumn(5), 5);
  view.setColumnMap({2, 0, 7});
  // mapToColumn(i) returns the map entry at i, or -1 when i is outside the map. mapFromColumn
  // returns the position of a value, so 7 gives 2, and -1 when the value is absent.
  EXPECT_EQ(view.mapToColumn(0), 2);
  EXPECT_EQ(view.mapToColumn(3), -1);
  EXPECT_EQ(view.mapToColumn(-1), -1);
  EXPECT_EQ(view.mapFromColumn(7), 2);
  EXPECT_EQ(view.mapFromColumn(1), -1);
}

TEST_F(ListViewTest, AReadOnlyViewRefusesToggling) {
  auto* check = new Qt3CheckListItem(&view, qt3::CheckListItem::CheckBox);
  check->setOn(true);
  EXPECT_TRUE(check->isOn());
  view.setReadOnly(true);
  // setReadOnly on the view is reflected by each check item.
  EXPECT_TRUE(check->isReadOnly());
  check->setOn(false);
  // Both setOn and setCheckState are refused while the view is read-only, so the item stays on.
  check->setCheckState(0, Qt::Unchecked);  // the way a click goes
  EXPECT_TRUE(check->isOn());
  view.setReadOnly(false);
  // Once the view is writable again, activate toggles the item off.
  check->activate();
  EXPECT_FALSE(check->isOn());
}

TEST_F(ListViewTest, CellsAreRenamedInPlaceFromTheKeyboardOnly) {
  auto* item = new Qt3ListViewItem(&view, nullptr, u"old");
  item->setRenameEnabled(0, true);
  show();
  view.setAnchorItem(item);
  // A double click does not open an editor, even on a cell with renaming enabled.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
  EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr);

  view.setReadOnly(true);
  QTest::keyClick(&view, Qt::Key_F2);
  EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr);

  view.setReadOnly(false);
  QTest::keyClick(&view, Qt::Key_F2);
  auto* editor = view.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("new"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The new text is committed after Return, which may happen later, so the test waits up to 2000
  // ms.
  EXPECT_TRUE(QTest::qWaitFor([item] { return item->text(0) == QStringLiteral("new"); }, 2000));
}

TEST_F(ListViewTest, ResizeModeThreeStretchesTheFirstColumnOnly) {
  // In mode 3 only column 0 stretches, the other columns stay interactive and the last section no
  // longer stretches.
  view.setColumnResizeMode(3);
  EXPECT_EQ(view.header()->sectionResizeMode(0), QHeaderView::Stretch);
  EXPECT_EQ(view.header()->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_FALSE(view.header()->stretchLastSection());
  // -1 leaves the earlier stretch in place.
  view.setColumnResizeMode(-1);
  EXPECT_EQ(view.header()->sectionResizeMode(0), QHeaderView::Stretch);
}

TEST_F(ListViewTest, TheEditConnectorTiesItsActionsToAListView) {
  QWidget window;
  auto* list = new EditingListView(&window);
  // Delete is offered enabled on the list, so the connector's Delete action starts out enabled.
  list->states[Qt3ListView::Delete] = 0;
  Qt3EditWidgetConnector connector(&window);
  connector.setWidget(list);
  EXPECT_EQ(connector.widget(), list);
  Qt3Action* remove = connector.actionMap().action(Qt3EditActionMap::Delete);
  EXPECT_TRUE(remove->isEnabled());
  // Triggering the connector's action calls the del slot of the connected list.
  remove->trigger();
  EXPECT_EQ(list->calls, (std::vector<std::string>{"del"}));
}

}  // namespace
}  // namespace zor::ui::qt

#include "listview_test.moc"
