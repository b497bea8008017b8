/*
 * Builds the installer wizard from the install script read out of the executable and steers it:
 * which pages exist, when Next, Back and Cancel act, and the run of installation steps. The
 * constructor adds the agreement, directory, upgrade, link, installation and final pages in that
 * order, leaving out those the script does not call for. Leaving the directory page checks,
 * creates and scans the directory, then hands it to the installation and link pages. Showing the
 * installation page runs the steps at once and, when all succeed, moves on. While a scan runs
 * (scan_) or the steps run (installing_), back, next and reject are held back or turned into a
 * cancel of the scan.
 */
#include "zor/app/installer/installationwizard.h"

#include <QColor>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>

#include "zor/app/installer/busyscope.h"
#include "zor/app/installer/failure.h"
#include "zor/app/installer/installationpage.h"
#include "zor/app/installer/licenseagreementpage.h"
#include "zor/app/installer/linkpage.h"
#include "zor/app/install/scriptloader.h"
#include "zor/app/installer/selectdirectorypage.h"
#include "zor/app/installer/upgradeorvapage.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/dialogs/messagebox.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::app::installer {

namespace {

using os::WindowsPath;

constexpr std::int32_t kWindowIconSize = 4;
// In a Qt style sheet "--" stands for "::", so the selector matches only a Qt3Frame whose object
// name is titleFrame, given below.
constexpr char16_t kTitleFrameStyle[] =
    u"zor--ui--qt--Qt3Frame#titleFrame {background: qlineargradient(x1:0, y1:0, x2:1, y2:0,stop:0 rgb(0, 63, "
    u"0),stop:1 white);}";

QString text(const WString& wide) { return ui::qt::fromWString(wide); }

}  // namespace

InstallationWizard::InstallationWizard(const WindowsPath& executable, const WString& captionOverride, QWidget* parent,
                                       const char* name, bool modal, Qt::WindowFlags flags)
    : Wizard(parent, name, modal, flags), executable_(executable) {
  const QPixmap setup = ui::qt::getPixmap(kWindowIconSize, u"Setup");
  setWindowIcon(QIcon(setup));

  titleFrame_ = new ui::qt::Qt3Frame(this, "titleFrame");
  titleFrame_->setFrameShape(QFrame::StyledPanel);
  titleFrame_->setFrameShadow(QFrame::Plain);
  titleFrame_->setStyleSheet(text(kTitleFrameStyle));
  auto* titleRow = new QHBoxLayout(titleFrame_);
  titleRow->setContentsMargins(8, 8, 8, 8);
  titleLabel_ = new ui::qt::Label(titleFrame_);
  titleLabel_->setObjectName(QStringLiteral("title"));
  QPalette palette = titleLabel_->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 255));
  titleLabel_->setPalette(palette);
  titleLabel_->setMinimumHeight(50);
  QFont font = titleLabel_->font();
  font.setBold(true);
  titleLabel_->setFont(font);
  titleLabel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  titleRow->addWidget(titleLabel_);
  pictureLabel_ = new ui::qt::Label(titleFrame_);
  pictureLabel_->setObjectName(QStringLiteral("picture"));
  pictureLabel_->setPixmap(setup);
  titleRow->addWidget(pictureLabel_);

  // Loaded before the caption and pages, which all read the script.
  script_ = loadInstallScript(executable_);

  // An override caption replaces the script's. Either one is marked untranslated before being
  // handed to translate.
  const WString caption = untranslatedMark() + (captionOverride.empty() ? script_->getCaption() : captionOverride);
  setCaption(StringConverter::format(translate(u"%1 - Installer"), translate(caption)));

  const auto add = [this](QWidget* page, const char16_t* title) {
    addPage(page, translate(title));
    setHelpEnabled(page, false);
  };
  if (script_->hasAgreement()) {
    agreementPage_ = new LicenseAgreementPage(script_->getAgreement(), this, "agreementPage");
    add(agreementPage_, u"License agreement");
    // The agreement page comes first, so Back is off, and Next stays off until acceptanceChanged
    // reports acceptance.
    setBackEnabled(agreementPage_, false);
    setNextEnabled(agreementPage_, false);
    connect(agreementPage_, &LicenseAgreementPage::acceptanceChanged, this,
            &InstallationWizard::licenseAgreementAccepted);
  }
  directoryPage_ = new SelectDirectoryPage(script_->getModuleId(), script_->getDirectory(), this, "directoryPage");
  add(directoryPage_, u"Select installation directory");
  // Back from the directory page is possible only when an agreement page precedes it.
  setBackEnabled(directoryPage_, agreementPage_ != nullptr);
  addUpgradePage();
  if (script_->hasLinkDestinations()) {
    linkPage_ = new LinkPage(script_, this, "linkPage");
    add(linkPage_, u"Create program shortcuts");
  }
  installationPage_ = new InstallationPage(executable_, script_, script_->getModuleId(), this, "installationPage");
  add(installationPage_, u"Installation");
  // Neither button works on the installation page: showPage runs the steps and moves on by itself.
  setBackEnabled(installationPage_, false);
  setNextEnabled(installationPage_, false);
  finalPage_ = new FinalPage(script_, this, "finalPage");
  add(finalPage_, u"Installation has finished");
  setBackEnabled(finalPage_, false);
  setFinishEnabled(finalPage_, true);

  backButton()->setText(text(translate(u"< &Back")));
  nextButton()->setText(text(translate(u"&Next >")));
  cancelButton()->setText(text(translate(u"&Cancel")));
  helpButton()->setText(text(translate(u"&Help")));
  resize(500, 450);
}

