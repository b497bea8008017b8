// The upgrade page: its rows after a scan, the preselection, the enabling of Next, the three
// message boxes of Next, and the settings step with the page's choices.
#include "zor/app/installer/upgradeorvapage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>
#include <filesystem>

#include "support/raised.h"
#include "zor/app/installer/previousinstallationtest.h"
#include "zor/app/installer/records.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/uitest.h"

namespace zor::app::installer {
namespace {

using namespace test;
using ui::qt::toWString;
using ui::qt::qt3::ListViewItem;

// Converts with QString::toStdString, which gives UTF-8, so the expected strings below can hold
// non-ASCII marks such as the ellipsis.
std::string text(const QString& value) { return value.toStdString(); }

// The cells of a row: the texts of columns 0 to 3 and the tool tip of column 4.
std::string row(ListViewItem* item) {
  // The status of column 4 is read from the item's tool tip rather than its text. A row thus reads
  // like "1.4.0|1.4.0\Machine.cmm|2017-07-14|AB000000140-C140|CMM settings file can be used".
  auto* upgradeItem = dynamic_cast<UpgradeOrvaListViewItem*>(item);
  std::string line;
  // Every cell is followed by "|", so empty cells show as "||||", as in the 1.3.6 row.
  for (int column = 0; column < 4; ++column) line += text(item->text(column)) + "|";
  return line + narrow(upgradeItem->getToolTip(4));
}

std::vector<std::string> rows(ui::qt::Qt3ListView& view) {
  std::vector<std::string> lines;
  // Walks the siblings from the first child, so the lines come in the view's display order, which
  // is sorted by version descending.
  for (ListViewItem* item = view.firstChild(); item != nullptr; item = item->nextSibling()) lines.push_back(row(item));
  return lines;
}

// What a log message box showed and how it was answered.
struct Shown {
  // The window title of the box.
  std::string caption;
  std::string text;
  // The visible, labelled buttons, sorted so the expected list does not depend on layout order.
  std::vector<std::string> buttons;
};

// Answers the next log message box with the button labelled `press`, noting what it showed.
void answerBox(Shown& shown, const char* press) {
  // The tests call this before the step that raises the box, because that step does not return
  // until the box is answered.
  ui::qt::test::whenModal(
      [&shown, press](QWidget& modal) {
        shown.caption = text(modal.windowTitle());
        auto& box = static_cast<ui::qt::base::LogMessageBox&>(modal);
        shown.text = text(box.getLabel()->textLabel().text());
        for (QAbstractButton* button : modal.findChildren<QAbstractButton*>())
          if (button->isVisible() && !button->text().isEmpty()) shown.buttons.push_back(text(button->text()));
        // Sorted alphabetically, so "&Cancel", "&Save Log", "C&ontinue" is the expected order.
        std::sort(shown.buttons.begin(), shown.buttons.end());
        auto* chosen = qobject_cast<QAbstractButton*>(ui::qt::test::findButton(modal, QString::fromUtf8(press)));
        ASSERT_NE(chosen, nullptr) << press;
        chosen->click();
      },
      "zor::ui::qt::base::LogMessageBox");
}

// One fresh page per test; the base fixture supplies installDir_ and the helpers that plant
// candidate installations.
class UpgradePageTest : public UpgradeTest {
 protected:
  void scan() { page_.scan(installDir_); }
  // The target button is clicked first because the target decides whether the cmm buttons are
  // enabled. After ignoreId, activateId is disabled, so a click on it would do nothing.
  void choose(int target, int cmm) {
    page_.getTargetGroup()->button(target)->click();
    page_.getCmmGroup()->button(cmm)->click();
  }
  // Selects every row whose settings folder ends with folderEnd. For example, a folder ending in
  // "\1.3.5" matches u"1.3.5".
  void select(const WString& folderEnd) {
    page_.getListView()->clearSelection();
    for (ListViewItem* item = page_.getListView()->firstChild(); item != nullptr; item = item->nextSibling()) {
      const WString& folder =
          dynamic_cast<UpgradeOrvaListViewItem*>(item)->getInstallation().getSettingsFolder().getText();
      // Checks the length before comparing, so the start offset folder.size() - folderEnd.size()
      // cannot wrap around for a shorter folder.
      if (folder.size() >= folderEnd.size() &&
          folder.compare(folder.size() - folderEnd.size(), folderEnd.size(), folderEnd) == 0)
        page_.getListView()->setSelected(item, true);
    }
  }
  // Gives "(none)" when the page has no selected installation.
  std::string selectedFolder() const {
    std::optional<FoundInstallation> selected = page_.getSelectedInstallation();
    return selected ? narrow(selected->getSettingsFolder().getText()) : "(none)";
  }

