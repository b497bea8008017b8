/*
 * Drives the log list views and the log view dialog through Qt's event loop and checks what they
 * show. LogViewTest gives each test a history, a CountingHistoryView and a LogPermissions object
 * that installs the application's permissions with details and traces off; follow() attaches the
 * view to the history and waits until exactly one refill has run. Refills arrive after a delay, so
 * tests poll with QTest::qWaitFor and then wait two refill delays more, letting an unwanted extra
 * refill be counted. LogViewDialogTest builds a dialog whose one page lists a named history of two
 * items, the second of which carries data.
 */
#include "zor/ui/qt/base/logview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <string>
#include <thread>
#include <vector>

#include "support/logclassregistry.h"
#include "support/tempdrive.h"
#include "zor/base/log/loghistory.h"
#include "zor/stringconverter.h"
#include "zor/util/archivesecrets.h"
#include "zor/ui/qt/base/logdatadialog.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/base/logtest.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/routedevent.h"
#include "zor/ui/qt/widgets/tabwidget.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt::base {

// Counts its refills.
class CountingHistoryView : public LogHistoryListView {
 public:
  using LogHistoryListView::LogHistoryListView;
  // Incremented before the base refill runs, so it counts every refill that starts, whether the
  // view or a test triggers it.
  int refills = 0;
  // Overridden only to count; the base class still rebuilds the rows.
  void refill() override {
    ++refills;
    LogHistoryListView::refill();
  }
};

namespace {

using test::ItemOptions;
using test::LogPermissions;
using test::makeItem;
using zor::base::LogHistory;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// Collects the header text of each column in display order, so a whole column layout is compared
// in one expectation.
std::vector<QString> headers(const qt3::ListView& view) {
  std::vector<QString> texts;
  for (int column = 0; column < view.columns(); ++column) texts.push_back(view.columnText(column));
  return texts;
}

class LogViewTest : public ::testing::Test {
 protected:
  // Waits for the pending refill and then a while longer, so that a second one would show.
  void settle(int refills) {
    // Polls for up to five seconds until at least the expected number of refills has run; a
    // timeout records a failure and the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.refills >= refills; }, 5000));
    // Two refill delays leave room for a second refill queued by the same change, so the equality
    // below also catches one refill too many.
    QTest::qWait(2 * LogSequenceListView::refillDelay);
    EXPECT_EQ(view.refills, refills);
  }
  void follow() {
    view.setLogSequence(history);
    // Setting the sequence schedules one refill; waiting for it here means every test starts from
    // a filled list.
    settle(1);
  }
  // Yields null when the row is missing or is not a LogItemListViewItem, so callers check it or
  // rely on an earlier row count.
  LogItemListViewItem* row(int index) { return dynamic_cast<LogItemListViewItem*>(view.topLevelItem(index)); }

  // Declared before the view: members are destroyed in reverse order, so the application
  // permissions exist for the view's whole life.
  LogPermissions permissions{false};
  SmartPointer<LogHistory> history{new LogHistory(2000)};
  CountingHistoryView view;
};

TEST_F(LogViewTest, AHistoryListShowsNoCountAndItsDeveloperColumnsOnlyWithThePermission) {
  follow();
  // Without the details permission five columns show, and the history list has no count column.
  EXPECT_EQ(headers(view), (std::vector<QString>{"Time", "Type", " ", "Number", "Description"}));
  EXPECT_EQ(view.positionOf(LogSequenceListView::CountColumn), -1);
  EXPECT_EQ(view.positionOf(LogSequenceListView::FunctionColumn), -1);

  permissions.setDetails(true);
  // The permission change reaches the view only through the event loop, hence the wait for the
  // twelve columns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.columns() == 12; }, 5000));
  EXPECT_EQ(headers(view), (std::vector<QString>{"Time", "Type", " ", "Number", "Description", "(dev) Function",
                                                 "(dev) Class", "(dev) Namespace", "(dev) Company", "(dev) Comment",
                                                 "(dev) File", "(dev) Line"}));
  // Revoking details must take the seven developer columns away again.
  permissions.setDetails(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.columns() == 5; }, 5000));
}

