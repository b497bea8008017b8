#include "zor/app/installer/previousinstallation.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "host/files.h"
#include "zor/app/installer/records.h"
#include "zor/app/install/secrets.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/debugoutput.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/softwaremodule.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/archive.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/directoryhandler.h"
#include "zor/util/encryptedziparchive.h"
#include "zor/util/zipfile.h"
#include "zor/util/zipfilehandler.h"

namespace zor::app::installer {

namespace {

using base::Array;
using base::SmartPointer;
using os::FileSystem;
using os::WindowsPath;

const char* const kSource = "app/install/previousinstallation";

constexpr std::int16_t kProductId = 2;
const WString kUserSettingsEntry = u"UserSettings.xml";
const WString kSettingsFileElement = u"0008:0002";

// The tie-break of every order: the settings folder, then the CMM settings file.
bool pathsBefore(const FoundInstallation& a, const FoundInstallation& b) {
  if (a.getSettingsFolder().getText() != b.getSettingsFolder().getText())
    return a.getSettingsFolder().getText() < b.getSettingsFolder().getText();
  return a.getSettingsFile().getText() < b.getSettingsFile().getText();
}

bool versionBefore(const FoundInstallation& a, const FoundInstallation& b) {
  if (b.getVersion() < a.getVersion()) return true;
  if (a.getVersion() < b.getVersion()) return false;
  return pathsBefore(a, b);
}

bool dateBefore(const FoundInstallation& a, const FoundInstallation& b) {
  const AnsiTime& left = a.getFileDate();
  const AnsiTime& right = b.getFileDate();
  if (left.isValid() != right.isValid()) return left.isValid();
  if (left.isValid()) {
    std::int32_t order = left.compare(right);
    if (order != 0) return order > 0;
  }
  return versionBefore(a, b);
}

bool usableFirstBefore(const FoundInstallation& a, const FoundInstallation& b) {
  const bool aNewer = isNewerThanInstalled(a.getVersion());
  const bool bNewer = isNewerThanInstalled(b.getVersion());
  if (aNewer != bNewer) return bNewer;
  return versionBefore(a, b);
}

template <class Before>
const FoundInstallation& firstIn(const FoundInstallations& installations, Before before) {
  return *std::min_element(installations.begin(), installations.end(), before);
}

void writeDebugLine(const WString& reason) {
  WString text = reason + u"\r\n";
  os::outputDebugText(text.data(), text.size());
}

// Runs a read of what a candidate's files hold: true when it returned; false when anything left it,
// a framework failure or any other (a read may run out of memory on what a file holds).
template <class Read>
bool readGuarded(Read read) {
  try {
    read();
    return true;
  } catch (const LogItemBase&) {
  } catch (const std::exception&) {
  }
  return false;
}

// --- Stopping the scan -------------------------------------------------------------------------------

// Leaves the reading of a candidate when the scan is to stop. Only the scan catches it: the guards
// of the reads let it pass, as it is neither a framework failure nor a std::exception.
struct ScanStopped {};

// The scan that runs on this thread, while it runs: it is the thread's progress (host::goOn), which
// the reads of its candidates' files ask, and the walks and directory searches of the thread for
// every folder and entry they visit. Once the scan's progress has answered false, so does the
// thread's, without asking it again.
class RunningScan {
 public:
  explicit RunningScan(const ScanProgress& progress)
      : progress_(progress), previous_(current), thread_([this] { return goOn(); }) {
    current = this;
  }
  ~RunningScan() { current = previous_; }
  RunningScan(const RunningScan&) = delete;
  RunningScan& operator=(const RunningScan&) = delete;

  // The scan of this thread, or null.
  static const RunningScan* get() { return current; }

  // Whether the progress has answered false.
  bool isStopped() const { return stopped_; }

 private:
  bool goOn() {
    if (!stopped_ && !progress_()) stopped_ = true;
    return !stopped_;
  }

  static thread_local RunningScan* current;