  UpgradeOrvaPage page_;
};

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  // Counts paints delivered to the watched widget since the filter was installed.
  int paints = 0;

 protected:
  // Passes every event on by returning the base result, so counting never swallows a paint.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The scan keeps the window painted and the wait cursor up while it reads the candidates; the
// user's input waits.
TEST_F(UpgradePageTest, TheWindowIsPaintedAndTimersRunWhileTheScanRuns) {
  for (const char16_t* version : {u"1.3.1", u"1.3.2", u"1.3.3"}) addNewStyle(NewStyle(version));
  page_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_));
  // Flushes the paint of the first exposure, so the counter sees only paints that the scan itself
  // lets through.
  QCoreApplication::processEvents();
  PaintCounter counter;
  page_.installEventFilter(&counter);
  // Schedules a paint that can only be delivered if the scan processes events.
  page_.update();
  int fired = 0;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  // 99 stays only if the timer never fires.
  std::size_t listedWhenFired = 99;
  // A zero timer fires at the next pass of the event loop. Because the test does not return to the
  // loop before its checks, the lambda runs only if scan() processes events.
  QTimer::singleShot(0, [&] {
    ++fired;
    if (QCursor* shown = QGuiApplication::overrideCursor()) cursor = shown->shape();
    listedWhenFired = page_.getFoundInstallations().size();
  });
  scan();
  // Both happened inside the scan: nothing else served the events.
  EXPECT_EQ(fired, 1);
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(cursor, Qt::WaitCursor);
  // The candidates are not yet published when the timer fires, so the list is filled only at the
  // end of the scan.
  EXPECT_EQ(listedWhenFired, 0u);
  // The wait cursor is removed once the scan returns.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(page_.getFoundInstallations().size(), 3u);
  EXPECT_EQ(page_.getListView()->childCount(), 3);
}

