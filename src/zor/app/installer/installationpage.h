// The wizard page on which the installation runs, its two steps (the shared data directory and the
// payload files), and the final page.
#pragma once

#include <cstdint>
#include <optional>

#include "zor/app/installer/records.h"
#include "zor/app/install/installscript.h"
#include "zor/base/log/messageboxdata.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/logitem.h"
#include "zor/os/windowspath.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt {
class Label;
class PushButton;
}  // namespace zor::ui::qt

namespace zor::app::installer {

// A centred status text and, after a failure, an "Information" button that shows the failure in a
// log message box. The wizard runs the steps and catches their failures.
class InstallationPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  InstallationPage(const os::WindowsPath& executable, base::SmartPointer<InstallScript> script,
                   std::uint16_t moduleId, QWidget* parent = nullptr, const char* name = nullptr);
  ~InstallationPage() override;

  // The directory that relative destinations are joined to; called each time the directory page is
  // left forwards.
  void setInstallDirectory(const os::WindowsPath& directory);
  void hideInformation();

  // Creates the shared data directory of the module and lets all users work with everything below
  // it.
  void configureCommonDataDirectory();
  // Installs every entry of the executable's archive that a file of the script names (the first
  // one that does, in script order) at its resolved destination; other entries are skipped. Each
  // file is written beside its target first and takes the target's place only when its bytes have
  // passed the archive's size and CRC checks: a damaged entry or a wrong password leaves neither a
  // partly written file nor a changed earlier file. The failure of a file names its entry and
  // target, with the cause. Files installed before a failure stay. The files are extracted side by
  // side on worker threads and take their places in the archive's order; the first failure in that
  // order ends the step, and the files after it are not placed.
  // A file of the script that the archive does not hold, or a destination through a standard
  // folder that this computer lacks, fails the step before anything is installed; the standard
  // folders are looked up afresh at each run. Without an installation directory nothing is
  // installed ("No installation directory ...").
  void installFiles();

  // Keeps the failure for "Information", shows the translated text and the button.
  void showError(const LogItemBase& failure, const WString& text);

  ui::qt::Label& statusLabel() const { return *status_; }
  ui::qt::PushButton& informationButton() const { return *information_; }
  const base::SmartPointer<base::MessageBoxData>& getErrorInformation() const { return errorInformation_; }

 public slots:
  // The kept failure in a modal log message box with its details.
  void onShowInformation();

 private:
  void setStatus(const WString& text);

  ui::qt::Label* status_;
  ui::qt::PushButton* information_;
  std::uint16_t moduleId_;
  // Empty until the directory page has been left forwards.
  std::optional<os::WindowsPath> installDirectory_;
  os::WindowsPath executable_;
  base::SmartPointer<InstallScript> script_;
  base::SmartPointer<base::MessageBoxData> errorInformation_;
};

// "Installation completed".
class FinalPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  FinalPage(base::SmartPointer<InstallScript> script, QWidget* parent = nullptr, const char* name = nullptr);

 private:
  base::SmartPointer<InstallScript> script_;
};

}  // namespace zor::app::installer