TEST_F(LogViewTest, CellsFollowTheirColumnsWithAndWithoutDetails) {
  // The comment gives the developer comment column a value to show once details are granted.
  history->add(makeItem({.comment = u"why"}), undefinedIid);
  follow();
  LogItemListViewItem* item = row(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::DescriptionColumn)), QStringLiteral("Saving failed."));
  // The number joins the namespace id 77 and the message id 3 of MSG_Saving, each padded to four
  // digits.
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::NumberColumn)), QStringLiteral("0077.0003"));
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::TypeColumn)), QStringLiteral("Error"));
  EXPECT_EQ(view.columnCount(), 5);  // no cell beyond the columns

  permissions.setDetails(true);
  // Waits for the new columns and for the second refill, since only that refill fills the rows'
  // developer cells.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.columns() == 12 && view.refills == 2; }, 5000));
  // The row is fetched again after the refill instead of reusing the earlier pointer.
  item = row(0);
  // Developer cells carry the same "(dev) " prefix as their headers.
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::FunctionColumn)), QStringLiteral("(dev) FNC_save"));
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::CommentColumn)), QStringLiteral("(dev) why"));
  EXPECT_EQ(item->text(view.positionOf(LogSequenceListView::LineColumn)), QStringLiteral("(dev) 12"));
}

TEST_F(LogViewTest, APlainSequenceListPlacesItsColumnsInTheirOwnOrder) {
  // A plain LogSequenceListView, not the history view, keeps the count column and orders the
  // columns its own way.
  LogSequenceListView plain;
  history->add(makeItem(), undefinedIid);
  plain.setLogSequence(history);
  EXPECT_EQ(headers(plain), (std::vector<QString>{"Time", "Type", "Description", "Count", "Number", " "}));
  // The plain list is filled after the refill delay too, so its row is awaited before it is read.
  EXPECT_TRUE(QTest::qWaitFor([&] { return plain.topLevelItemCount() == 1; }, 5000));
  auto* item = plain.topLevelItem(0);
  EXPECT_EQ(item->text(plain.positionOf(LogSequenceListView::CountColumn)), QStringLiteral("1"));
  EXPECT_EQ(item->text(plain.positionOf(LogSequenceListView::DescriptionColumn)), QStringLiteral("Saving failed."));
}

TEST_F(LogViewTest, ABurstOfItemsFromAWorkerThreadRefillsTheListOnce) {
  follow();
  // The adds come from a thread other than the GUI thread in quick succession; the view has to
  // merge the changes they announce.
  std::thread worker([this] {
    for (int i = 0; i < 1000; ++i) history->add(makeItem(), undefinedIid);
  });
  worker.join();
  // One refill from follow() plus exactly one for the whole burst of a thousand items.
  settle(2);
  EXPECT_EQ(view.topLevelItemCount(), 1000);
}

