// The wizard page that takes over the CMM settings of a previous installation: the choice to ignore
// or use the previous installations, the list of the candidates the scan found with their status,
// the choice to import or activate the chosen CMM settings file, the checks of Next, and the
// settings step that carries the choice out.
#pragma once

#include <optional>

#include "zor/app/installer/records.h"
#include "zor/app/installer/previousinstallation.h"
#include "zor/app/installer/settingsupgrade.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/itemviews/qt3listview.h"

namespace zor::ui::qt {
class ButtonGroup;
class RadioButton;
}  // namespace zor::ui::qt

namespace zor::app::installer {

class BusyScope;

// One row of the list: a copy of its found installation. Columns: version, CMM settings file
// (relative to the shared data folder, elided in the middle), file date, serial number, status.
class UpgradeOrvaListViewItem : public ui::qt::Qt3ListViewItem {
 public:
  UpgradeOrvaListViewItem(ui::qt::qt3::ListView* parent, ui::qt::qt3::ListViewItem* after,
                          const FoundInstallation& installation);

  const FoundInstallation& getInstallation() const { return installation_; }
  // 0 by version, 1 by file, 2 by date, 3 by serial number, 4 by status; equal keys fall back as
  // described per column, the last fallback being the paths.
  int compare(ui::qt::qt3::ListViewItem* other, int column, bool ascending) const override;

  // The text of a path relative to the shared data folder, else the path's own text.
  static WString relativeText(const os::WindowsPath& path, const os::WindowsPath& folder);

 private:
  FoundInstallation installation_;
};

class UpgradeOrvaPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  // The ids of the buttons of both groups.
  static constexpr int useId = 0;
  static constexpr int ignoreId = 1;
  static constexpr int activateId = 0;
  static constexpr int importId = 1;

  explicit UpgradeOrvaPage(QWidget* parent = nullptr);
  ~UpgradeOrvaPage() override;

  // Looks for previous installations (in the installation directory and below the shared data
  // folder), lists them and selects the one with the latest file date. The user's input waits
  // until the scan ends.
  void scan(const os::WindowsPath& installationDirectory);
  // The same, serving the events through `busy`. When the scope is cancelled the scan stops (before
  // the next candidate, or within the reading of the current one) and the list stays empty; false
  // then.
  bool scan(const os::WindowsPath& installationDirectory, BusyScope& busy);
  bool isWorthShowing() const;
  // The checks of Next; false keeps the wizard on the page after a message box.
  bool checkCanGoToNextPage();
  // A copy of the selected row's found installation; none without a selection.
  std::optional<FoundInstallation> getSelectedInstallation() const;
  static os::WindowsPath getDefaultSettingsDirectory() { return defaultSettingsDirectory(); }

  // The settings step, with the page's choices (shown or not).
  void upgradeSettings();
  // Before the payload is installed, for a page that was skipped: raises when the settings step
  // would find another file of the CMM settings file's name in its way.
  void checkSettingsUpgrade();

  const FoundInstallations& getFoundInstallations() const { return found_; }
  ui::qt::ButtonGroup* getTargetGroup() const { return targetGroup_; }
  ui::qt::ButtonGroup* getCmmGroup() const { return cmmGroup_; }
  ui::qt::Qt3ListView* getListView() const { return listView_; }

 signals:
  void validUpgradeSelected(bool valid);

 public slots:
  void onUpgradeTargetChanged(int id);
  void onUpgradeSelectionChanged(zor::ui::qt::qt3::ListViewItem* item);

 protected:
  // The page opens with the selected row in view, also in a list longer than it shows.
  void showEvent(QShowEvent* event) override;

 private:
  // Scrolls the selected row into view.
  void showSelectedRow();
  void updateEnabling();
  // The choices and candidates as the settings step takes them; `selected` keeps the selection.
  UpgradeChoice currentChoice(std::optional<FoundInstallation>& selected) const;

  FoundInstallations found_;
  ui::qt::ButtonGroup* targetGroup_ = nullptr;
  ui::qt::Qt3ListView* listView_ = nullptr;
  ui::qt::ButtonGroup* cmmGroup_ = nullptr;
  ui::qt::RadioButton* importButton_ = nullptr;
  ui::qt::RadioButton* activateButton_ = nullptr;
};

}  // namespace zor::app::installer
