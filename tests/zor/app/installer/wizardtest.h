// A fixture for the tests of the set-up program's wizard: a drive of its own, a folder of
// application files, installers built from a description by the installer builder, and the
// wizard's pages and buttons as a user meets them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "zor/app/installer/records.h"
#include "host/drives.h"
#include "installerbuilder.h"
#include "installerdescription.h"
#include "support/tempdrive.h"
#include "zor/app/installer/installationpage.h"
#include "zor/app/installer/installationwizard.h"
#include "zor/app/installer/licenseagreementpage.h"
#include "zor/app/installer/linkpage.h"
#include "zor/app/installer/selectdirectorypage.h"
#include "zor/ui/qt/base/licenseagreementwidget.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/app/install/storedscripttest.h"
#include "zor/stringconverter.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/uitest.h"

namespace zor::app::installer::test {

// The helpers of the install library's tests: scripts and installers written for a test.
using namespace zor::app::install::test;

// The description of a script with an agreement, two payload files (one read-only, one in a
// sub-folder) and one shortcut in the programs group and on the desktop.
inline const char* const kFullDescription =
    "[script]\n"
    "moduleId = 2\n"
    "caption = Measuring Demo\n"
    "directory = Demo\n"
    "agreement = Please read and accept.\n"
    "[file]\n"
    "source = readme.txt\n"
    "destination = readme.txt\n"
    "attributes = r\n"
    "[file]\n"
    "source = bin\\app.exe\n"
    "destination = bin\\app.exe\n"
    "[link]\n"
    "name = Demo\n"
    "file = bin\\app.exe\n"
    "arguments = /start\n"
    "description = Starts the demo\n"
    "workingDirectory = bin\n"
    "iconFile = bin\\app.exe\n"
    "iconIndex = 1\n"
    "destinations = $${PROGRAMS}\\Demo,$${DESKTOP}\n";

// Only the files, nothing else: directory, installation and final pages.
inline const char* const kPlainDescription =
    "[script]\n"
    "moduleId = 2\n"
    "caption = Plain Demo\n"
    "directory = Demo\n";

class WizardTest : public StoredScriptTest {
 protected:
  WizardTest() {
    zor::test::TempDrive::makeDirectory(files());
    zor::test::TempDrive::makeDirectory(files() + "/bin");
    zor::test::TempDrive::writeFile(files() + "/readme.txt", "Read me first.\r\n");
    zor::test::TempDrive::writeFile(files() + "/bin/app.exe", payloadBytes());
    zor::test::TempDrive::writeFile(temp("program"), "MZ: a stand-in for the set-up program");
  }

  ~WizardTest() override {
    if (wizard_ != nullptr) wizard_->hide();
  }

  // Bytes that a damaged copy could not keep by chance.
  static std::string payloadBytes() {
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>((i * 7919 + i / 13) & 0xFF));
    return bytes;
  }

  std::string files() const { return temp("files"); }
  // The host path of a place on drive C.
  std::string onC(const std::string& relative) const { return drive_.driveC() + "/" + relative; }

  // Builds an installer from the description (over `program`, the host path of the set-up
  // program, or a stand-in) and returns its Windows path.
  os::WindowsPath buildFrom(const char* description, const std::string& name = "setup",
                            const std::string& program = {}) {
    const os::WindowsPath folder = windowsPath(files());
    base::SmartPointer<InstallScript> script = scriptFromDescription(
        StringConverter::toWString(std::string(description)), windowsPath(temp("")), listPayloadFiles(folder));
    const os::WindowsPath output = windowsPath(temp(name));
    buildInstaller(windowsPath(program.empty() ? temp("program") : program), folder, script, output);
    return output;
  }

  InstallationWizard& open(const os::WindowsPath& installer, const WString& caption = {}) {
    wizard_ = std::make_unique<InstallationWizard>(installer, caption);
    wizard_->setVisible(true);
    return *wizard_;
  }
  InstallationWizard& wizard() { return *wizard_; }

  // Puts the text into the directory page's edit.
  void typeDirectory(const std::string& text) {
    wizard_->directoryPage()->directoryEdit().setText(QString::fromStdString(text));
  }
  // Presses Next as a user does (a click on the button); the modal boxes it opens must be answered
  // beforehand (uitest.h).
  void pressNext() { QTest::mouseClick(wizard_->nextButton(), Qt::LeftButton); }
  // Chooses "accept" on the agreement page with the mouse.
  void accept() {
    QTest::mouseClick(&wizard_->agreementPage()->agreementWidget().acceptButton(), Qt::LeftButton);
  }

  QString status() const { return wizard_->installationPage()->statusLabel().text(); }
  QWidget* current() const { return wizard_->currentPage(); }

  std::unique_ptr<InstallationWizard> wizard_;
};

}  // namespace zor::app::installer::test
