// The set-up program with the upgrade scenarios: from the directory page through the upgrade page
// (or past it, when it is skipped) to the settings of the new installation.
#include <gtest/gtest.h>

#include <QCursor>
#include <QHeaderView>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <new>

#include "zor/app/install/classfactory.h"
#include "zor/app/installer/installationwizard.h"
#include "zor/app/installer/previousinstallationtest.h"
#include "zor/app/installer/upgradeorvapage.h"
#include "zor/app/installer/wizardtest.h"
#include "support/timebound.h"
#include "zor/base/storage/classfactory.h"
#include "zor/ui/qt/widgets/checkbox.h"

namespace zor::app::installer {
namespace {

using test::addNewStyle;
using test::NewStyle;
using test::readSettingsArchive;
using zor::test::TempDrive;
using zor::ui::qt::test::clickWhenModal;

// Only the files, with the upgrade scenarios.
const char* const kUpgradeDescription =
    "[script]\n"
    "moduleId = 2\n"
    "caption = Upgrade Demo\n"
    "directory = Demo\n"
    "enableUpgradeOrvaScenarios = true\n";

// The same with an agreement page before the directory page.
const char* const kUpgradeAgreementDescription =
    "[script]\n"
    "moduleId = 2\n"
    "caption = Upgrade Demo\n"
    "directory = Demo\n"
    "enableUpgradeOrvaScenarios = true\n"
    "agreement = Please read and accept.\n";

// Whether the wizard's scan runs: it shows the busy cursor.
bool scanning() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::BusyCursor;
}

class UpgradeWizardTest : public test::WizardTest {
 protected:
  // The program's registration: the install library's transitions, then the base library's.
  static void SetUpTestSuite() { base::registerClassFactory(); }

  UpgradeWizardTest() {
    TransitionTable own = versionTransitions();
    registry_.tables().registerTransitions(own.records, own.count);
    test::registerBaseTransitions(registry_);
    registry_.tables().closeRegistration(true);
    std::filesystem::create_directories(drive_.driveC() + "/ProgramData");
  }

  // Types a directory that exists, so that no question comes.
  void typeExistingDirectory() {
    os::FileSystem::createPath(os::WindowsPath(u"C:\\Apps\\Demo"));
    typeDirectory("C:\\Apps\\Demo");
  }

  // Types the directory and leaves the directory page.
  void leaveDirectoryPage() {
    typeDirectory("C:\\Apps\\Demo");
    clickWhenModal("&Yes");
    pressNext();
  }

  UpgradeOrvaPage& page() { return *wizard().upgradePage(); }
  void select(const WString& folderEnd) {
    for (auto* item = page().getListView()->firstChild(); item != nullptr; item = item->nextSibling()) {
      const WString& folder =
          dynamic_cast<UpgradeOrvaListViewItem*>(item)->getInstallation().getSettingsFolder().getText();
      if (folder.size() >= folderEnd.size() &&
          folder.compare(folder.size() - folderEnd.size(), folderEnd.size(), folderEnd) == 0) {
        page().getListView()->clearSelection();
        page().getListView()->setSelected(item, true);
      }
    }
  }

