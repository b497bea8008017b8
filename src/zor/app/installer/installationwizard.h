// The set-up program's window: the wizard that reads the install script from the program's own
// file, leads through the pages the script asks for and runs the installation.
#pragma once

#include <QString>

#include <functional>

#include "zor/app/installer/records.h"
#include "zor/app/install/installscript.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/logitem.h"
#include "zor/os/windowspath.h"
#include "zor/types.h"
#include "zor/ui/qt/dialogs/wizard.h"

class QHBoxLayout;

namespace zor::ui::qt {
class Label;
class Qt3Frame;
}  // namespace zor::ui::qt

namespace zor::app::installer {

class BusyScope;
class FinalPage;
class InstallationPage;
class LicenseAgreementPage;
class LinkPage;
class SelectDirectoryPage;
class UpgradeOrvaPage;

// Pages in this order, absent ones left out: licence agreement (when the script has one),
// directory, upgrade (when the script enables the upgrade scenarios; skipped when the scan on
// leaving the directory page finds it not worth showing), shortcuts (when a link has a
// destination), installation, final.
//
// The installation runs when its page is shown: the shared data directory, the check that the
// settings upgrade can import its file (only with an upgrade page), the files, the settings
// upgrade (only with an upgrade page), the shortcuts (only with a link page), each step in its own
// failure scope. A failure shows the step's text and keeps the failure behind "Information"; Back
// is enabled then. While the steps run, Cancel, Escape and the close box do nothing.
//
// The scan for previous installations on leaving the directory page can be cancelled: of the
// user's input only Cancel, Escape and the close box act while it runs; they stop the scan, and
// the wizard then closes as Cancel does on the directory page.
class InstallationWizard : public ui::qt::Wizard {
  Q_OBJECT
 public:
  // The exit codes of the program: the installation finished; the wizard was closed before that.
  static constexpr int exitInstalled = 0;
  static constexpr int exitCancelled = 2;

  // Reads the install script from the executable (its failures leave the constructor) and builds
  // the pages. An empty caption override keeps the script's caption.
  InstallationWizard(const os::WindowsPath& executable, const WString& captionOverride, QWidget* parent = nullptr,
                     const char* name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
  ~InstallationWizard() override;

  void showPage(QWidget* page) override;

  const base::SmartPointer<InstallScript>& getScript() const { return script_; }
  // Whether every installation step has succeeded (the final page was reached).
  bool isInstalled() const { return installed_; }
  // Whether the installation steps are running.
  bool isInstalling() const { return installing_; }
  int exitCode() const { return installed_ ? exitInstalled : exitCancelled; }

  // The pages; null when absent.
  LicenseAgreementPage* agreementPage() const { return agreementPage_; }
  SelectDirectoryPage* directoryPage() const { return directoryPage_; }
  UpgradeOrvaPage* upgradePage() const { return upgradePage_; }
  LinkPage* linkPage() const { return linkPage_; }
  InstallationPage* installationPage() const { return installationPage_; }
  FinalPage* finalPage() const { return finalPage_; }
  ui::qt::Label& titleLabel() const { return *titleLabel_; }

 public slots:
  // On the directory page the directory is checked first (see leaveDirectoryPage); on the upgrade
  // page its own check decides. Does nothing while the scan runs.
  void next() override;
  // Does nothing while the scan runs.
  void back() override;
  // Does nothing while the installation steps run; stops the scan while it runs (the wizard closes
  // when it has stopped).
  void reject() override;
  void licenseAgreementAccepted(bool accepted);
  void onValidUpgradeSelected(bool valid);

 protected:
  // The title row is the green title frame with the page title and the "Setup" picture.
  void layOutTitleRow(QHBoxLayout* layout, const QString& title) override;

 private:
  // False keeps the wizard on the directory page: a directory that is empty or not a full path
  // (the user is told why), a missing one the user does not want created, or one that cannot be
  // created (an "Error" box). Else the pages that need it get the directory.
  bool leaveDirectoryPage();
  // Runs the steps; true when all succeeded.
  bool runInstallation();
  // One step: false after showing its failure with `failureText`.
  bool runStep(const std::function<void()>& step, const WString& failureText);

  // The upgrade page and its settings step, used only when the page exists.
  void addUpgradePage();
  // False when the user cancelled the scan.
  bool scanForUpgrade(const os::WindowsPath& directory);
  bool upgradePageAllowsNext();
  void upgradeSettings();

  bool firstShow_ = true;
  bool installing_ = false;
  BusyScope* scan_ = nullptr;  // the scan for previous installations while it runs
  bool installed_ = false;
  os::WindowsPath executable_;
  base::SmartPointer<InstallScript> script_;
  LicenseAgreementPage* agreementPage_ = nullptr;
  SelectDirectoryPage* directoryPage_ = nullptr;
  UpgradeOrvaPage* upgradePage_ = nullptr;
  LinkPage* linkPage_ = nullptr;
  InstallationPage* installationPage_ = nullptr;
  FinalPage* finalPage_ = nullptr;
  ui::qt::Qt3Frame* titleFrame_;
  ui::qt::Label* titleLabel_;
  ui::qt::Label* pictureLabel_;
};

}  // namespace zor::app::installer