  const ScanProgress& progress_;
  RunningScan* previous_;
  bool stopped_ = false;
  host::ProgressScope thread_;
};

thread_local RunningScan* RunningScan::current = nullptr;

// A candidate's file read for a scan: every read asks the scan whether to go on, so that a file
// that takes long to read (a huge one without an end record, say) does not hold the scan.
class ScanReadStream : public base::StreamBase {
 public:
  explicit ScanReadStream(base::StreamPointer file) : file_(std::move(file)) {}

  std::uint32_t getSize() override { return file_->getSize(); }
  void setPosition(std::uint32_t position) override { file_->setPosition(position); }
  std::uint32_t getPosition() override { return file_->getPosition(); }
  // A read while the stack unwinds (from a destructor) goes on: nothing may be thrown then.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    if (std::uncaught_exceptions() == 0 && !host::goOn()) throw ScanStopped();
    return file_->read(buffer, count);
  }
  using StreamBase::write;
  void write(const std::uint8_t* bytes, std::uint32_t count) override { file_->write(bytes, count); }
  void close() override { file_->close(); }
  void flush() override { file_->flush(); }
  bool isOpen() override { return file_->isOpen(); }

 private:
  base::StreamPointer file_;
};

// A ZIP file opened read-only through a ScanReadStream.
class ScanZipArchive : public util::ZipArchive {
 public:
  ScanZipArchive(const WindowsPath& zipFile, const util::ZipPassword& password)
      : util::ZipArchive(zipFile, util::archiveflag::closed, password, false) {
    reopen(util::archiveflag::readOnly);
  }

  std::unique_ptr<util::ArchiveHandler> makeHandler(std::uint32_t flags) override {
    if (flags != util::archiveflag::readOnly) return util::ZipArchive::makeHandler(flags);
    base::StreamPointer file(new ScanReadStream(util::openFileStream(getPath(), 1)));
    return std::make_unique<util::ZipfileHandler>(file, getPassword(), true, false);
  }
};

// The ZIP file opened read-only with the password (during a scan, read as the scan allows);
// refused with "The entry ... is too big for a settings file." when one of `entries` declares more
// than the limit, before anything is unpacked.
SmartPointer<util::ZipArchive> openSettingsZip(const WindowsPath& zipFile, const util::ZipPassword& password,
                                               const std::vector<WString>& entries) {
  SmartPointer<util::ZipArchive> archive(
      RunningScan::get() != nullptr ? new ScanZipArchive(zipFile, password)
                                    : new util::ZipArchive(zipFile, util::archiveflag::readOnly, password, false));
  auto* handler = dynamic_cast<util::ZipfileHandler*>(&archive->checkHandler());
  if (handler == nullptr) return archive;
  for (const WString& entry : entries) {
    const util::ZipEntry* stored = handler->getZipfile()->findEntry(WindowsPath(entry));
    if (stored != nullptr && stored->uncompressedSize > maximumSettingsEntrySize) {
      raise(MSG_SettingsEntryTooBig, FNC_readSettingsEntry, CLS_FoundInstallation, kSource, 226,
            makeArguments(entry, untranslatedMark() + zipFile.getText()));
    }
  }
  return archive;
}

// The status a settings archive below the shared data folder gives (1, 2 or 3) and the CMM
// settings file it names.
std::int32_t examineSettingsArchive(const WindowsPath& sharedFolder, const WindowsPath& archiveFile,
                                    WindowsPath& settingsFile) {
  // A link could lead the read anywhere, to a terminal that never answers among others.
  if (!liesInsideWithoutLinks(sharedFolder, archiveFile)) return installationstatus::locationUnknown;
  bool named = false;
  const bool read = readGuarded([&] {
    SmartPointer<Array> settings = readUserSettings(archiveFile);
    if (!settings.isValid()) return;
    auto* stored = dynamic_cast<base::StorableWindowsPath*>(settings->getStorable(kSettingsFileElement).getBody());
    if (stored == nullptr) return;
    settingsFile = stored->getPath();
    named = true;
  });
  if (!read || !named) return installationstatus::locationUnknown;
  // A file elsewhere is no settings file of this product: it is never read or copied.
  if (!liesInsideWithoutLinks(sharedFolder, settingsFile)) return installationstatus::locationUnknown;
  return FileSystem::isFile(settingsFile) ? installationstatus::usable : installationstatus::notFound;
}

}  // namespace

