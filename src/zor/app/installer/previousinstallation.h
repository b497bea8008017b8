// Previous installations of the product and their CMM settings: what the scan finds (an old-style
// installation in the chosen directory, every settings archive below the shared data folder), the
// status of each candidate's CMM settings file, the orders the upgrade page and the settings step
// choose by, and the folders they work in.
//
// Every file below the shared data folder may have been written by any local user: it is read as
// hostile input. A read that fails becomes a status, never an error; entries are read only up to a
// size limit; a settings archive can only name a CMM settings file inside the shared data folder,
// reached without a symbolic link.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "zor/app/installer/records.h"
#include "zor/ansitime.h"
#include "zor/base/array/array.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/os/windowspath.h"
#include "zor/productversion.h"

namespace zor::app::installer {

class UpgradeOrvaListViewItem;

// The statuses of a found installation.
namespace installationstatus {
inline constexpr std::int32_t examining = 0;
inline constexpr std::int32_t usable = 1;
inline constexpr std::int32_t locationUnknown = 2;
inline constexpr std::int32_t notFound = 3;
inline constexpr std::int32_t corrupt = 4;
inline constexpr std::int32_t newerVersion = 5;
}  // namespace installationstatus

// What the CMM settings files read in one scan gave, by their paths: a file that several
// candidates name is read once.
class SettingsFileReadings {
 public:
  struct Reading {
    std::int32_t status;
    AnsiTime fileDate;
    WString serialNumber;
  };
  // The reading of the file; null when it has not been read.
  const Reading* find(const os::WindowsPath& settingsFile) const;
  void remember(const os::WindowsPath& settingsFile, const Reading& reading);

 private:
  static WString key(const os::WindowsPath& settingsFile);
  std::map<WString, Reading> readings_;
};

// One candidate of the scan. Copies carry every field, the list item included.
class FoundInstallation {
 public:
  // Stores the values and, for status 1, reads the CMM settings file: its last-write time, its
  // manifest and the serial number of its "cmm.xml". A file that cannot be read, whatever the
  // failure, gives status 4 (a newer data version in its manifest 5); any other status leaves the
  // file date invalid.
  FoundInstallation(bool oldStyle, const os::WindowsPath& settingsFolder, std::int32_t status,
                    const os::WindowsPath& settingsFile, const ProductVersion& version);
  // The same, taking the reading of a file already read from `readings`, and adding its own.
  FoundInstallation(bool oldStyle, const os::WindowsPath& settingsFolder, std::int32_t status,
                    const os::WindowsPath& settingsFile, const ProductVersion& version,
                    SettingsFileReadings& readings);

  bool isOldStyle() const { return oldStyle_; }
  const os::WindowsPath& getSettingsFolder() const { return settingsFolder_; }
  std::int32_t getStatus() const { return status_; }
  const os::WindowsPath& getSettingsFile() const { return settingsFile_; }
  const ProductVersion& getVersion() const { return version_; }
  const AnsiTime& getFileDate() const { return fileDate_; }
  const WString& getSerialNumber() const { return serialNumber_; }
  UpgradeOrvaListViewItem* getListItem() const { return listItem_; }
  void setListItem(UpgradeOrvaListViewItem* item) { listItem_ = item; }

  // The status text (translated), and the name of the status image.
  static WString statusText(std::int32_t status);
  static const char16_t* statusImage(std::int32_t status);

 private:
  // The two above; `readings` may be null.
  FoundInstallation(bool oldStyle, const os::WindowsPath& settingsFolder, std::int32_t status,
                    const os::WindowsPath& settingsFile, const ProductVersion& version,
                    SettingsFileReadings* readings);
  // The file date and the reading of the CMM settings file; every failure becomes a status.
  void examineSettingsFile();
  void readSettingsFile();

  bool oldStyle_;
  os::WindowsPath settingsFolder_;
  std::int32_t status_;
  os::WindowsPath settingsFile_;
  ProductVersion version_;
  AnsiTime fileDate_;
  WString serialNumber_;
  UpgradeOrvaListViewItem* listItem_ = nullptr;
};

using FoundInstallations = std::vector<FoundInstallation>;

// The version of an old-style installation: 1.2.0.0 of 2008, release kind 3, number 0.
ProductVersion oldStyleVersion();
// The product version being installed (that of application 2).
const ProductVersion& versionBeingInstalled();
// Whether a found version names the version being installed. A folder name carries no build when
// the product version is written without one ("1.4.0" for 1.4.0-24 final): such a version counts
// as the one being installed when its version, release, modification, kind and number agree.
bool isVersionBeingInstalled(const ProductVersion& version);
// Whether a found version is newer than the one being installed (never the installed one itself).
bool isNewerThanInstalled(const ProductVersion& version);

// The orders. Each is a strict order over whole candidates: equal keys fall back to the settings
// folder and then the CMM settings file (their texts), so that the first candidate never depends
// on the order the files were listed in.
// Version order: the greater product version first.
void sortByVersion(FoundInstallations& installations);
// Date order: the later file date first (an invalid date is the earliest), then version order.
void sortByDate(FoundInstallations& installations);
// Usable-first order: versions not newer than the one being installed before newer ones, each
// part in version order.
void sortUsableFirst(FoundInstallations& installations);

// The all-users application-data folder joined with the product's long name: the shared data
// folder that every local user may write in.
os::WindowsPath sharedDataFolder();
// The settings folder of the version being installed: the shared data folder, the software
// module's version and release ("1.4") and the product version text ("1.4.0").
os::WindowsPath defaultSettingsDirectory();

// The folder that holds `path` (its text before the last separator).
os::WindowsPath parentFolder(const os::WindowsPath& path);

// Whether `path`, normalised, lies inside `folder` and is reached from it without a symbolic link
// on any existing level (the last one included).
bool liesInsideWithoutLinks(const os::WindowsPath& folder, const os::WindowsPath& path);

// Called while the scan runs; answers whether it goes on.
using ScanProgress = std::function<bool()>;

// The candidates, in the order they were found: the old-style installation of the directory (when
// it holds "Settings.cmm"), then every "*.uopt" below the shared data folder that lies in a folder
// named after a version. A candidate that cannot be examined is left out with a line to the debug
// writer; the scan never raises for what the files hold, whatever fails in reading them (lack of
// memory included). `progress`, when given, is called before the first candidate, before each
// further one and before each read of a candidate's files; when it answers false the scan stops
// there and answers the candidates found before (the one being read is left out).
FoundInstallations findInstallations(const os::WindowsPath& installationDirectory,
                                     const ScanProgress& progress = {});

// Whether the upgrade page must be shown for these candidates (false when there are none, or when
// the preselected candidate is plainly the one to take over).
bool isWorthShowing(const FoundInstallations& installations);

// The largest entry a settings file may hold, unpacked.
inline constexpr std::uint64_t maximumSettingsEntrySize = 4u * 1024u * 1024u;

// The user settings (the object of "UserSettings.xml") of a settings archive; null when the archive
// has no manifest or was written with a newer data version than the program's. Read failures raise,
// among them "The entry ... is too big for a settings file." for an entry that declares more than
// the limit, before anything is unpacked.
base::SmartPointer<base::Array> readUserSettings(const os::WindowsPath& archiveFile);

}  // namespace zor::app::installer
