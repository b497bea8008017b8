#include "zor/app/installer/installationwizard.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>

#include "support/lnkreader.h"
#include "zor/app/install/secrets.h"
#include "zor/app/installer/linkpage.h"
#include "zor/app/installer/wizardtest.h"
#include "zor/os/filesystem.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/util/zipfile.h"

namespace zor::app::installer {
namespace {

using test::kFullDescription;
using test::kPlainDescription;
using test::WizardTest;
using zor::test::TempDrive;
using zor::ui::qt::test::clickWhenModal;
using zor::ui::qt::test::whenModal;

std::string hostPathOf(const os::WindowsPath& path) {
  std::string hostPath;
  EXPECT_TRUE(host::mapPath(StringConverter::toString(path.getText()), hostPath)) << StringConverter::toString(path.getText());
  return hostPath;
}

bool isReadOnly(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 && (status.st_mode & 0222) == 0;
}

// The text and caption of the next modal box, which is then closed with `button`.
struct SeenBox {
  QString caption;
  QString text;
};
void answerBox(SeenBox& seen, const QString& button) {
  whenModal([&seen, button](QWidget& modal) {
    seen.caption = modal.windowTitle();
    for (QLabel* label : modal.findChildren<QLabel*>()) seen.text += label->text() + "\n";
    auto* pressed = qobject_cast<QAbstractButton*>(ui::qt::test::findButton(modal, button));
    if (pressed == nullptr) {
      ADD_FAILURE() << "no button " << button.toStdString();
      modal.close();
      return;
    }
    pressed->click();
  });
}

// Answers Yes to the question whether to create the directory, then the error box that comes after
// it; `next` presses Next. The error box as seen.
SeenBox errorAfterAgreeingToCreate(const std::function<void()>& next) {
  clickWhenModal("&Yes");
  SeenBox error;
  QTimer::singleShot(0, [&] { answerBox(error, "&Ok"); });
  next();
  return error;
}

// --- Pages, title and buttons -------------------------------------------------------------------

TEST_F(WizardTest, PagesFollowTheScript) {
  struct Case {
    const char* description;
    std::vector<const char*> pages;
  };
  const Case cases[] = {
      {kPlainDescription, {"directoryPage", "installationPage", "finalPage"}},
      {kFullDescription, {"agreementPage", "directoryPage", "linkPage", "installationPage", "finalPage"}},
  };
  for (const Case& c : cases) {
    InstallationWizard& shown = open(buildFrom(c.description));
    std::vector<std::string> names;
    for (int i = 0; i < shown.pageCount(); ++i) names.push_back(shown.page(i)->objectName().toStdString());
    EXPECT_EQ(names, std::vector<std::string>(c.pages.begin(), c.pages.end()));
    EXPECT_EQ(shown.currentPage(), shown.page(0));
    EXPECT_FALSE(shown.helpButton()->isVisible());
    EXPECT_EQ(shown.upgradePage(), nullptr);
  }
  // Without an agreement the directory page comes first and has no Back.
  open(buildFrom(kPlainDescription));
  EXPECT_EQ(current(), wizard().directoryPage());
  EXPECT_FALSE(wizard().backButton()->isEnabled());
  EXPECT_TRUE(wizard().nextButton()->isEnabled());
  EXPECT_EQ(wizard().titleLabel().text(), "Select installation directory");
  ui::qt::test::saveScreenshot(wizard(), "installer-directory-page.png");
}

TEST_F(WizardTest, WindowTitleTakesTheCaptionOverride) {
  const os::WindowsPath installer = buildFrom(kPlainDescription);
  EXPECT_EQ(open(installer).windowTitle(), "Plain Demo - Installer");
  EXPECT_EQ(open(installer, u"Measuring Suite").windowTitle(), "Measuring Suite - Installer");
  // The caption is not translated, nor taken for a pattern.
  EXPECT_EQ(open(installer, u"%1 Suite").windowTitle(), "%1 Suite - Installer");
  EXPECT_FALSE(wizard().windowIcon().isNull());
}

TEST_F(WizardTest, NextWaitsForTheAgreement) {
  open(buildFrom(kFullDescription));
  ASSERT_EQ(current(), wizard().agreementPage());
  EXPECT_FALSE(wizard().nextButton()->isEnabled());
  EXPECT_FALSE(wizard().backButton()->isEnabled());
  pressNext();
  EXPECT_EQ(current(), wizard().agreementPage());
  accept();
  EXPECT_TRUE(wizard().nextButton()->isEnabled());
  QTest::mouseClick(&wizard().agreementPage()->agreementWidget().declineButton(), Qt::LeftButton);
  EXPECT_FALSE(wizard().nextButton()->isEnabled());
  accept();
  ui::qt::test::saveScreenshot(wizard(), "installer-agreement-page.png");
  pressNext();
  EXPECT_EQ(current(), wizard().directoryPage());
  EXPECT_TRUE(wizard().backButton()->isEnabled());
}

// --- The directory page -------------------------------------------------------------------------

// The directory that the page proposes for a script's "directory", and the one expected.
struct Proposal {
  const char16_t* scriptDirectory;
  WString proposed;
};

void expectProposals(std::initializer_list<Proposal> proposals) {
  for (const Proposal& p : proposals) {
    EXPECT_EQ(SelectDirectoryPage::proposedDirectory(2, os::WindowsPath(p.scriptDirectory, u"\\")).getText(),
              p.proposed)
        << StringConverter::toString(p.scriptDirectory);
  }
}

TEST_F(WizardTest, DirectoryProposalFollowsTheScriptTemplate) {
  const WString programs = os::FileSystem::getProgramFilesDirectory().getText();
  expectProposals({
      {u"", programs + u"\\Orvanta"},
      {u"Sub\\Dir", programs + u"\\Orvanta\\Sub\\Dir"},
      {u"$${PROGRAM_FILES}\\Other", programs + u"\\Other"},
      {u"D:\\Fixed", u"D:\\Fixed"},
  });
  open(buildFrom(kPlainDescription));
  EXPECT_EQ(wizard().directoryPage()->getDirectory().getText(), programs + u"\\Orvanta\\Demo");
}

// Where the shell gives no program-files folder (here "Program Files" is a file), the page falls back
// to "c:\Program Files", and the script's placeholder for that folder stands for the same: the page
// never offers a path with a placeholder in it. Creating the directory then says what is in the way.
TEST_F(WizardTest, WithoutAProgramFilesFolderItsFallbackIsOfferedNeverItsPlaceholder) {
  ASSERT_FALSE(os::FileSystem::getProgramFilesDirectory().getText().empty());
  std::filesystem::remove_all(onC("Program Files"));
  TempDrive::writeFile(onC("Program Files"), "in the way");
  ASSERT_TRUE(os::FileSystem::getProgramFilesDirectory().getText().empty());
  expectProposals({
      {u"", u"c:\\Program Files\\Orvanta"},
      {u"Sub\\Dir", u"c:\\Program Files\\Orvanta\\Sub\\Dir"},
      {u"$${PROGRAM_FILES}\\Orvanta Demo", u"c:\\Program Files\\Orvanta Demo"},
      {u"$${COMMON_APPDATA}\\Demo", u"C:\\ProgramData\\Demo"},
  });

  open(buildFrom("[script]\nmoduleId = 2\ncaption = Demo\ndirectory = $${PROGRAM_FILES}\\Orvanta Demo\n"));
  ASSERT_EQ(current(), wizard().directoryPage());
  EXPECT_EQ(wizard().directoryPage()->getDirectory().getText(), u"c:\\Program Files\\Orvanta Demo");
  const SeenBox error = errorAfterAgreeingToCreate([&] { pressNext(); });
  EXPECT_EQ(current(), wizard().directoryPage());
  EXPECT_EQ(error.caption, "Error");
  EXPECT_TRUE(error.text.contains("already exists as a file.")) << error.text.toStdString();
  EXPECT_EQ(TempDrive::readFile(onC("Program Files")), "in the way");
}

TEST_F(WizardTest, BrowseReplacesTheDirectoryOnlyWhenOneIsChosen) {
  open(buildFrom(kPlainDescription));
  TempDrive::makeDirectory(onC("picked"));
  SelectDirectoryPage& page = *wizard().directoryPage();
  const QString before = page.directoryEdit().text();
  QString caption;
  ui::qt::test::chooseInFileDialog(QString(), nullptr, nullptr, &caption);
  page.browse();
  EXPECT_EQ(page.directoryEdit().text(), before);
  EXPECT_EQ(caption, "Select installation directory");
  ui::qt::test::chooseInFileDialog(QString::fromStdString(onC("picked")));
  page.browse();
  EXPECT_EQ(page.getDirectory().getText(), u"C:\\picked");
}

TEST_F(WizardTest, DirectoryThatIsEmptyOrNotAFullPathIsRefused) {
  open(buildFrom(kPlainDescription));
  for (const char* text : {"", "   ", "relative\\folder", "\\no-drive", "C:no-separator"}) {
    typeDirectory(text);
    SeenBox seen;
    answerBox(seen, "&Ok");
    pressNext();
    EXPECT_EQ(current(), wizard().directoryPage()) << text;
    EXPECT_TRUE(seen.text.contains(std::string(text).find_first_not_of(' ') == std::string::npos
                                       ? "Please enter the installation directory."
                                       : "is not a full path"))
        << text << ": " << seen.text.toStdString();
  }
  EXPECT_FALSE(TempDrive::exists(temp("relative")));
}

TEST_F(WizardTest, MissingDirectoryIsCreatedOnlyWhenTheUserAgrees) {
  open(buildFrom(kPlainDescription));
  typeDirectory("  C:\\Apps\\Demo  ");
  SeenBox seen;
  answerBox(seen, "&No");
  pressNext();
  EXPECT_EQ(current(), wizard().directoryPage());
  EXPECT_TRUE(seen.text.contains("The directory does not exist, do you want to create it?"));
  EXPECT_EQ(seen.caption, "Plain Demo - Installer");
  EXPECT_FALSE(TempDrive::exists(onC("Apps")));

  // Yes creates both levels (the blanks around the text are dropped) and goes on; the
  // installation then runs on its own and ends on the final page.
  clickWhenModal("&Yes");
  pressNext();
  EXPECT_TRUE(TempDrive::exists(onC("Apps/Demo")));
  EXPECT_EQ(current(), wizard().finalPage());
  EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/readme.txt")), TempDrive::readFile(files() + "/readme.txt"));
}

TEST_F(WizardTest, DirectoryThatCannotBeCreatedShowsAnErrorBox) {
  open(buildFrom(kPlainDescription));
  TempDrive::makeDirectory(onC("locked"));
  TempDrive::writeFile(onC("locked/file"), "in the way");
  typeDirectory("C:\\locked\\file\\below");
  const SeenBox error = errorAfterAgreeingToCreate([&] { pressNext(); });
  EXPECT_EQ(current(), wizard().directoryPage());
  EXPECT_EQ(error.caption, "Error");
}

// --- The installation ---------------------------------------------------------------------------

class InstallationTest : public WizardTest {
 protected:
  // Walks from the first page to the installation with the directory given; `onLinkPage` runs on
  // the shortcut page before it is left.
  void walkTo(const std::string& directory, const std::function<void(LinkPage&)>& onLinkPage = {}) {
    if (wizard().agreementPage() != nullptr) {
      accept();
      pressNext();
    }
    typeDirectory(directory);
    if (!os::FileSystem::isDirectory(os::WindowsPath(StringConverter::toWString(directory)))) clickWhenModal("&Yes");
    pressNext();
    if (current() == wizard().linkPage()) {
      if (onLinkPage) onLinkPage(*wizard().linkPage());
      pressNext();
    }
  }
};

TEST_F(InstallationTest, InstallsFilesSharedFolderAndShortcuts) {
  open(buildFrom(kFullDescription));
  walkTo("C:\\Apps\\Demo");
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  EXPECT_TRUE(wizard().isInstalled());
  EXPECT_EQ(wizard().exitCode(), InstallationWizard::exitInstalled);
  EXPECT_FALSE(wizard().cancelButton()->isEnabled());
  EXPECT_FALSE(wizard().backButton()->isEnabled());
  EXPECT_TRUE(wizard().finishButton()->isVisible());
  EXPECT_TRUE(wizard().finishButton()->isEnabled());
  EXPECT_EQ(status(), "All files have been copied.");
  ui::qt::test::saveScreenshot(wizard(), "installer-final-page.png");

  // The files, byte for byte, read-only where the script says so.
  EXPECT_TRUE(TempDrive::readFile(onC("Apps/Demo/bin/app.exe")) == payloadBytes());
  EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/readme.txt")), "Read me first.\r\n");
  EXPECT_TRUE(isReadOnly(onC("Apps/Demo/readme.txt")));
  EXPECT_FALSE(isReadOnly(onC("Apps/Demo/bin/app.exe")));
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/bin/app.exe.~install")));

  // The shared data folder lets the group users work with everything made below it.
  const std::string shared = hostPathOf(os::FileSystem::getCommonAppDataDirectory() / WString(u"Orvanta"));
  const std::string acl = zor::test::runProgram({"getfacl", "-p", shared});
  EXPECT_NE(acl.find("default:group:users:rwx"), std::string::npos) << acl;

  // One shortcut in the programs sub-folder and one on the desktop; none in the start menu.
  const std::string programsLink =
      hostPathOf(os::FileSystem::getSpecialFolder(0x02) / WString(u"Demo") / WString(u"Demo.lnk"));
  const std::string desktopLink = hostPathOf(os::FileSystem::getSpecialFolder(0x10) / WString(u"Demo.lnk"));
  for (const std::string& link : {programsLink, desktopLink}) {
    std::map<std::string, std::string> fields = zor::test::lnkinfo(link);
    ASSERT_FALSE(fields.empty()) << link;
    EXPECT_EQ(fields["Local path"], "C:\\Apps\\Demo\\bin\\app.exe") << link;
    EXPECT_EQ(fields["Working directory"], "C:\\Apps\\Demo\\bin") << link;
    EXPECT_EQ(fields["Icon location"], "C:\\Apps\\Demo\\bin\\app.exe") << link;
    EXPECT_EQ(fields["Command line arguments"], "/start") << link;
    EXPECT_EQ(fields["Description"], "Starts the demo") << link;
  }
  EXPECT_FALSE(TempDrive::exists(hostPathOf(os::FileSystem::getSpecialFolder(0x0b)) + "/Demo.lnk"));

  // Finish closes the wizard.
  QTest::mouseClick(wizard().finishButton(), Qt::LeftButton);
  EXPECT_FALSE(wizard().isVisible());
  EXPECT_EQ(wizard().result(), QDialog::Accepted);
}

TEST_F(InstallationTest, ExistingFilesAreReplacedWithTheScriptsAttributes) {
  // An earlier installation left both files read-only; readme stays read-only, app.exe becomes
  // writable.
  os::FileSystem::createPath(os::WindowsPath(u"C:\\Apps\\Demo\\bin"));
  for (const char* name : {"Apps/Demo/readme.txt", "Apps/Demo/bin/app.exe"}) {
    TempDrive::writeFile(onC(name), "old");
    ::chmod(onC(name).c_str(), 0444);
  }
  open(buildFrom(kFullDescription));
  walkTo("C:\\Apps\\Demo");
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/readme.txt")), "Read me first.\r\n");
  EXPECT_TRUE(isReadOnly(onC("Apps/Demo/readme.txt")));
  EXPECT_TRUE(TempDrive::readFile(onC("Apps/Demo/bin/app.exe")) == payloadBytes());
  EXPECT_FALSE(isReadOnly(onC("Apps/Demo/bin/app.exe")));
}

// The failure an installation shows, and what "Information" tells about it.
struct ShownFailure {
  QString status;
  QString details;
};

class FailedInstallationTest : public InstallationTest {
 protected:
  ShownFailure failure() {
    ShownFailure shown{status(), {}};
    InstallationPage& page = *wizard().installationPage();
    EXPECT_TRUE(page.informationButton().isVisible());
    EXPECT_EQ(current(), &page);
    EXPECT_TRUE(wizard().backButton()->isEnabled());
    EXPECT_FALSE(wizard().nextButton()->isEnabled());
    EXPECT_TRUE(wizard().cancelButton()->isEnabled());
    EXPECT_FALSE(wizard().isInstalled());
    EXPECT_EQ(wizard().exitCode(), InstallationWizard::exitCancelled);
    if (page.getErrorInformation().isValid()) shown.details = ui::qt::fromWString(page.getErrorInformation()->getText());
    return shown;
  }