  // Replaces the registry of the fixture: nested, it is the one in force.
  base::VersionTransitionRegistry::Substitute registry_;
};

TEST_F(UpgradeWizardTest, TheChosenInstallationIsImportedIntoTheNewSettings) {
  addNewStyle(NewStyle(u"1.3.2").at(1600000000));
  addNewStyle(NewStyle(u"1.3.5").at(1500000000).withFile(test::SettingsFile().serialNumber(u"AB000000135-B135")));
  open(buildFrom(kUpgradeDescription));
  std::vector<std::string> names;
  for (int i = 0; i < wizard().pageCount(); ++i) names.push_back(wizard().page(i)->objectName().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"directoryPage", "upgradeOrvaPage", "installationPage", "finalPage"}));

  leaveDirectoryPage();
  ASSERT_EQ(current(), wizard().upgradePage());
  EXPECT_EQ(wizard().titleLabel().text(), "Upgrade Orvanta");
  EXPECT_EQ(page().getListView()->childCount(), 2);
  // The latest file is preselected; the newer version is chosen instead.
  EXPECT_EQ(page().getSelectedInstallation()->getVersion().getVrmbc(), Vrmbc(1, 3, 2, 0));
  select(u"1.3.5");
  EXPECT_TRUE(wizard().nextButton()->isEnabled());
  pressNext();

  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  const os::WindowsPath settings = defaultSettingsDirectory();
  EXPECT_EQ(test::readFile(settings / u"Machine.cmm"), test::readFile(sharedDataFolder() / u"1.3.5\\Machine.cmm"));
  EXPECT_EQ(test::readFile(settings / u"Tools.calib"), "tools of 1.3.5");
  EXPECT_EQ(test::readFile(settings / u"Orva.uiset"), "interface of 1.3.5");
  base::SmartPointer<base::Array> written = readSettingsArchive(settings / u"Orva.uopt");
  EXPECT_EQ(test::narrow(written->getWString(u"0001:0007")), "kept 1.3.5");
  EXPECT_EQ(test::narrow(test::namedSettingsFile(*written)), test::narrow((settings / u"Machine.cmm").getText()));
}

TEST_F(UpgradeWizardTest, ActivateAsksFirstAndKeepsTheFileWhereItLies) {
  addNewStyle(NewStyle(u"1.3.2").at(1600000000));
  addNewStyle(NewStyle(u"1.3.5").at(1500000000));
  open(buildFrom(kUpgradeDescription));
  leaveDirectoryPage();
  ASSERT_EQ(current(), wizard().upgradePage());
  page().getCmmGroup()->button(UpgradeOrvaPage::activateId)->click();
  clickWhenModal("&Cancel");
  pressNext();
  EXPECT_EQ(current(), wizard().upgradePage());
  clickWhenModal("C&ontinue");
  pressNext();
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  base::SmartPointer<base::Array> written = readSettingsArchive(defaultSettingsDirectory() / u"Orva.uopt");
  EXPECT_EQ(test::narrow(test::namedSettingsFile(*written)),
            test::narrow((sharedDataFolder() / u"1.3.2\\Machine.cmm").getText()));
  EXPECT_FALSE(test::exists(defaultSettingsDirectory() / u"Machine.cmm"));
}

TEST_F(UpgradeWizardTest, ASkippedPageStopsBeforeTheFilesWhenTheImportCannotBeMade) {
  addNewStyle(NewStyle(u"1.4.0"));
  test::writeFile(defaultSettingsDirectory() / u"Machine.cmm", "another machine");
  open(buildFrom(kUpgradeDescription));
  leaveDirectoryPage();
  // The only installation is the version being installed: the page is skipped.
  EXPECT_EQ(current(), wizard().installationPage());
  EXPECT_EQ(status(), "Could not upgrade the settings.");
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/readme.txt")));
  EXPECT_EQ(test::readFile(defaultSettingsDirectory() / u"Machine.cmm"), "another machine");

  // Without the file in the way the skipped page takes the installation over.
  os::FileSystem::deleteFile(defaultSettingsDirectory() / u"Machine.cmm");
  ASSERT_TRUE(wizard().backButton()->isEnabled());
  QTest::mouseClick(wizard().backButton(), Qt::LeftButton);
  ASSERT_EQ(current(), wizard().directoryPage());
  pressNext();
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  base::SmartPointer<base::Array> written = readSettingsArchive(defaultSettingsDirectory() / u"Orva.uopt");
  EXPECT_EQ(test::narrow(written->getWString(u"0001:0007")), "kept 1.4.0");
}

TEST_F(UpgradeWizardTest, WithNothingFoundThePageIsSkippedAndNothingWritten) {
  open(buildFrom(kUpgradeDescription));
  leaveDirectoryPage();
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  EXPECT_FALSE(test::exists(defaultSettingsDirectory() / u"Orva.uopt"));
}