InstallationWizard::~InstallationWizard() = default;

// Without upgrade in the script, upgradePage_ stays null. Every caller of scanForUpgrade,
// upgradePageAllowsNext and upgradeSettings checks it first.
void InstallationWizard::addUpgradePage() {
  if (!script_->isUpgradeEnabled()) return;
  upgradePage_ = new UpgradeOrvaPage(this);
  upgradePage_->setObjectName(QStringLiteral("upgradeOrvaPage"));
  addPage(upgradePage_, translate(u"Upgrade Orvanta"));
  setHelpEnabled(upgradePage_, false);
  connect(upgradePage_, &UpgradeOrvaPage::validUpgradeSelected, this, &InstallationWizard::onValidUpgradeSelected);
}

bool InstallationWizard::scanForUpgrade(const WindowsPath& directory) {
  BusyScope busy(*this, *cancelButton());
  scan_ = &busy;
  // Declared after busy, so it is destroyed first: scan_ is reset on every exit, exceptions
  // included, before the scope it points at ends.
  const auto scanEnded = qScopeGuard([this] { scan_ = nullptr; });
  // False means the scan was cancelled; leaveDirectoryPage then closes the wizard.
  if (!upgradePage_->scan(directory, busy)) return false;
  setAppropriate(upgradePage_, upgradePage_->isWorthShowing());
  return true;
}

bool InstallationWizard::upgradePageAllowsNext() { return upgradePage_->checkCanGoToNextPage(); }

void InstallationWizard::upgradeSettings() { upgradePage_->upgradeSettings(); }

void InstallationWizard::layOutTitleRow(QHBoxLayout* layout, const QString& title) {
  titleLabel_->setText(title);
  layout->addWidget(titleFrame_);
}

void InstallationWizard::licenseAgreementAccepted(bool accepted) {
  setNextEnabled(agreementPage_, accepted);
  // Focus moves to Next only when the agreement page is the one showing.
  if (accepted && currentPage() == agreementPage_) nextButton()->setFocus(Qt::OtherFocusReason);
}

void InstallationWizard::onValidUpgradeSelected(bool valid) {
  if (upgradePage_ != nullptr) setNextEnabled(upgradePage_, valid);
}

void InstallationWizard::reject() {
  // While the steps run, a reject is ignored whatever asks for it, not only the disabled Cancel
  // button.
  if (installing_) return;
  // During a scan, the gate lets Cancel, Escape and closing through, and they only set the scan's
  // flag. The scan stops at its next serve(), and leaveDirectoryPage then calls reject again with
  // scan_ null, which closes the wizard.
  if (scan_ != nullptr) {
    scan_->cancel();
    return;
  }
  Wizard::reject();
}