  // The step failed on the payload file `entry`, to be installed as `target`.
  void expectFailedOn(const char* entry, const char* target) {
    ShownFailure shown = failure();
    EXPECT_EQ(shown.status, "Installation failed.");
    const QString text = QStringLiteral("The payload file '%1' could not be installed as '%2'.").arg(entry, target);
    EXPECT_TRUE(shown.details.contains(text)) << shown.details.toStdString();
  }

  // Flips one byte in the middle of the data of the installer's first payload entry.
  void damageFirstEntry(const os::WindowsPath& installer, const std::string& entryName) {
    const std::string hostPath = hostPathOf(installer);
    std::string bytes = TempDrive::readFile(hostPath);
    const std::size_t programSize = TempDrive::readFile(temp("program")).size();
    const std::size_t data = programSize + 30 + entryName.size() + 12;
    bytes[data + 200] = static_cast<char>(bytes[data + 200] ^ 0x5A);
    TempDrive::writeFile(hostPath, bytes);
  }
};

TEST_F(FailedInstallationTest, DamagedPayloadFailsTheInstallation) {
  const os::WindowsPath installer = buildFrom(kPlainDescription);
  // The builder writes the files in the script's order: bin\app.exe comes first (path order).
  damageFirstEntry(installer, "bin\\app.exe");
  os::FileSystem::createPath(os::WindowsPath(u"C:\\Apps\\Demo\\bin"));
  TempDrive::writeFile(onC("Apps/Demo/bin/app.exe"), "the earlier version");
  open(installer);
  walkTo("C:\\Apps\\Demo");
  expectFailedOn("bin\\app.exe", "C:\\Apps\\Demo\\bin\\app.exe");
  // Neither a damaged file nor a half-written one: the earlier file is as it was.
  EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/bin/app.exe")), "the earlier version");
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/bin/app.exe.~install")));
  ui::qt::test::saveScreenshot(wizard(), "installer-failed-page.png");

  // "Information" shows the failure with its details; closing it leaves the page as it was.
  SeenBox seen;
  answerBox(seen, "&Ok");
  QTest::mouseClick(&wizard().installationPage()->informationButton(), Qt::LeftButton);
  EXPECT_EQ(seen.caption, "Information");
  EXPECT_EQ(status(), "Installation failed.");

  // Back leads to the directory page, and a new run starts from the first step.
  QTest::mouseClick(wizard().backButton(), Qt::LeftButton);
  EXPECT_EQ(current(), wizard().directoryPage());
}

// Many files installed side by side, one of them failing in the middle of the list.
class ManyFilesInstallationTest : public FailedInstallationTest {
 protected:
  static constexpr int kFiles = 40;
  static constexpr int kFailing = 20;

