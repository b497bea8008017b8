/*
 * Carries an upgrade choice into the settings folder of the version being installed.
 * upgradeSettings first checks that this folder is reached from the shared data folder without a
 * link, and creates it. On Ignore it then clears two files; on Use it writes a new user-settings
 * archive from the selected installation, copying the CMM settings file first when importing.
 * checkSettingsUpgrade repeats only the clash test on the import target. Paths are normalised
 * before they are compared, so the same file written two ways counts as one.
 */
#include "zor/app/installer/settingsupgrade.h"

#include <vector>

#include "zor/app/installer/records.h"
#include "zor/base/event/event.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/translate.h"
#include "zor/util/archive.h"
#include "zor/util/encryptedziparchive.h"

namespace zor::app::installer {

namespace {

using base::Array;
using base::SmartPointer;
using os::FileSystem;
using os::WindowsPath;

const char* const kSource = "app/install/settingsupgrade";

// Key under which the settings array holds the path of the CMM settings file to use.
const WString kSettingsFileElement = u"0008:0002";

// Works on its own copy of the path, so the caller's path stays as it was.
WindowsPath normalized(WindowsPath path) {
  path.normalize();
  return path;
}

// A file in the same folder as path: C:\A\x.set with Tools.calib gives C:\A\Tools.calib.
WindowsPath sibling(const WindowsPath& path, const WString& name) { return normalized(parentFolder(path) / name); }

// Raises the not-usable message with the settings folder and status text; it never returns, so
// callers go on only with a usable candidate.
[[noreturn]] void refuse(const FoundInstallation& installation, std::int32_t line) {
  raise(MSG_InstallationNotUsable, FNC_upgradeSettings, CLS_UpgradeOrvaPage, kSource, line,
        makeArguments(untranslatedMark() + installation.getSettingsFolder().getText(),
                      FoundInstallation::statusText(installation.getStatus())));
}

// Copies when the source is a file and the target another path.
void copyIfThere(const WindowsPath& source, const WindowsPath& target) {
  // Equal paths are skipped so a file is never copied onto itself; a missing source is no error,
  // and an existing target is overwritten.
  if (source != target && FileSystem::isFile(source)) FileSystem::copyFile(source, target, FileSystem::mayOverwrite);
}

}  // namespace

// Only the last component is kept: D:\Old\Machine.set gives Machine.set in the default settings
// directory.
WindowsPath importTarget(const WindowsPath& settingsFile) {
  WindowsPath name;
  name.assignLastComponent(settingsFile);
  return normalized(defaultSettingsDirectory() / name);
}

bool tryDeleteFile(const WindowsPath& path) {
  if (!FileSystem::exists(path)) return false;
  FileSystem::deleteFile(path);
  return true;
}

void checkSettingsUpgrade(const UpgradeChoice& choice) {
  // Returns without checking whenever upgradeSettings would copy nothing: no candidates, Ignore,
  // Activate or no selection.
  if (choice.found == nullptr || choice.found->empty() || !choice.use || !choice.import || choice.selected == nullptr)
    return;
  const WindowsPath source = normalized(choice.selected->getSettingsFile());
  const WindowsPath target = importTarget(source);
  // A target equal to the source is the file already in place, not a clash.
  if (source != target && FileSystem::exists(target)) {
    raise(MSG_SettingsFileExists, FNC_checkSettingsUpgrade, CLS_UpgradeOrvaPage, kSource, 71,
          makeArguments(untranslatedMark() + target.getText()));
  }
}

void upgradeSettings(const UpgradeChoice& choice) {
  if (choice.found == nullptr || choice.found->empty()) return;
  const WindowsPath directory = defaultSettingsDirectory();
  // Every user may write below the shared data folder: nothing is created, deleted or written through a
  // link that one of them put on the way to the settings folder.
  if (!liesInsideWithoutLinks(sharedDataFolder(), directory)) {
    raise(MSG_SettingsFolderThroughLink, FNC_upgradeSettings, CLS_UpgradeOrvaPage, kSource, 78,
          makeArguments(untranslatedMark() + directory.getText(), untranslatedMark() + sharedDataFolder().getText()));
  }
  // The folder is created only after the link check.
  if (!FileSystem::isDirectory(directory)) FileSystem::createPath(directory);

  // On Ignore only these two files are removed, and a missing one is no error.
  if (!choice.use) {
    tryDeleteFile(directory / u"Orva.uopt");
    tryDeleteFile(directory / u"Orva.uiset");
    return;
  }

  if (choice.selected == nullptr)
    raise(MSG_NoInstallationSelected, FNC_upgradeSettings, CLS_UpgradeOrvaPage, kSource, 88);
  const FoundInstallation& installation = *choice.selected;
  if (installation.getStatus() != installationstatus::usable) refuse(installation, 90);

  SmartPointer<Array> settings;
  WindowsPath interfaceSettings;
  std::vector<WindowsPath> oldFiles;
  // An old-style installation has no settings archive: the new one starts from an empty array, and
  // its two old files are deleted at the end.
  if (installation.isOldStyle()) {
    oldFiles = {installation.getSettingsFolder() / u"language.switch",
                installation.getSettingsFolder() / u"Orvanta.settings"};
    settings = SmartPointer<Array>(new Array());
  } else {
    // The files may have changed since the scan: the archive and the file it names must still lie
    // inside the shared data folder, reached without a link.
    const WindowsPath archive = installation.getSettingsFolder() / u"Orva.uopt";
    if (!liesInsideWithoutLinks(sharedDataFolder(), archive) ||
        !liesInsideWithoutLinks(sharedDataFolder(), installation.getSettingsFile())) {
      refuse(installation, 103);
    }
    settings = readUserSettings(archive);
    // An invalid result refuses the candidate before anything is copied or written.
    if (!settings.isValid()) refuse(installation, 105);
    interfaceSettings = installation.getSettingsFolder() / u"Orva.uiset";
  }

  const WindowsPath source = normalized(installation.getSettingsFile());
  // With Activate, target equals source, so nothing is copied and the archive names the original
  // file.
  const WindowsPath target = choice.import ? importTarget(source) : source;
  if (source != target) {
    // A file already at the target raises instead of being replaced, while the Tools.calib beside
    // it may overwrite.
    FileSystem::copyFile(source, target, FileSystem::mayNotOverwrite);
    copyIfThere(sibling(source, u"Tools.calib"), sibling(target, u"Tools.calib"));
  }
  SmartPointer<base::Storable> named(new base::StorableWindowsPath(target));
  // Replaced when the read settings hold the element, added otherwise, as for an old-style
  // installation's empty array.
  if (settings->contains(kSettingsFileElement)) {
    settings->setStorable(kSettingsFileElement, named, base::noNotification);
  } else {
    settings->addStorable(kSettingsFileElement, named, base::noNotification);
  }
  {
    // Kept in its own block so the archive is closed and its pointer released before the interface
    // settings are copied.
    SmartPointer<util::Archive> archive(
        new util::EncryptedZipArchive(directory / u"Orva.uopt", util::archiveflag::create, false));
    archive->setApplicationId(2);
    archive->writeObject(WindowsPath(u"UserSettings.xml"), settings);
    archive->close();
  }
  // Only a new-style installation sets interfaceSettings, so old-style ones skip this copy.
  if (!interfaceSettings.getText().empty())
    copyIfThere(normalized(interfaceSettings), normalized(directory / u"Orva.uiset"));

  // Only now that everything is in place are the old installation's own files removed.
  for (const WindowsPath& file : oldFiles) tryDeleteFile(file);
}

}  // namespace zor::app::installer