TEST_F(LogViewTest, RowsRunFromTheOldestToTheNewestWithCausesAsOpenChildRows) {
  // Three top-level items: the middle one is Saving, caused by Opening, which in turn is caused by
  // Reading.
  history->add(makeItem({.reason = &test::MSG_Opening}), undefinedIid);
  const LogItem inner = makeItem({.reason = &test::MSG_Reading});
  const LogItem outer = makeItem(inner, {.reason = &test::MSG_Opening});
  history->add(makeItem(outer, {.reason = &test::MSG_Saving}), undefinedIid);
  history->add(makeItem({.reason = &test::MSG_Reading}), undefinedIid);
  follow();
  const int description = view.positionOf(LogSequenceListView::DescriptionColumn);
  // Causes become child rows, not top-level rows, so three added items give three rows.
  ASSERT_EQ(view.topLevelItemCount(), 3);
  EXPECT_EQ(row(0)->text(description), QStringLiteral("Opening failed."));
  EXPECT_EQ(row(2)->text(description), QStringLiteral("Reading failed."));
  LogItemListViewItem* caused = row(1);
  // A row with causes is opened, so its causes show without a click.
  EXPECT_TRUE(caused->isOpen());
  // The chain Opening then Reading appears as two direct children of the caused row, outermost
  // cause first.
  ASSERT_EQ(caused->childCount(), 2);
  EXPECT_EQ(caused->child(0)->text(description), QStringLiteral("Opening failed."));
  EXPECT_EQ(caused->child(1)->text(description), QStringLiteral("Reading failed."));
  EXPECT_TRUE(caused->isKindOf(classid::LogItemListViewItem));
  EXPECT_TRUE(caused->isKindOf(zor::ui::qt::classid::Qt3ListViewItem));
  EXPECT_EQ(caused->getBorder(), 15);
}

TEST_F(LogViewTest, TheNewestItemWithoutCauseIsScrolledIntoView) {
  // Three hundred rows overflow a view 200 pixels high, so only scrolling can bring the newest row
  // into sight.
  for (int i = 0; i < 300; ++i) history->add(makeItem(), undefinedIid);
  view.resize(500, 200);
  view.show();
  // The window is exposed before the fill so that item rectangles have real positions.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  follow();
  qt3::ListViewItem* newest = view.lastItem();
  ASSERT_NE(newest, nullptr);
  EXPECT_TRUE(view.viewport()->rect().intersects(view.itemRect(newest)));
  // The first row being out of sight shows the list was scrolled and is not simply short.
  EXPECT_FALSE(view.viewport()->rect().intersects(view.itemRect(view.firstChild())));
}

TEST_F(LogViewTest, ItemsTheUserMayNotSeeAreLeftOutAndComeBackWithThePermission) {
  // A trace item needs LogTraceView, which the traces set of LogPermissions withholds until
  // setTraces(true).
  history->add(makeItem({.type = logtype::Trace}), undefinedIid);
  history->add(makeItem(), undefinedIid);
  follow();
  EXPECT_EQ(view.topLevelItemCount(), 1);
  permissions.setTraces(true);
  // Granting the permission brings the left-out item back without a new setLogSequence.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == 2; }, 5000));
}

TEST_F(LogViewTest, RowsShowLinesBoldImportanceAndTheirImages) {
  // The first item has data; the second has none but is important, a warning and has a two-line
  // comment.
  history->add(makeItem({.data = std::make_unique<LogDataWString>(u"data")}), undefinedIid);
  history->add(makeItem({.type = logtype::Warning, .comment = u"first line\nsecond line", .important = true}),
               undefinedIid);
  follow();
  LogItemListViewItem* withData = row(0);
  LogItemListViewItem* important = row(1);
  const int description = view.positionOf(LogSequenceListView::DescriptionColumn);
  // Only the important row's description is bold.
  EXPECT_EQ(important->font(description).weight(), 75);
  EXPECT_EQ(withData->font(description).weight(), QFont::Normal);

  const int data = view.positionOf(LogSequenceListView::DataColumn);
  const int type = view.positionOf(LogSequenceListView::TypeColumn);
  EXPECT_EQ(withData->pixmap(data).toImage(), qt::getPixmap(2, u"Paperclip").toImage());
  // A row without data and, while details are off, without a shown comment gets the empty image.
  EXPECT_EQ(important->pixmap(data).toImage(), qt::getPixmap(2, u"Empty").toImage());
  EXPECT_EQ(important->pixmap(type).toImage(), qt::getPixmap(2, u"Exclamation").toImage());
  EXPECT_EQ(withData->pixmap(type).toImage(), qt::getPixmap(2, u"Critical").toImage());
  // The comment column is hidden without details, so the two-line comment makes no row multi-line
  // yet.
  EXPECT_FALSE(important->multiLinesEnabled());

  // The comment is a developer column: with details the row holds two lines.
  permissions.setDetails(true);
  // The second refill rebuilds the rows with the comment column present.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.refills == 2; }, 5000));
  EXPECT_TRUE(row(1)->multiLinesEnabled());
  EXPECT_EQ(row(1)->pixmap(data).toImage(), qt::getPixmap(2, u"Paperclip").toImage());  // the comment counts now
}