  ManyFilesInstallationTest() {
    TempDrive::makeDirectory(files() + "/data");
    for (int i = 0; i < kFiles; ++i) TempDrive::writeFile(files() + "/" + name(i), contents(i));
  }

  // "data/file07.bin": the list of the archive is in path order.
  static std::string name(int i) { return "data/file" + std::string(1, char('0' + i / 10)) + char('0' + i % 10) + ".bin"; }
  static std::string contents(int i) {
    std::string bytes = "file " + name(i) + "\n";
    for (int n = 0; n < 5000 + i * 997; ++n) bytes.push_back(static_cast<char>((n * 31 + i * 7 + n / 7) & 0xFF));
    return bytes;
  }

  // The files below the installation folder that are left from writing.
  std::vector<std::string> partialFiles() const {
    std::vector<std::string> found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(onC("Apps/Demo"))) {
      const std::string path = item.path().string();
      if (path.size() > 9 && path.compare(path.size() - 9, 9, ".~install") == 0) found.push_back(path);
    }
    return found;
  }
};

TEST_F(ManyFilesInstallationTest, AFailureInTheMiddleKeepsTheFilesBeforeIt) {
  struct Case {
    const char* what;
    const char* installer;
    // Spoils the installer or the installation folder (a host path).
    std::function<void(const os::WindowsPath&, const std::string&)> spoil;
  };
  const Case cases[] = {
      {"damaged entry", "setup-damaged",
       [](const os::WindowsPath& installer, const std::string&) {
         const std::string hostPath = hostPathOf(installer);
         util::ZipEntry entry;
         {
           base::SmartPointer<base::FileStream> file(new base::FileStream);
           file->open(installer, 1);
           base::SmartPointer<util::Zipfile> archive(new util::Zipfile(file, false));
           entry = *archive->findEntry(os::WindowsPath(StringConverter::toWString(name(kFailing)), u"/"));
           file->close();
         }
         std::string bytes = TempDrive::readFile(hostPath);
         const std::size_t at = entry.localHeaderOffset + 30 + entry.nameLength + entry.compressedSize / 2;
         bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
         TempDrive::writeFile(hostPath, bytes);
       }},
      {"folder in the target's place", "setup-folder",
       [](const os::WindowsPath&, const std::string& folder) {
         TempDrive::makeDirectory(folder + "/" + name(kFailing));
         TempDrive::writeFile(folder + "/" + name(kFailing) + "/inside", "in the way");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(onC("Apps"));
    os::FileSystem::createPath(os::WindowsPath(u"C:\\Apps\\Demo\\data"));
    // An earlier version of a file after the failing one stays as it was.
    TempDrive::writeFile(onC("Apps/Demo/" + name(kFailing + 1)), "the earlier version");
    const os::WindowsPath installer = buildFrom(kPlainDescription, c.installer);
    c.spoil(installer, onC("Apps/Demo"));
    open(installer);
    walkTo("C:\\Apps\\Demo");
    expectFailedOn("data\\file20.bin", "C:\\Apps\\Demo\\data\\file20.bin");
    for (int i = 0; i < kFailing; ++i) {
      EXPECT_TRUE(TempDrive::readFile(onC("Apps/Demo/" + name(i))) == contents(i)) << name(i);
    }
    EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/" + name(kFailing + 1))), "the earlier version");
    for (int i = kFailing + 2; i < kFiles; ++i) EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/" + name(i)))) << name(i);
    EXPECT_EQ(partialFiles(), std::vector<std::string>());
    wizard_->hide();
    wizard_.reset();
  }
}

TEST_F(InstallationTest, FilesOfOneTargetAreInstalledInTurn) {
  // Two entries for one target: the later one in the archive's order is the one that stays.
  const char* description =
      "[script]\n"
      "moduleId = 2\n"
      "caption = Same Target\n"
      "directory = Demo\n"
      "[file]\n"
      "source = bin\\app.exe\n"
      "destination = same.bin\n"
      "[file]\n"
      "source = readme.txt\n"
      "destination = same.bin\n";
  open(buildFrom(description));
  walkTo("C:\\Apps\\Demo");
  ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
  EXPECT_EQ(TempDrive::readFile(onC("Apps/Demo/same.bin")), "Read me first.\r\n");
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/same.bin.~install")));
}

TEST_F(FailedInstallationTest, WrongPayloadKeyThatPassesTheCheckByteFailsTheInstallation) {
  // Another key whose password for the entry passes the one-byte check of the encryption header:
  // only the CRC of the deciphered bytes tells it is wrong.
  const os::WindowsPath installer = buildFrom(kPlainDescription);
  base::SmartPointer<base::FileStream> file(new base::FileStream);
  file->open(installer, 1);
  base::SmartPointer<util::Zipfile> archive(new util::Zipfile(file, false));
  const std::uint32_t crc = archive->getCrc(os::WindowsPath(u"bin\\app.exe"));
  WString wrongKey;
  for (std::uint32_t i = 0; i < 100000 && wrongKey.empty(); ++i) {
    WString candidate = StringConverter::uintToHexWString(i, true, 32);
    secrets::payloadKey.setValue(candidate);
    if (archive->checkPasswords(payloadEntryPassword(crc), true)) wrongKey = candidate;
  }
  file->close();
  ASSERT_FALSE(wrongKey.empty());
  secrets::payloadKey.setValue(wrongKey);
  open(installer);
  walkTo("C:\\Apps\\Demo");
  secrets::payloadKey.reset();
  ShownFailure shown = failure();
  EXPECT_EQ(shown.status, "Installation failed.");
  EXPECT_TRUE(shown.details.contains("The payload file 'bin\\app.exe' could not be installed"))
      << shown.details.toStdString();
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/bin/app.exe")));
}

TEST_F(FailedInstallationTest, ScriptFileWithoutEntryFailsBeforeAnythingIsInstalled) {
  // An installer whose archive lacks the entry of one script file: the script is taken from a
  // complete installer, the archive from one without the file.
  const os::WindowsPath installer = buildFrom(kPlainDescription);
  TempDrive::writeFile(files() + "/bin/app.exe", "");
  ::unlink((files() + "/bin/app.exe").c_str());
  // Rebuilding with the description would no longer name it; a hand-made archive keeps the script.
  base::SmartPointer<base::FileStream> file(new base::FileStream);
  file->open(installer, 1);
  base::SmartPointer<util::Zipfile> archive(new util::Zipfile(file, false));
  archive->open(os::WindowsPath(u"__info__"), 1, secrets::scriptPassword.getBytes());
  std::string script;
  std::uint8_t buffer[4096];
  for (std::uint32_t n; (n = archive->read(buffer, sizeof buffer)) > 0;) script.append(reinterpret_cast<char*>(buffer), n);
  archive->closeStream();
  file->close();
  test::writeInstaller(temp("partial-setup"), "MZ",
                       {{u"readme.txt", "Read me first.\r\n", payloadEntryPassword(0)},
                        {u"__info__", script, secrets::scriptPassword.getBytes()}});
  open(windowsPath(temp("partial-setup")));
  walkTo("C:\\Apps\\Demo");
  ShownFailure shown = failure();
  EXPECT_EQ(shown.status, "Installation failed.");
  EXPECT_TRUE(shown.details.contains("bin\\app.exe")) << shown.details.toStdString();
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/readme.txt")));
}

// A script that places a file and shortcuts through the shell's folders, as the demo's does.
const char* const kShellFoldersDescription =
    "[script]\n"
    "moduleId = 2\n"
    "caption = Folders Demo\n"
    "directory = Demo\n"
    "[file]\n"
    "source = readme.txt\n"
    "destination = $${COMMON_DOCUMENTS}\\Demo\\readme.txt\n"
    "[link]\n"
    "name = Demo\n"
    "file = bin\\app.exe\n"
    "arguments = /open \"$${DOCUMENTS}\"\n"
    "workingDirectory = bin\n"
    "destinations = $${PROGRAMS}\\Demo,$${DESKTOP}\n"
    "[link]\n"
    "name = Read Me\n"
    "file = $${COMMON_DOCUMENTS}\\Demo\\readme.txt\n"
    "destinations = $${PROGRAMS}\\Demo,$${STARTMENU}\n";

// A drive of its own, laid out at its first use, on which a standard folder is then replaced by a
// file or by a link to an empty folder outside the drive.
class DriveWithoutAFolder {
 public:
  DriveWithoutAFolder() : outside_(drive_.base() + "/outside") { TempDrive::makeDirectory(outside_); }

  // Lays the drive out and replaces `folder` (below the drive; none when empty).
  void replace(const std::string& folder, bool asLink) {
    ASSERT_FALSE(os::FileSystem::getSpecialFolder(0x10).getText().empty());
    if (folder.empty()) return;
    std::filesystem::remove_all(onDrive(folder));
    if (asLink) {
      ASSERT_EQ(::symlink(outside_.c_str(), onDrive(folder).c_str()), 0);
    } else {
      TempDrive::writeFile(onDrive(folder), "a file in the folder's place");
    }
  }

  std::string onDrive(const std::string& relative) const { return drive_.driveC() + "/" + relative; }
  std::string driveC() const { return drive_.driveC(); }

  // No folder is named after a placeholder, and nothing went where a link leads.
  void expectNothingThroughPlaceholders() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_.base())) {
      EXPECT_EQ(entry.path().string().find("$${"), std::string::npos) << entry.path();
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside_));
  }

 private:
  TempDrive drive_;
  std::string outside_;
};