// --- SettingsFileReadings ---------------------------------------------------------------------------

const SettingsFileReadings::Reading* SettingsFileReadings::find(const WindowsPath& settingsFile) const {
  auto found = readings_.find(key(settingsFile));
  return found == readings_.end() ? nullptr : &found->second;
}

void SettingsFileReadings::remember(const WindowsPath& settingsFile, const Reading& reading) {
  readings_.insert_or_assign(key(settingsFile), reading);
}

// The normalised text as it is: texts that differ in case alone may name two files on the host.
WString SettingsFileReadings::key(const WindowsPath& settingsFile) {
  WindowsPath normal = settingsFile;
  normal.normalize();
  return normal.getText();
}

// --- FoundInstallation ------------------------------------------------------------------------------

FoundInstallation::FoundInstallation(bool oldStyle, const WindowsPath& settingsFolder, std::int32_t status,
                                     const WindowsPath& settingsFile, const ProductVersion& version)
    : FoundInstallation(oldStyle, settingsFolder, status, settingsFile, version, nullptr) {}

FoundInstallation::FoundInstallation(bool oldStyle, const WindowsPath& settingsFolder, std::int32_t status,
                                     const WindowsPath& settingsFile, const ProductVersion& version,
                                     SettingsFileReadings& readings)
    : FoundInstallation(oldStyle, settingsFolder, status, settingsFile, version, &readings) {}

FoundInstallation::FoundInstallation(bool oldStyle, const WindowsPath& settingsFolder, std::int32_t status,
                                     const WindowsPath& settingsFile, const ProductVersion& version,
                                     SettingsFileReadings* readings)
    : oldStyle_(oldStyle),
      settingsFolder_(settingsFolder),
      status_(status),
      settingsFile_(settingsFile),
      version_(version) {
  if (status_ != installationstatus::usable) {
    fileDate_.invalidate();
    return;
  }
  if (readings == nullptr) {
    examineSettingsFile();
    return;
  }
  if (const SettingsFileReadings::Reading* known = readings->find(settingsFile_)) {
    status_ = known->status;
    fileDate_ = known->fileDate;
    serialNumber_ = known->serialNumber;
    return;
  }
  examineSettingsFile();
  readings->remember(settingsFile_, {status_, fileDate_, serialNumber_});
}

void FoundInstallation::examineSettingsFile() {
  if (!readGuarded([&] {
        os::WindowsFileProperties properties(settingsFile_);
        properties.getLastWriteTime(fileDate_);
      })) {
    fileDate_.invalidate();
    status_ = installationstatus::corrupt;
    return;
  }
  if (!readGuarded([&] { readSettingsFile(); })) {
    if (status_ != installationstatus::newerVersion) status_ = installationstatus::corrupt;
  }
}

void FoundInstallation::readSettingsFile() {
  SmartPointer<util::Archive> archive = openSettingsZip(
      settingsFile_, secrets::settingsFilePassword.getBytes(), {util::ArchiveManifest::entryName(), u"cmm.xml"});
  if (!archive->loadManifest()) {
    status_ = installationstatus::corrupt;
    return;
  }
  if (currentDataVrmbc < archive->getManifest()->getDataVrm()) status_ = installationstatus::newerVersion;
  SmartPointer<Array> content = archive->readObject(WindowsPath(u"cmm.xml"), 1, nullptr, {}, {});
  if (content->contains(u"Data") && content->getType(u"Data") == base::ValueEnum::Array) {
    SmartPointer<Array> data = content->getArray(u"Data");
    if (data->contains(u"SerialNumber") && data->getType(u"SerialNumber") == base::ValueEnum::WString)
      serialNumber_ = data->getWString(u"SerialNumber");
  } else if (status_ != installationstatus::newerVersion) {
    status_ = installationstatus::corrupt;
  }
}

