// The settings step of the installation: carries the upgrade page's choice into the settings
// folder of the version being installed.
#pragma once

#include "zor/app/installer/records.h"
#include "zor/app/installer/previousinstallation.h"

namespace zor::app::installer {

// What the upgrade page holds when the step runs.
struct UpgradeChoice {
  const FoundInstallations* found = nullptr;    // the scan's candidates
  const FoundInstallation* selected = nullptr;  // the selected one; null when none is
  bool use = true;                              // use (true) or ignore the previous installations
  bool import = true;                           // import (true) or activate the CMM settings file
};

// Nothing without candidates. Ignore removes "Orva.uopt" and "Orva.uiset" from the settings
// folder. Use writes a new "Orva.uopt" there with the chosen installation's user settings, naming
// the CMM settings file, which Import copies first (with its "Tools.calib"), and copies
// "Orva.uiset"; an old-style installation's "language.switch" and "Orvanta.settings" are removed
// only after all that succeeded. A candidate that is not usable, a failed copy and a file that
// exists but cannot be deleted raise; effects done before stay.
void upgradeSettings(const UpgradeChoice& choice);

// The check that Next would make, for a step that runs without it (the page skipped): with Use
// and Import, a file of the CMM settings file's name already in the settings folder, other than
// that file itself, raises "The settings filename '...' already exists.". Nothing is changed.
void checkSettingsUpgrade(const UpgradeChoice& choice);

// Where Import puts a CMM settings file: the settings folder joined with its name, normalised.
os::WindowsPath importTarget(const os::WindowsPath& settingsFile);

// Deletes the file when there is one; false when there was none. A file that stays raises.
bool tryDeleteFile(const os::WindowsPath& path);

}  // namespace zor::app::installer