// A planted settings archive whose reading runs out of memory is listed with its status; the
// wizard moves on without a box.
TEST_F(UpgradeWizardTest, AReadingOutOfMemoryIsTheCandidatesStatus) {
  addNewStyle(NewStyle(u"1.3.2"));
  test::FailingClass failing;
  failing.failWith([] { throw std::bad_alloc(); });
  test::writeRawSettingsArchive(sharedDataFolder() / u"1.3.5\\Orva.uopt", test::FailingClass::document("0001:0007"));
  open(buildFrom(kUpgradeDescription));
  os::FileSystem::createPath(os::WindowsPath(u"C:\\Apps\\Demo"));
  typeDirectory("C:\\Apps\\Demo");
  // A box would be noted and closed.
  QStringList boxes;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->windowTitle().isEmpty() || boxes.size() > 10) return;
    for (QLabel* label : modal->findChildren<QLabel*>()) boxes << label->text();
    modal->close();
  });
  watch.start(0);
  pressNext();
  watch.stop();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
  ASSERT_EQ(current(), wizard().upgradePage());
  std::vector<std::int32_t> statuses;
  for (const FoundInstallation& found : page().getFoundInstallations()) statuses.push_back(found.getStatus());
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<std::int32_t>{installationstatus::usable, installationstatus::locationUnknown}));
}

// With more candidates than the list shows, the preselected one (the latest file, here the oldest
// version, sorted last) is scrolled into view when the page opens, also when it opens again.
TEST_F(UpgradeWizardTest, ThePreselectedRowOfALongListIsInView) {
  constexpr int candidates = 30;
  for (int i = 0; i < candidates; ++i) {
    const std::string version = "1.3." + std::to_string(i);
    addNewStyle(NewStyle(WString(version.begin(), version.end())).at(1600000000 - i * 1000));
  }
  open(buildFrom(kUpgradeDescription));
  ui::qt::Qt3ListView& list = *page().getListView();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    typeExistingDirectory();
    pressNext();
    ASSERT_EQ(current(), wizard().upgradePage());
    ASSERT_EQ(list.childCount(), candidates);
    ASSERT_NE(list.selectedItem(), nullptr);
    EXPECT_EQ(dynamic_cast<UpgradeOrvaListViewItem&>(*list.selectedItem()).getInstallation().getVersion().getVrmbc(),
              Vrmbc(1, 3, 0, 0));
    // Whether the row is shown from top to bottom.
    const auto inView = [&list](const QTreeWidgetItem* row) {
      const QRect rect = list.visualItemRect(row);
      return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
    };
    EXPECT_FALSE(inView(list.firstChild())) << "the list is longer than it shows";
    EXPECT_TRUE(inView(list.selectedItem()));
    // Sorts by a click on a column's title: the selected row moves, and stays in view.
    const QTreeWidgetItem* selected = list.selectedItem();
    QHeaderView& header = *list.header();
    for (const char* title : {"File Date", "File Date", "CMM Serial Number", "Version", "Version"}) {
      SCOPED_TRACE(title);
      int column = 0;
      while (column < list.columns() && list.columnText(column) != title) ++column;
      ASSERT_LT(column, list.columns());
      const QPoint middle(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
      QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, middle);
      EXPECT_EQ(list.sortColumn(), column);
      EXPECT_EQ(static_cast<const QTreeWidgetItem*>(list.selectedItem()), selected);
      EXPECT_TRUE(inView(selected));
    }
    // The user scrolls to the top and goes back.
    list.scrollToTop();
    QTest::mouseClick(wizard().backButton(), Qt::LeftButton);
  }
}