WString FoundInstallation::statusText(std::int32_t status) {
  switch (status) {
    case installationstatus::usable:
      return translate(u"CMM settings file can be used");
    case installationstatus::locationUnknown:
      return translate(u"Unable to determine location of CMM settings file");
    case installationstatus::notFound:
      return translate(u"CMM settings file can not be found");
    case installationstatus::corrupt:
      return translate(u"CMM settings file is corrupt");
    case installationstatus::newerVersion:
      return translate(u"CMM settings file can not be used because it is saved with a newer version of Orvanta");
    default:
      return {};
  }
}

const char16_t* FoundInstallation::statusImage(std::int32_t status) {
  switch (status) {
    case installationstatus::usable:
      return u"OkGreen";
    case installationstatus::newerVersion:
      return u"FailureOrange";
    default:
      return u"FailureRed";
  }
}

// --- Versions and orders ----------------------------------------------------------------------------

ProductVersion oldStyleVersion() {
  return ProductVersion(kProductId, Vrmbc(1, 2, 0, 0), 2008, 2008, ProductVersion::Release, 0);
}

const ProductVersion& versionBeingInstalled() { return ProductVersionTable::forApplication(kProductId); }

bool isVersionBeingInstalled(const ProductVersion& version) {
  const ProductVersion& installed = versionBeingInstalled();
  if (version == installed) return true;
  const Vrmbc& found = version.getVrmbc();
  const Vrmbc& own = installed.getVrmbc();
  return found.getBuild() == 0 && found.getVersion() == own.getVersion() && found.getRelease() == own.getRelease() &&
         found.getModification() == own.getModification() && version.getReleaseKind() == installed.getReleaseKind() &&
         version.getNumber() == installed.getNumber();
}

bool isNewerThanInstalled(const ProductVersion& version) {
  return !isVersionBeingInstalled(version) && versionBeingInstalled() < version;
}

void sortByVersion(FoundInstallations& installations) {
  std::stable_sort(installations.begin(), installations.end(), versionBefore);
}

void sortByDate(FoundInstallations& installations) {
  std::stable_sort(installations.begin(), installations.end(), dateBefore);
}

void sortUsableFirst(FoundInstallations& installations) {
  std::stable_sort(installations.begin(), installations.end(), usableFirstBefore);
}

// --- Folders ----------------------------------------------------------------------------------------

WindowsPath sharedDataFolder() { return util::getCompanyDataDirectory(kProductId); }

WindowsPath defaultSettingsDirectory() {
  WindowsPath directory = sharedDataFolder();
  directory.appendComponent(translate(SoftwareModuleTable::version(kProductId).toDisplayString(0, {})));
  directory.appendComponent(translate(versionBeingInstalled().toString(1)));
  return directory;
}

WindowsPath parentFolder(const WindowsPath& path) {
  WindowsPath parent;
  parent.assignParent(path);
  return parent;
}