TEST_F(LogViewTest, AListFollowsOnlyItsLatestSequence) {
  follow();
  // A second, named history; the list's title follows the name of the sequence it shows.
  SmartPointer<LogHistory> other(new LogHistory(10));
  other->setName(u"Other");
  view.setLogSequence(other);
  // Switching sequences costs exactly one more refill.
  settle(2);
  // An add to the old history must no longer reach the list, so the count stays at 2 after two
  // delays.
  history->add(makeItem(), undefinedIid);
  QTest::qWait(2 * LogSequenceListView::refillDelay);
  EXPECT_EQ(view.refills, 2);
  EXPECT_EQ(view.getTitle(), u"Other");
  other->add(makeItem(), undefinedIid);
  // Only an add to the followed sequence refills, and the list then holds that one item.
  settle(3);
  EXPECT_EQ(view.topLevelItemCount(), 1);
}

// A dialog with the list of a history.
class LogViewDialogTest : public ::testing::Test {
 protected:
  // The list is filled once right away by refill, so the dialog opens with both rows and no delay
  // to wait for.
  LogViewDialogTest() {
    history->setName(u"History");
    history->add(makeItem(), undefinedIid);
    history->add(makeItem({.data = std::make_unique<LogDataWString>(u"the data")}), undefinedIid);
    auto* list = new LogHistoryListView(nullptr, "ListView");
    list->setLogSequence(history);
    list->refill();
    auto* view = new LogView();
    view->addLogView(list, QIcon());
    dialog.setLogView(view);
  }
  // Data dialogs the tests open appear among the top-level widgets; deleting them here keeps one
  // test's dialog out of the next test's search.
  ~LogViewDialogTest() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->inherits("zor::ui::qt::base::LogDataDialog")) delete window;
    }
  }
  LogSequenceListView& list() { return *dialog.getCurrentListView(); }
  qt3::ListViewItem* row(int index) { return dynamic_cast<qt3::ListViewItem*>(list().topLevelItem(index)); }
  // Only a visible data dialog counts, so one closed earlier but not yet deleted is skipped.
  static LogDataDialog* shownDataDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<LogDataDialog*>(window); shown != nullptr && shown->isVisible()) return shown;
    }
    return nullptr;
  }

  // Declared before the dialog so the permissions outlive it, as in LogViewTest.
  LogPermissions permissions{false};
  SmartPointer<LogHistory> history{new LogHistory(10)};
  LogViewDialog dialog{nullptr, nullptr, "dialog", false, ZorDialog::closeButton, ZorDialog::closeButton, u"Log"};
};

TEST_F(LogViewDialogTest, DataIsEnabledForARowWithDataAndShowsIt) {
  ASSERT_NE(dialog.getCurrentListView(), nullptr);
  EXPECT_EQ(dialog.getCaption(), u"Log");
  PushButton* data = dialog.getDataButton();
  // No row is anchored yet, so Data starts disabled.
  EXPECT_FALSE(data->isEnabled());
  // Row 1 holds the item with data; row 0 has none.
  list().setAnchorItem(row(1));
  EXPECT_TRUE(data->isEnabled());
  list().setAnchorItem(row(0));
  EXPECT_FALSE(data->isEnabled());

  // The apply event shows the data while "&Data" is enabled only.
  CustomEvent disabledEvent(ZorDialog::applyEventType);
  // An apply event while Data is disabled must open nothing.
  QApplication::sendEvent(&dialog, &disabledEvent);
  EXPECT_EQ(shownDataDialog(), nullptr);
  list().setAnchorItem(row(1));
  CustomEvent enabledEvent(ZorDialog::applyEventType);
  QApplication::sendEvent(&dialog, &enabledEvent);
  LogDataDialog* shown = shownDataDialog();
  ASSERT_NE(shown, nullptr);
  // The data dialog is captioned with the item's number.
  EXPECT_EQ(shown->getCaption(), u"0077.0003");
  shown->close();
}