TEST_F(UpgradePageTest, TheListShowsEveryCandidateAndSelectsTheLatestFile) {
  // The Unix seconds give the dates shown below: 1400000000 is 2014-05-13, 1600000000 is
  // 2020-09-13, 1500000000 is 2017-07-14 and 1550000000 is 2019-02-12.
  addOldStyle(installDir_, 1400000000, SettingsFile().serialNumber(u"OL000000001-A001"));
  addNewStyle(NewStyle(u"1.3.2").at(1600000000).withFile(SettingsFile().serialNumber(u"AB000000132-B132")));
  addNewStyle(NewStyle(u"1.4.0").at(1500000000).withFile(SettingsFile().serialNumber(u"AB000000140-C140")));
  // A file saved by a newer version keeps its default serial number but is listed as unusable.
  addNewStyle(NewStyle(u"1.3.9").at(1550000000).withFile(SettingsFile().newerVersion()));
  // Deleting the file gives the "File Not Found" row with an empty serial number.
  os::FileSystem::deleteFile(addNewStyle(NewStyle(u"1.3.5")) / u"Machine.cmm");
  // A newer archive leaves the file's location unknown, so columns 1 to 3 are empty.
  addNewStyle(NewStyle(u"1.3.6").newerArchiveVersion());

  // The spy is set up before the scan, so it records what the scan emits.
  QSignalSpy valid(&page_, &UpgradeOrvaPage::validUpgradeSelected);
  scan();
  const std::string shared = narrow(sharedDataFolder().getText());
  EXPECT_EQ(rows(*page_.getListView()),
            (std::vector<std::string>{
                "1.4.0|1.4.0\\Machine.cmm|2017-07-14|AB000000140-C140|CMM settings file can be used",
                "1.3.9|1.3.9\\Machine.cmm|2019-02-12|AB123456789-C123|CMM settings file can not be used because it "
                "is saved with a newer version of Orvanta",
                "1.3.6||||Unable to determine location of CMM settings file",
                "1.3.5|1.3.5\\Machine.cmm|File Not Found||CMM settings file can not be found",
                "1.3.2|1.3.2\\Machine.cmm|2020-09-13|AB000000132-B132|CMM settings file can be used",
                "Before 1.3|" + narrow((installDir_ / u"Settings.cmm").getText()) +
                    "|2014-05-13|OL000000001-A001|CMM settings file can be used",
            }));
  // Tool tips of the file and the date.
  auto* first = dynamic_cast<UpgradeOrvaListViewItem*>(page_.getListView()->firstChild());
  // The tool tips hold the full path and the date with its time, while the cells hold the relative
  // path and the date alone.
  EXPECT_EQ(narrow(first->getToolTip(1)), "\uE000" + shared + "\\1.4.0\\Machine.cmm");
  EXPECT_EQ(narrow(first->getToolTip(2)), "\uE0002017-07-14T02:40:00");
  // The latest file date is an older version's.
  EXPECT_EQ(selectedFolder(), shared + "\\1.3.2");
  ASSERT_FALSE(valid.isEmpty());
  EXPECT_TRUE(valid.last().at(0).toBool());

  // The header: five columns, the file column stretches, sorted by version descending.
  EXPECT_EQ(page_.getListView()->columns(), 5);
  EXPECT_EQ(page_.getListView()->header()->sectionResizeMode(1), QHeaderView::Stretch);
  EXPECT_EQ(page_.getListView()->header()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_EQ(page_.getListView()->sortColumn(), 0);
  EXPECT_FALSE(page_.getListView()->sortAscending());

  // A rescan with nothing found empties the list.
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  std::filesystem::remove_all(hostPath(installDir_));
  scan();
  EXPECT_EQ(page_.getListView()->childCount(), 0);
  EXPECT_EQ(selectedFolder(), "(none)");
  EXPECT_FALSE(page_.isWorthShowing());
}

TEST_F(UpgradePageTest, NextIsEnabledForIgnoreOrAUsableSelection) {
  addNewStyle(NewStyle(u"1.3.2").at(1600000000));
  os::FileSystem::deleteFile(addNewStyle(NewStyle(u"1.3.5").at(1500000000)) / u"Machine.cmm");
  QSignalSpy valid(&page_, &UpgradeOrvaPage::validUpgradeSelected);
  scan();
  EXPECT_TRUE(valid.last().at(0).toBool());
  select(u"1.3.5");
  // 1.3.5 has no file, so its selection is not a valid upgrade.
  EXPECT_FALSE(valid.last().at(0).toBool());
  choose(UpgradeOrvaPage::ignoreId, UpgradeOrvaPage::importId);
  EXPECT_TRUE(valid.last().at(0).toBool());
  // Ignore makes the list and Activate irrelevant, so both are disabled.
  EXPECT_FALSE(page_.getListView()->isEnabled());
  EXPECT_FALSE(page_.getCmmGroup()->button(UpgradeOrvaPage::activateId)->isEnabled());
  choose(UpgradeOrvaPage::useId, UpgradeOrvaPage::importId);
  // Going back to use with the fileless 1.3.5 still selected makes the choice invalid again.
  EXPECT_FALSE(valid.last().at(0).toBool());
  EXPECT_TRUE(page_.getListView()->isEnabled());
  // The usable 1.3.2 row makes Next valid.
  select(u"1.3.2");
  EXPECT_TRUE(valid.last().at(0).toBool());
}

TEST_F(UpgradePageTest, NextAsksOrRefusesInItsThreeBoxes) {
  addNewStyle(NewStyle(u"1.3.2").at(1600000000));
  scan();
  const std::string file = narrow((sharedDataFolder() / u"1.3.2\\Machine.cmm").getText());

  // Import of a file whose name is taken in the settings folder.
  writeFile(defaultSettingsDirectory() / u"Machine.cmm", "another machine");
  // A file already named Machine.cmm in the settings folder makes the import collide.
  Shown exists;
  answerBox(exists, "&Ok");
  // Ok only acknowledges the box; Next is still refused.
  EXPECT_FALSE(page_.checkCanGoToNextPage());
  EXPECT_EQ(exists.caption, "Import CMM Settings");
  EXPECT_NE(exists.text.find("The settings filename '" + narrow(defaultSettingsDirectory().getText()) +
                             "\\Machine.cmm' already exists."),
            std::string::npos)
      << exists.text;
  EXPECT_EQ(exists.buttons, (std::vector<std::string>{"&Ok", "&Save Log"}));

  // Activate: a warning that Continue passes and Cancel does not.
  choose(UpgradeOrvaPage::useId, UpgradeOrvaPage::activateId);
  Shown warning;
  answerBox(warning, "C&ontinue");
  // Continue lets Next pass.
  EXPECT_TRUE(page_.checkCanGoToNextPage());
  EXPECT_EQ(warning.caption, "Activate CMM Settings");
  EXPECT_NE(warning.text.find("It might be possible that the CMM settings file '" + file + "'"), std::string::npos)
      << warning.text;
  EXPECT_EQ(warning.buttons, (std::vector<std::string>{"&Cancel", "&Save Log", "C&ontinue"}));
  // Each call to checkCanGoToNextPage asks again, so Cancel needs a box of its own.
  Shown cancelled;
  answerBox(cancelled, "&Cancel");
  EXPECT_FALSE(page_.checkCanGoToNextPage());

  // Ignore passes without a word.
  choose(UpgradeOrvaPage::ignoreId, UpgradeOrvaPage::importId);
  // No box is answered here, so a box would hang the test; Ignore must pass silently.
  EXPECT_TRUE(page_.checkCanGoToNextPage());

  // Import of a file that is already in the settings folder (an earlier run's).
  std::filesystem::remove_all(hostPath(sharedDataFolder()));
  addNewStyle(NewStyle(u"1.4\\1.4.0"));
  // Rescans so the page sees the replaced candidate.
  scan();
  choose(UpgradeOrvaPage::useId, UpgradeOrvaPage::importId);
  Shown already;
  answerBox(already, "&Ok");
  EXPECT_FALSE(page_.checkCanGoToNextPage());
  EXPECT_EQ(already.caption, "Import CMM Settings");
  EXPECT_NE(already.text.find("'" + narrow(defaultSettingsDirectory().getText()) +
                              "\\Machine.cmm' is already in the default directory."),
            std::string::npos)
      << already.text;
}

TEST_F(UpgradePageTest, ASkippedPageUpgradesWithUseImportAndThePreselection) {
  addNewStyle(NewStyle(u"1.3.2").at(1500000000));
  addNewStyle(NewStyle(u"1.4.0").at(1600000000).withFile(SettingsFile().serialNumber(u"AB000000140-C140")));
  scan();
  // The page is not shown, yet its preselection, 1.4.0 with the newest file, is what the upgrade
  // uses.
  EXPECT_FALSE(page_.isWorthShowing());
  // The check comes before the upgrade, as it does in the wizard.
  page_.checkSettingsUpgrade();
  page_.upgradeSettings();
  SmartPointer<Array> written = readSettingsArchive(defaultSettingsDirectory() / u"Orva.uopt");
  // The copied archive keeps the candidate's own value.
  EXPECT_EQ(narrow(written->getWString(u"0001:0007")), "kept 1.4.0");
  // After an import, the archive names the file in the default settings directory.
  EXPECT_EQ(narrow(namedSettingsFile(*written)), narrow((defaultSettingsDirectory() / u"Machine.cmm").getText()));

  // A file of that name there already is found before the payload would be installed.
  std::filesystem::remove_all(hostPath(defaultSettingsDirectory()));
  writeFile(defaultSettingsDirectory() / u"Machine.cmm", "another machine");
  scan();
  // raised captures the exception thrown by the check, so the collision surfaces before any file
  // is written.
  auto failure = zor::test::raised([&] { page_.checkSettingsUpgrade(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_SettingsFileExists);
}

// The width the view's style leaves for the text of a cell of the column (what decides whether the
// text is cut).
int textRoom(ui::qt::Qt3ListView& view, int column, const QString& text) {
  // Rebuilds the style option an item cell is painted with, so the style computes the same text
  // rectangle.
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = text;
  // Only the width matters; the height of 20 is arbitrary.
  option.rect = QRect(0, 0, view.columnWidth(column), 20);
  option.widget = &view;
  QStyle* style = view.style();
  // The text layout of the common item view style subtracts this margin from each side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return style->subElementRect(QStyle::SE_ItemViewItemText, &option, &view).width() - 2 * margin;
}

TEST_F(UpgradePageTest, DatesAndSerialNumbersAreShownWholeAndLongFilesCutInTheMiddle) {
  // The dates come out as 2026-12-28 and 2026-12-11. The serials use wide letters to test the
  // widest text a column must hold.
  addNewStyle(NewStyle(u"1.4.0").at(1798450200).withFile(SettingsFile().serialNumber(u"AA000000132-A132")));
  addNewStyle(NewStyle(u"1.3.9").at(1797000000).withFile(SettingsFile().serialNumber(u"WM999999999-W999")));
  os::FileSystem::deleteFile(addNewStyle(NewStyle(u"1.3.5")) / u"Machine.cmm");
  // The long folder forces the file column of the 1.3.2 row to be cut.
  addNewStyle(NewStyle(u"Measuring room of the north building, second floor, cabinet 4\\1.3.2"));
  // As in the wizard: the page is laid out before the scan fills it.
  page_.resize(640, 300);
  page_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_));
  scan();
  QCoreApplication::processEvents();
  // Elided text is decided when the cells are painted, so it is read only after processEvents and
  // the screenshot.
  ui::qt::test::saveScreenshot(page_, "upgrade-page.png");  // painted: the cells have decided what to cut

  ui::qt::Qt3ListView& view = *page_.getListView();
  const QFontMetrics metrics(view.font());
  std::vector<std::string> shown;
  for (ListViewItem* item = view.firstChild(); item != nullptr; item = item->nextSibling()) {
    auto* row = dynamic_cast<UpgradeOrvaListViewItem*>(item);
    for (int column : {2, 3}) {
      const QString cell = item->text(column);
      shown.push_back(text(cell));
      // The whole text fits the room the style leaves.
      EXPECT_LE(metrics.horizontalAdvance(cell), textRoom(view, column, cell)) << text(cell);
      // No elided text is stored for the cell.
      EXPECT_TRUE(row->getElidedText(column).empty()) << text(cell);
    }
  }
  // The rows come in version order 1.4.0, 1.3.9, 1.3.5 and the long-folder 1.3.2 row. The 1.3.5
  // row has an empty serial number.
  EXPECT_EQ(shown, (std::vector<std::string>{"2026-12-28", "AA000000132-A132", "2026-12-11", "WM999999999-W999",
                                             "File Not Found", "", "2020-09-13", "AB123456789-C123"}));
  // The titles are whole as well.
  const int headerMargin = view.header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view.header());
  for (int column : {2, 3}) {
    EXPECT_GE(view.columnWidth(column),
              view.header()->fontMetrics().horizontalAdvance(view.columnText(column)) + 2 * headerMargin)
        << column;
  }

  // The long file of the oldest row keeps its beginning and its end.
  auto* last = dynamic_cast<UpgradeOrvaListViewItem*>(view.lastItem());
  const std::string file = text(last->text(1));
  const std::string elided = narrow(last->getElidedText(1));
  ASSERT_FALSE(elided.empty()) << file;
  // The ellipsis is three bytes in UTF-8, hence the +3 below.
  const std::size_t mark = elided.find("\u2026");
  ASSERT_NE(mark, std::string::npos) << elided;
  EXPECT_GT(mark, 0u) << elided;
  // Something must follow the mark, so the end of the file is kept.
  EXPECT_LT(mark + 3, elided.size()) << elided;
  EXPECT_EQ(file.substr(0, mark), elided.substr(0, mark));
  // The tail after the mark equals the same number of bytes from the end of the full file.
  EXPECT_EQ(file.substr(file.size() - (elided.size() - mark - 3)), elided.substr(mark + 3));
}

}  // namespace
}  // namespace zor::app::installer