// Planted archives that take seconds each to read hold the scan: Cancel, Escape and the close box
// stop it at once, within the reading of a candidate, and the wizard ends as after Cancel.
TEST_F(UpgradeWizardTest, CancellingTheScanOfSlowCandidatesEndsTheWizardAtOnce) {
  for (const char16_t* version : {u"1.3.1", u"1.3.2", u"1.3.3"})
    test::plantHugeArchive(sharedDataFolder() / version / u"Orva.uopt");
  const os::WindowsPath installer = buildFrom(kUpgradeDescription);
  struct Way {
    const char* name;
    std::function<void(InstallationWizard&)> cancel;
  };
  const Way ways[] = {
      {"Cancel", [](InstallationWizard& w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); }},
      {"Escape", [](InstallationWizard& w) { QTest::keyClick(&w.directoryPage()->directoryEdit(), Qt::Key_Escape); }},
      {"the close box", [](InstallationWizard& w) { w.windowHandle()->close(); }},
      {"Cancel's shortcut",
       [](InstallationWizard& w) { QTest::keyClick(&w.directoryPage()->directoryEdit(), Qt::Key_C, Qt::AltModifier); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    open(installer);
    typeExistingDirectory();
    // The user cancels as soon as the scan serves the events again after its start, which a scan
    // that serves them only between candidates does when the first one has been read.
    int servings = 0;
    bool cancelled = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (!scanning() || ++servings < 2) return;
      during.stop();
      cancelled = true;
      way.cancel(wizard());
    });
    during.start(0);
    const auto started = std::chrono::steady_clock::now();
    pressNext();
    const auto ended = std::chrono::steady_clock::now();
    during.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_LT(ended - started, zor::test::timeBound(std::chrono::milliseconds(300)));
    EXPECT_FALSE(wizard().isVisible());
    EXPECT_EQ(wizard().exitCode(), InstallationWizard::exitCancelled);
    EXPECT_EQ(current(), wizard().directoryPage());
    EXPECT_TRUE(page().getFoundInstallations().empty());
    EXPECT_EQ(page().getListView()->childCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

// Other input during the scan starts nothing: each leads the scan to the upgrade page, once, with
// the directory as it was typed.
TEST_F(UpgradeWizardTest, DuringTheScanOnlyCancellingActs) {
  addNewStyle(NewStyle(u"1.3.2").at(1600000000));
  addNewStyle(NewStyle(u"1.3.5").at(1500000000));
  const os::WindowsPath installer = buildFrom(kUpgradeAgreementDescription);
  struct Input {
    const char* name;
    std::function<void(InstallationWizard&)> act;
  };
  const Input inputs[] = {
      {"a click on Back", [](InstallationWizard& w) { QTest::mouseClick(w.backButton(), Qt::LeftButton); }},
      {"a click on Next", [](InstallationWizard& w) { QTest::mouseClick(w.nextButton(), Qt::LeftButton); }},
      {"Return", [](InstallationWizard& w) { QTest::keyClick(&w.directoryPage()->directoryEdit(), Qt::Key_Return); }},
      {"Next's shortcut",
       [](InstallationWizard& w) { QTest::keyClick(&w.directoryPage()->directoryEdit(), Qt::Key_N, Qt::AltModifier); }},
      {"Back's shortcut",
       [](InstallationWizard& w) { QTest::keyClick(&w.directoryPage()->directoryEdit(), Qt::Key_B, Qt::AltModifier); }},
      {"typing", [](InstallationWizard& w) { QTest::keyClicks(&w.directoryPage()->directoryEdit(), "typed"); }},
      {"Back called by the program", [](InstallationWizard& w) { w.back(); }},
      {"Next called by the program", [](InstallationWizard& w) { w.next(); }},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.name);
    open(installer);
    accept();
    pressNext();
    ASSERT_EQ(current(), wizard().directoryPage());
    ASSERT_TRUE(wizard().backButton()->isEnabled());
    typeExistingDirectory();
    bool duringScan = false;
    QTimer::singleShot(0, [&] {
      duringScan = scanning();
      input.act(wizard());
    });
    pressNext();
    EXPECT_TRUE(duringScan);
    EXPECT_EQ(current(), wizard().upgradePage());
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_EQ(wizard().directoryPage()->directoryEdit().text().toStdString(), "C:\\Apps\\Demo");
    EXPECT_EQ(page().getListView()->childCount(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

}  // namespace
}  // namespace zor::app::installer