// A shell folder that this machine lacks (a file in its place, or a link to a folder without the
// standard folders) fails the step that would write through its placeholder, before the step writes
// anything: nothing is made in a folder named after the placeholder. A shortcut that goes to no chosen
// place needs none of its folders.
TEST_F(FailedInstallationTest, APlaceholderWithoutAFolderFailsItsStepBeforeItWritesAnything) {
  const std::string user = "users/" + host::loginName();
  const std::string programs = user + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
  const std::string startMenu = user + "/AppData/Roaming/Microsoft/Windows/Start Menu";
  const os::WindowsPath installer = buildFrom(kShellFoldersDescription);
  struct Case {
    const char* name;
    std::string folder;  // below the drive; empty for none
    bool asLink;         // a link to an empty folder, else a file
    const char* status;
    const char* missing;
    // The places chosen on the shortcut page: program group, desktop, start menu.
    std::array<bool, 3> chosen = {true, true, false};
    // After a good end, the shortcuts below the drive.
    std::set<std::string> shortcuts = {};
  };
  const Case cases[] = {
      {"every folder there", "", false, "All files have been copied.", nullptr, {true, true, false},
       {programs + "/Demo/Demo.lnk", programs + "/Demo/Read Me.lnk", user + "/Desktop/Demo.lnk"}},
      {"the all users' documents a file", "users/Public/Documents", false, "Installation failed.",
       "$${COMMON_DOCUMENTS}"},
      {"the all users' folder a link", "users/Public", true, "Installation failed.", "$${COMMON_DOCUMENTS}"},
      {"the desktop a file", user + "/Desktop", false, "Could not create shortcuts.", "$${DESKTOP}"},
      {"the documents a file", user + "/Documents", false, "Could not create shortcuts.", "$${DOCUMENTS}"},
      {"the login's folder a link", user, true, "Could not create shortcuts.", "$${DOCUMENTS}"},
      // The shortcut whose arguments need the documents folder, to the desktop only or nowhere.
      {"the documents a file, their shortcut on the desktop", user + "/Documents", false,
       "Could not create shortcuts.", "$${DOCUMENTS}", {false, true, false}},
      {"the documents a file, their shortcut nowhere", user + "/Documents", false, "All files have been copied.",
       nullptr, {false, false, false}, {}},
      {"the documents a file, their shortcut nowhere, the other in the start menu", user + "/Documents", false,
       "All files have been copied.", nullptr, {false, false, true}, {startMenu + "/Read Me.lnk"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    DriveWithoutAFolder drive;
    ASSERT_NO_FATAL_FAILURE(drive.replace(each.folder, each.asLink));
    open(installer);
    walkTo("C:\\Apps\\Demo", [&each](LinkPage& page) {
      page.programsBox()->setChecked(each.chosen[0]);
      page.desktopBox()->setChecked(each.chosen[1]);
      page.startMenuBox()->setChecked(each.chosen[2]);
    });
    const bool filesFailed = each.missing != nullptr && QString(each.status) == "Installation failed.";
    std::set<std::string> shortcuts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.driveC())) {
      if (entry.path().extension() == ".lnk") shortcuts.insert(entry.path().string().substr(drive.driveC().size() + 1));
    }
    if (each.missing == nullptr) {
      ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
      EXPECT_EQ(status(), each.status);
      EXPECT_EQ(TempDrive::readFile(drive.onDrive("users/Public/Documents/Demo/readme.txt")), "Read me first.\r\n");
      EXPECT_EQ(shortcuts, each.shortcuts);
      if (each.shortcuts.count(programs + "/Demo/Demo.lnk") != 0) {
        std::map<std::string, std::string> fields = zor::test::lnkinfo(drive.onDrive(programs + "/Demo/Demo.lnk"));
        EXPECT_EQ(fields["Command line arguments"], "/open \"C:\\users\\" + host::loginName() + "\\Documents\"");
      }
      for (const std::string& readMe : {programs + "/Demo/Read Me.lnk", startMenu + "/Read Me.lnk"}) {
        if (each.shortcuts.count(readMe) == 0) continue;
        EXPECT_EQ(zor::test::lnkinfo(drive.onDrive(readMe))["Local path"], "C:\\users\\Public\\Documents\\Demo\\readme.txt");
      }
    } else {
      const ShownFailure shown = failure();
      EXPECT_EQ(shown.status, each.status);
      const QString text = QStringLiteral("No folder for %1 was found on this computer.").arg(each.missing);
      EXPECT_TRUE(shown.details.contains(text)) << shown.details.toStdString();
      // The payload is installed only when its own step passed; no shortcut is written at all.
      EXPECT_EQ(TempDrive::exists(drive.onDrive("Apps/Demo/bin/app.exe")), !filesFailed);
      EXPECT_EQ(shortcuts, std::set<std::string>());
    }
    drive.expectNothingThroughPlaceholders();
    wizard_.reset();
  }
}