TEST_F(LogViewDialogTest, AnotherKindOfPageInFrontDisablesData) {
  list().setAnchorItem(row(1));
  ASSERT_TRUE(dialog.getDataButton()->isEnabled());
  // A page that is not a log list becomes tab 1; in front it leaves no current list view.
  dialog.getLogView()->addPage(new QWidget(), QIcon(), u"Other");
  dialog.getLogView()->tabWidget()->setCurrentIndex(1);
  EXPECT_FALSE(dialog.getDataButton()->isEnabled());
  EXPECT_EQ(dialog.getCurrentListView(), nullptr);
  dialog.getLogView()->tabWidget()->setCurrentIndex(0);
  // Back on the list, the button follows the row still anchored there.
  EXPECT_TRUE(dialog.getDataButton()->isEnabled());
}

TEST_F(LogViewDialogTest, ADoubleClickOnThePaperclipShowsTheData) {
  dialog.resize(900, 400);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  list().setAnchorItem(row(1));
  const QRect rect = list().itemRect(row(1));
  const int column = list().positionOf(LogSequenceListView::DataColumn);
  // Aims five pixels inside the left edge of the data column, at the vertical centre of row 1.
  const QPoint paperclip(list().header()->sectionViewportPosition(column) + 5, rect.center().y());
  QTest::mouseDClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, paperclip);
  LogDataDialog* shown = shownDataDialog();
  ASSERT_NE(shown, nullptr);
  shown->close();
}

// "&Save Log": the chosen file holds the shown sequences as an encrypted log that unzip accepts; a
// file that cannot be written is told to the user and leaves nothing behind.
TEST_F(LogViewDialogTest, SaveLogWritesTheShownSequencesOrSaysWhyNot) {
  // A temporary drive supplies a writable folder for the saved file.
  zor::test::TempDrive drive;
  zor::test::LogClassRegistry registry;
  const std::string saved = drive.driveC() + "/saved.log";
  // The next file dialog is answered with this path.
  qt::test::chooseInFileDialog(QString::fromStdString(saved));
  QTest::mouseClick(dialog.getSaveLogButton(), Qt::LeftButton);
  ASSERT_TRUE(zor::test::TempDrive::exists(saved));
  // The file must open with the log archive password, which shows it was encrypted with it.
  const std::string password = zor::StringConverter::toString(util::secrets::logArchivePassword.getValue());
  // -t checks every entry quietly; exit status 0 means all of them decrypted and tested.
  const std::string test = "unzip -tq -P " + password + " '" + saved + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(test.c_str()), 0);
  // log.xml inside the archive is UTF-16, so it is converted before grep looks for the history's
  // name.
  const std::string listed = "unzip -p -P " + password + " '" + saved +
                             "' log.xml | iconv -f UTF-16 -t UTF-8 | grep -q '<wstring>History</wstring>'";
  EXPECT_EQ(std::system(listed.c_str()), 0);

  // A path in a folder that does not exist cannot be written.
  const std::string missing = drive.driveC() + "/no such folder/saved.log";
  qt::test::chooseInFileDialog(QString::fromStdString(missing));
  // Arms a click on the message's &Ok button, which would otherwise block the save click.
  qt::test::clickWhenModal(QStringLiteral("&Ok"));
  QTest::mouseClick(dialog.getSaveLogButton(), Qt::LeftButton);
  // The failed save leaves no file behind.
  EXPECT_FALSE(zor::test::TempDrive::exists(missing));
}

}  // namespace
}  // namespace zor::ui::qt::base
