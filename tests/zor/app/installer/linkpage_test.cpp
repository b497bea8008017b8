/*
 * Tests the installer's shortcut page. Each test builds an install script whose single link "Tool"
 * points at tool.exe and lists shell-folder destinations, then makes a LinkPage for it with the
 * installation directory C:\Apps\Tool. It then checks which check boxes the page offers, how they
 * start and what its message label says, or it calls createLinks and looks for Tool.lnk on the
 * temporary drive. The COM creation failure hook is set before a page is built and cleared right
 * after createLinks, so the failure reaches only that one test's calls.
 */
#include "zor/app/installer/linkpage.h"

#include <gtest/gtest.h>

#include "host/com.h"
#include "support/lnkreader.h"
#include "zor/app/installer/wizardtest.h"
#include "zor/os/filesystem.h"
#include "zor/ui/qt/widgets/checkbox.h"

namespace zor::app::installer {
namespace {

using zor::test::TempDrive;

class LinkPageTest : public test::WizardTest {
 protected:
  // A script whose one link "Tool" has these destinations.
  base::SmartPointer<InstallScript> scriptWith(const std::string& destinations) {
    // The description has a [script] section and one [link] section. The destinations text is
    // inserted into it unchanged, so every test controls exactly which places the parser sees.
    const std::string description = "[script]\nmoduleId = 2\n[link]\nname = Tool\nfile = tool.exe\ndestinations = " +
                                    destinations + "\n";
    // Script files are resolved against the temp folder, and the payload list comes from the
    // test's files folder; both are given as Windows paths.
    return scriptFromDescription(StringConverter::toWString(description), windowsPath(temp("")),
                                 listPayloadFiles(windowsPath(files())));
  }

  std::unique_ptr<LinkPage> pageFor(const std::string& destinations) {
    auto page = std::make_unique<LinkPage>(scriptWith(destinations));
    // A fixed installation directory lets the tests compare a written shortcut's target and
    // working directory with known text.
    page->setInstallDirectory(os::WindowsPath(u"C:\\Apps\\Tool"));
    return page;
  }

  // The host path of the shortcut "Tool.lnk" in a shell folder.
  static std::string shortcutIn(std::int32_t csidl) {
    std::string hostPath;
    // getSpecialFolder gives the Windows path of the shell folder. mapPath turns the path of
    // Tool.lnk inside it into the host path that the TempDrive checks use.
    host::mapPath(StringConverter::toString((os::FileSystem::getSpecialFolder(csidl) / WString(u"Tool.lnk")).getText()),
                  hostPath);
    return hostPath;
  }