// A standard folder that the user mends after the file step failed on it is found when the step runs
// again from the shortcut page: Back, then Next.
TEST_F(FailedInstallationTest, AFolderMendedAfterAFailureIsFoundAtTheNextRun) {
  const os::WindowsPath installer = buildFrom(kShellFoldersDescription);
  const struct {
    const char* name;
    const char* folder;  // below the drive
    bool asLink;         // a link to an empty folder, else a file
  } cases[] = {
      {"the all users' documents a file", "users/Public/Documents", false},
      {"the all users' folder a file", "users/Public", false},
      {"the all users' folder a link", "users/Public", true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    DriveWithoutAFolder drive;
    ASSERT_NO_FATAL_FAILURE(drive.replace(each.folder, each.asLink));
    open(installer);
    walkTo("C:\\Apps\\Demo");
    const ShownFailure shown = failure();
    EXPECT_EQ(shown.status, "Installation failed.");
    EXPECT_TRUE(shown.details.contains("No folder for $${COMMON_DOCUMENTS} was found on this computer."))
        << shown.details.toStdString();
    EXPECT_FALSE(TempDrive::exists(drive.onDrive("Apps/Demo/bin/app.exe")));

    // The folder made, the step runs again from the shortcut page.
    std::filesystem::remove(drive.onDrive(each.folder));
    std::filesystem::create_directories(drive.onDrive("users/Public/Documents"));
    QTest::mouseClick(wizard().backButton(), Qt::LeftButton);
    ASSERT_EQ(current(), wizard().linkPage());
    pressNext();
    ASSERT_EQ(current(), wizard().finalPage()) << status().toStdString();
    EXPECT_EQ(TempDrive::readFile(drive.onDrive("users/Public/Documents/Demo/readme.txt")), "Read me first.\r\n");
    EXPECT_EQ(TempDrive::readFile(drive.onDrive("Apps/Demo/bin/app.exe")), TempDrive::readFile(files() + "/bin/app.exe"));
    drive.expectNothingThroughPlaceholders();
    wizard_.reset();
  }
}

TEST_F(FailedInstallationTest, SharedFolderThatCannotBeMadeFailsTheFirstStep) {
  // A file where the shared data folder belongs.
  const std::string shared = hostPathOf(os::FileSystem::getCommonAppDataDirectory());
  TempDrive::writeFile(shared + "/Orvanta", "not a folder");
  open(buildFrom(kPlainDescription));
  walkTo("C:\\Apps\\Demo");
  EXPECT_EQ(failure().status, "Could not configure common data directory.");
  EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/readme.txt")));
}

// A local user may plant a symbolic link where the shared data folder, or the folder above it, is
// to be: the first step refuses it, grants nothing and makes nothing where the link leads.
TEST_F(FailedInstallationTest, SharedFolderReachedThroughALinkIsRefused) {
  const std::string programData = hostPathOf(os::FileSystem::getCommonAppDataDirectory());
  const std::string outside = temp("outside");
  struct Case {
    const char* name;
    const char* link;  // the level that is a link
    std::function<void()> plant;
    std::string granted;  // the folder the grant would have gone to
  };
  const Case cases[] = {
      {"the shared folder links to a folder", "C:\\ProgramData\\Orvanta",
       [&] { ASSERT_EQ(::symlink(outside.c_str(), (programData + "/Orvanta").c_str()), 0); }, outside},
      {"the shared folder links to a folder not made yet", "C:\\ProgramData\\Orvanta",
       [&] { ASSERT_EQ(::symlink((outside + "/later").c_str(), (programData + "/Orvanta").c_str()), 0); },
       outside + "/later"},
      {"the folder above links to a folder", "C:\\ProgramData",
       [&] {
         ASSERT_EQ(::rename(programData.c_str(), (outside + "/ProgramData").c_str()), 0);
         ASSERT_EQ(::symlink((outside + "/ProgramData").c_str(), programData.c_str()), 0);
       },
       outside + "/ProgramData/Orvanta"},
  };
  const os::WindowsPath installer = buildFrom(kPlainDescription);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    std::filesystem::remove_all(outside);
    TempDrive::makeDirectory(outside);
    each.plant();
    const std::string before = zor::test::runProgram({"getfacl", "-p", outside});
    open(installer);
    walkTo("C:\\Apps\\Demo");
    const ShownFailure shown = failure();
    EXPECT_EQ(shown.status, "Could not configure common data directory.");
    const QString text = QStringLiteral(
                             "The common data directory 'C:\\ProgramData\\Orvanta' is reached through the symbolic "
                             "link '%1': no rights are granted through a link.")
                             .arg(each.link);
    EXPECT_TRUE(shown.details.contains(text)) << shown.details.toStdString();
    // Nothing granted, made or installed.
    EXPECT_EQ(zor::test::runProgram({"getfacl", "-p", outside}), before);
    EXPECT_EQ(each.granted == outside, TempDrive::exists(each.granted));
    EXPECT_FALSE(TempDrive::exists(onC("Apps/Demo/readme.txt")));
    // The drive as it was.
    if (std::filesystem::is_symlink(programData)) {
      std::filesystem::remove(programData);
      std::filesystem::rename(outside + "/ProgramData", programData);
    } else {
      std::filesystem::remove(programData + "/Orvanta");
    }
  }
}