bool liesInsideWithoutLinks(const WindowsPath& folder, const WindowsPath& path) {
  if (!folder.isAbsolute(folder.getText())) return false;
  WindowsPath normal = path;
  normal.normalize();
  if (!normal.isAbsolute(normal.getText()) || !os::isInsideDirectory(folder, normal)) return false;
  WindowsPath relative = normal;
  if (!relative.makeRelative(folder)) return false;
  try {
    util::DirectoryHandler(folder, true).getFullPath(relative);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// --- Reading ----------------------------------------------------------------------------------------

SmartPointer<Array> readUserSettings(const WindowsPath& archiveFile) {
  // One opening as an encrypted settings archive does it: the manifest, then the password derived
  // from it.
  SmartPointer<util::ZipArchive> archive =
      openSettingsZip(archiveFile, {}, {util::ArchiveManifest::entryName(), kUserSettingsEntry});
  if (!archive->loadManifest()) return {};
  const util::ArchiveManifest* manifest = archive->getManifest();
  if (manifest == nullptr || currentDataVrmbc < manifest->getDataVrm()) return {};
  archive->setPassword(util::EncryptedZipArchive::derivePassword(*manifest));
  return archive->readObject(WindowsPath(kUserSettingsEntry), 0, nullptr, {}, {});
}

// --- The scan ---------------------------------------------------------------------------------------

namespace {

// Appends the candidates to `found` as they come.
void scanCandidates(const WindowsPath& installationDirectory, const ScanProgress& progress,
                    FoundInstallations& found) {
  SettingsFileReadings readings;
  if (progress && !progress()) return;

  const WindowsPath oldFile = installationDirectory / u"Settings.cmm";
  if (!installationDirectory.getText().empty() && FileSystem::isFile(oldFile)) {
    found.emplace_back(true, installationDirectory, installationstatus::usable, oldFile, oldStyleVersion());
  }

  const WindowsPath folder = sharedDataFolder();
  // Without the all-users folder the path would be relative: there is nothing to scan then.
  if (!folder.isAbsolute(folder.getText()) || !FileSystem::isDirectory(folder)) return;
  try {
    SmartPointer<util::Archive> archive(new util::FileArchive(folder, util::archiveflag::readOnly));
    for (os::DirectoryIterator entry = archive->createParser(WindowsPath(u"."), u"*.uopt", true);
         entry != util::Archive::endOfList(); entry.next()) {
      if (progress && !progress()) return;
      try {
        const WindowsPath relative = entry.getPath();
        const WindowsPath parent = parentFolder(relative);
        WindowsPath versionFolder;
        versionFolder.assignLastComponent(parent);
        std::unique_ptr<ProductVersion> version =
            ProductVersion::parse(versionFolder.getText(), kProductId, 2008, 2008);
        if (version == nullptr) continue;
        WindowsPath settingsFile;
        std::int32_t status = examineSettingsArchive(folder, folder / relative, settingsFile);
        found.emplace_back(false, folder / parent, status, settingsFile, *version, readings);
      } catch (const Exception& failure) {
        writeDebugLine(failure.getReasonText());
      } catch (const std::exception& failure) {
        writeDebugLine(StringConverter::toWString(std::string(failure.what())));
      }
    }
  } catch (const Exception& failure) {
    // A walk that the scan's progress stopped ends the scan without a word.
    if (RunningScan::get() == nullptr || !RunningScan::get()->isStopped()) writeDebugLine(failure.getReasonText());
  }
}

}  // namespace

FoundInstallations findInstallations(const WindowsPath& installationDirectory, const ScanProgress& progress) {
  FoundInstallations found;
  if (!progress) {
    scanCandidates(installationDirectory, progress, found);
    return found;
  }
  RunningScan running(progress);
  try {
    scanCandidates(installationDirectory, progress, found);
  } catch (const ScanStopped&) {
    // The candidate being read is left out; the ones before stay.
  }
  return found;
}

bool isWorthShowing(const FoundInstallations& installations) {
  if (installations.empty()) return false;
  const FoundInstallation& a = firstIn(installations, usableFirstBefore);
  const FoundInstallation& b = firstIn(installations, versionBefore);
  const FoundInstallation& c = firstIn(installations, dateBefore);
  if (installations.size() == 1 && isVersionBeingInstalled(installations.front().getVersion()) &&
      a.getStatus() == installationstatus::usable) {
    return false;
  }
  if (c.getSettingsFolder() == parentFolder(c.getSettingsFile()) && a.getVersion() == b.getVersion() &&
      a.getVersion() == c.getVersion() && c.getStatus() == installationstatus::usable) {
    return false;
  }
  return true;
}

}  // namespace zor::app::installer