  // A missing box becomes "(none)", so one table column can expect either a label or the absence
  // of a box.
  static QString boxText(ui::qt::CheckBox* box) { return box != nullptr ? box->text() : QString("(none)"); }
};

// Shell folder numbers for getSpecialFolder. The tests use them only to find where each shortcut
// would be written.
constexpr std::int32_t kPrograms = 0x02, kCommonPrograms = 0x17, kDesktop = 0x10, kStartMenu = 0x0b;

TEST_F(LinkPageTest, ShowsOneBoxForEachKindOfPlace) {
  struct Case {
    const char* destinations;
    const char* programs;
    const char* desktop;
    const char* startMenu;
  };
  // Each row holds a destination list, then the labels expected for the programs, desktop and
  // start-menu boxes. Row three shows that SENDTO adds no box and that COMMON_STARTMENU brings up
  // the start-menu box.
  const Case cases[] = {
      {"$${DESKTOP}", "(none)", "Create shortcuts on the desktop", "(none)"},
      {"$${COMMON_PROGRAMS},$${DESKTOP},$${STARTMENU}", "Create shortcuts in the program group",
       "Create shortcuts on the desktop", "Create shortcuts in the start menu"},
      {"$${SENDTO},$${COMMON_STARTMENU}", "(none)", "(none)", "Create shortcuts in the start menu"},
  };
  for (const Case& c : cases) {
    auto page = pageFor(c.destinations);
    EXPECT_EQ(boxText(page->programsBox()), c.programs) << c.destinations;
    EXPECT_EQ(boxText(page->desktopBox()), c.desktop) << c.destinations;
    EXPECT_EQ(boxText(page->startMenuBox()), c.startMenu) << c.destinations;
    // Program group and desktop are proposed, the start menu is not.
    if (page->programsBox() != nullptr) {
      EXPECT_TRUE(page->programsBox()->isChecked());
    }
    if (page->desktopBox() != nullptr) {
      EXPECT_TRUE(page->desktopBox()->isChecked());
    }
    if (page->startMenuBox() != nullptr) {
      EXPECT_FALSE(page->startMenuBox()->isChecked());
    }
    // With the shell link object available, the label stays empty in every row.
    EXPECT_TRUE(page->messageLabel().text().isEmpty());
  }
}

TEST_F(LinkPageTest, ShortcutsGoOnlyWhereTheUserChose) {
  // Two programs destinations share one box. The desktop box is then turned off, and the
  // start-menu box, which starts unchecked, is turned on.
  auto page = pageFor("$${PROGRAMS},$${COMMON_PROGRAMS},$${DESKTOP},$${STARTMENU}");
  page->desktopBox()->setChecked(false);
  page->startMenuBox()->setChecked(true);
  page->createLinks();
  // Only the first programs destination gets one.
  EXPECT_TRUE(TempDrive::exists(shortcutIn(kPrograms)));
  EXPECT_FALSE(TempDrive::exists(shortcutIn(kCommonPrograms)));
  EXPECT_FALSE(TempDrive::exists(shortcutIn(kDesktop)));
  EXPECT_TRUE(TempDrive::exists(shortcutIn(kStartMenu)));
  // lnkinfo parses the written shortcut into named fields, such as the target's local path and the
  // working directory.
  std::map<std::string, std::string> fields = zor::test::lnkinfo(shortcutIn(kStartMenu));
  EXPECT_EQ(fields["Local path"], "C:\\Apps\\Tool\\tool.exe");
  // No working directory in the script: the installation directory.
  EXPECT_EQ(fields["Working directory"], "C:\\Apps\\Tool");

  // Nothing chosen: nothing written, no failure.
  auto none = pageFor("$${DESKTOP}");
  none->desktopBox()->setChecked(false);
  // The page's only box is unchecked, so createLinks must return without writing anything and
  // without throwing.
  none->createLinks();
  EXPECT_FALSE(TempDrive::exists(shortcutIn(kDesktop)));
}

TEST_F(LinkPageTest, ExistingShortcutIsReplaced) {
  // A file that is no shortcut already sits where the desktop shortcut goes. lnkinfo reading the
  // new target afterwards shows that createLinks overwrote it.
  TempDrive::writeFile(shortcutIn(kDesktop), "an old shortcut");
  pageFor("$${DESKTOP}")->createLinks();
  EXPECT_EQ(zor::test::lnkinfo(shortcutIn(kDesktop))["Local path"], "C:\\Apps\\Tool\\tool.exe");
}

TEST_F(LinkPageTest, WithoutTheShellLinkObjectNoShortcutsAreOffered) {
  // Object creation fails with class-not-registered from before the page is built until after
  // createLinks, so both run without the shell link object.
  host::com::setCreateInstanceFailure(host::com::RegDb_E_ClassNotReg);
  auto page = pageFor("$${DESKTOP},$${PROGRAMS}");
  page->createLinks();
  // Cleared before the checks, so a failed expectation cannot leave the failure in place for later
  // code.
  host::com::setCreateInstanceFailure(host::com::S_Ok);
  EXPECT_EQ(page->messageLabel().text(), "Shortcuts cannot be created.");
  EXPECT_EQ(page->programsBox(), nullptr);
  EXPECT_EQ(page->desktopBox(), nullptr);
  EXPECT_FALSE(TempDrive::exists(shortcutIn(kDesktop)));
}

TEST_F(LinkPageTest, FolderThatCannotBeMadeFailsTheStep) {
  // A file in the place of the programs folder's sub-folder.
  auto page = pageFor("$${PROGRAMS}\\Blocked");
  std::string programs;
  // The host path of the programs folder, so that a plain file can occupy the spot where the
  // Blocked sub-folder would be created.
  host::mapPath(StringConverter::toString(os::FileSystem::getSpecialFolder(kPrograms).getText()), programs);
  TempDrive::writeFile(programs + "/Blocked", "in the way");
  // createLinks cannot create the sub-folder and must raise an Exception rather than skip the
  // shortcut.
  EXPECT_THROW(page->createLinks(), Exception);
}

}  // namespace
}  // namespace zor::app::installer