void InstallationWizard::showPage(QWidget* page) {
  Wizard::showPage(page);
  if (firstShow_) {
    firstShow_ = false;
    // On the first showing the Next button itself is disabled too, so the agreement must be
    // accepted before leaving.
    if (page == agreementPage_ && agreementPage_ != nullptr) nextButton()->setEnabled(false);
  }
  if (page == installationPage_ && installationPage_ != nullptr) {
    // The steps run synchronously inside showPage. next() then finds neither the directory nor the
    // upgrade page current and goes straight to the final page.
    if (runInstallation()) {
      next();
      // The final page shows Finish in the place of Next.
      finishButton()->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // Everything is installed by now, so only Finish remains.
  if (page == finalPage_ && finalPage_ != nullptr) cancelButton()->setEnabled(false);
}

// runGuarded answers the caught failure or null. On failure the page keeps it for its Information
// button and shows the text.
bool InstallationWizard::runStep(const std::function<void()>& step, const WString& failureText) {
  std::unique_ptr<LogItemBase> failure = runGuarded(step);
  if (failure == nullptr) return true;
  installationPage_->showError(*failure, failureText);
  return false;
}

bool InstallationWizard::runInstallation() {
  setNextEnabled(installationPage_, false);
  setBackEnabled(installationPage_, false);
  installationPage_->hideInformation();
  // installing_ makes reject do nothing, and the Cancel button is disabled as well, until every
  // step has returned.
  installing_ = true;
  cancelButton()->setEnabled(false);
  // The && chain stops at the first failing step. The order is data directory, settings check,
  // files, settings upgrade, then shortcuts.
  const bool done =
      runStep([this] { installationPage_->configureCommonDataDirectory(); },
              u"Could not configure common data directory.") &&
      // A skipped upgrade page checked nothing: a settings file in the way is found before the
      // files are installed, not after.
      (upgradePage_ == nullptr ||
       runStep([this] { upgradePage_->checkSettingsUpgrade(); }, u"Could not upgrade the settings.")) &&
      runStep([this] { installationPage_->installFiles(); }, u"Installation failed.") &&
      (upgradePage_ == nullptr || runStep([this] { upgradeSettings(); }, u"Could not upgrade the settings.")) &&
      (linkPage_ == nullptr || runStep([this] { linkPage_->createLinks(); }, u"Could not create shortcuts."));
  installing_ = false;
  cancelButton()->setEnabled(true);
  installed_ = done;
  // After a failure Back is enabled, so the user can pick another directory. Showing this page
  // again reruns every step.
  if (!done) setBackEnabled(installationPage_, true);
  return done;
}

bool InstallationWizard::leaveDirectoryPage() {
  // An empty answer means the directory is acceptable; otherwise the text is shown and the page
  // stays.
  const WString refusal = directoryPage_->checkDirectory();
  if (!refusal.empty()) {
    ui::qt::warning(refusal, QMessageBox::Ok, 0, 0, this);
    return false;
  }
  const WindowsPath directory = directoryPage_->getDirectory();
  // A missing directory is created only after the user agrees. A failure to create it is shown and
  // keeps the page.
  if (!os::FileSystem::isDirectory(directory)) {
    if (ui::qt::question(translate(u"The directory does not exist, do you want to create it?"), this) ==
        QMessageBox::No) {
      return false;
    }
    if (std::unique_ptr<LogItemBase> failure = runGuarded([&] { os::FileSystem::createPath(directory); })) {
      showFailure(u"Error", *failure);
      return false;
    }
  }
  if (upgradePage_ != nullptr) {
    bool scanned = true;
    // Stays true when the scan throws, but that case returns through the failure branch first.
    if (std::unique_ptr<LogItemBase> failure = runGuarded([&] { scanned = scanForUpgrade(directory); })) {
      showFailure(u"Error", *failure);
      return false;
    }
    if (!scanned) {
      reject();
      return false;
    }
  }
  // Set only once every check has passed, so the installation page's missing-directory failure
  // means this page was never left forwards.
  installationPage_->setInstallDirectory(directory);
  if (linkPage_ != nullptr) linkPage_->setInstallDirectory(directory);
  return true;
}

void InstallationWizard::back() {
  // While a scan pumps events, a page change would run beneath it, so back and next do nothing
  // then.
  if (scan_ != nullptr) return;
  Wizard::back();
}

void InstallationWizard::next() {
  if (scan_ != nullptr) return;
  if (currentPage() == directoryPage_ && directoryPage_ != nullptr) {
    if (!leaveDirectoryPage()) return;
  } else if (currentPage() == upgradePage_ && upgradePage_ != nullptr) {
    // The upgrade page's own check decides whether it may be left.
    if (!upgradePageAllowsNext()) return;
  }
  Wizard::next();
}

}  // namespace zor::app::installer