TEST_F(InstallationTest, CancelIsRefusedWhileFilesAreCopied) {
  open(buildFrom(kPlainDescription));
  bool checked = false;
  bool cancelEnabled = true;
  // Looks at the wizard from the event processing of the copy loop.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!wizard().isInstalling() || checked) return;
    checked = true;
    cancelEnabled = wizard().cancelButton()->isEnabled();
    QTest::keyClick(&wizard(), Qt::Key_Escape);
    wizard().reject();
    wizard().close();
  });
  watch.start(0);
  walkTo("C:\\Apps\\Demo");
  watch.stop();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_TRUE(wizard().isVisible());
  EXPECT_EQ(current(), wizard().finalPage());
  EXPECT_TRUE(wizard().cancelButton()->isVisible());
  EXPECT_TRUE(TempDrive::readFile(onC("Apps/Demo/bin/app.exe")) == payloadBytes());
}

TEST_F(InstallationTest, CancelBeforeTheInstallationGivesTheCancelledExitCode) {
  open(buildFrom(kFullDescription));
  QTest::mouseClick(wizard().cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(wizard().isVisible());
  EXPECT_EQ(wizard().result(), QDialog::Rejected);
  EXPECT_EQ(wizard().exitCode(), InstallationWizard::exitCancelled);
}

}  // namespace
}  // namespace zor::app::installer
