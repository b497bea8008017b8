// Previous installations for the tests of the upgrade: CMM settings files with serial numbers and
// manifests, settings archives of several versions naming them, tool and interface files, the old
// style in an installation directory, and hostile variants of each; built on the test's own drive
// through the framework's archives.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "zor/app/installer/records.h"
#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/app/installer/previousinstallation.h"
#include "zor/app/install/secrets.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/io/streambase.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/util/archive.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/encryptedziparchive.h"

namespace zor::app::installer::test {


using base::Array;
using base::SmartPointer;
using os::WindowsPath;
using zor::test::TempDrive;

inline std::string narrow(const WString& text) { return StringConverter::toString(text); }

inline std::string hostPath(const WindowsPath& path) {
  std::string mapped;
  host::mapPath(narrow(path.getText()), mapped);
  return mapped;
}

inline void writeFile(const WindowsPath& path, const std::string& content) {
  os::FileSystem::createPath(parentFolder(path));
  TempDrive::writeFile(hostPath(path), content);
}

inline std::string readFile(const WindowsPath& path) { return TempDrive::readFile(hostPath(path)); }
inline bool exists(const WindowsPath& path) { return TempDrive::exists(hostPath(path)); }

// Sets the last-write time, in seconds since 1970.
inline void setFileTime(const WindowsPath& path, std::int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, hostPath(path).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << hostPath(path);
}

// A data version beyond the program's.
inline constexpr Vrmbc newerDataVrm{9, 0, 0, 0};

// What a CMM settings file holds.
struct SettingsFile {
  SettingsFile& serialNumber(const WString& text) {
    serial = text;
    return *this;
  }
  SettingsFile& withoutManifest() {
    manifest = false;
    return *this;
  }
  SettingsFile& withoutData() {
    data = false;
    return *this;
  }
  SettingsFile& newerVersion() {
    newer = true;
    return *this;
  }

  WString serial = u"AB123456789-C123";
  bool manifest = true;  // without it the file is corrupt
  bool data = true;      // "cmm.xml" holds "Data"
  bool newer = false;    // written with a newer data version
};

inline void writeSettingsFile(const WindowsPath& path, const SettingsFile& file = SettingsFile()) {
  os::FileSystem::createPath(parentFolder(path));
  SmartPointer<util::Archive> archive(
      new util::ZipArchive(path, util::archiveflag::create, secrets::settingsFilePassword.getBytes(), false));
  if (file.manifest) archive->createManifest();
  if (file.newer) archive->setDataVrm(newerDataVrm);
  SmartPointer<Array> root(new Array());
  if (file.data) {
    SmartPointer<Array> data(new Array());
    data->addWString(u"SerialNumber", file.serial, base::undefinedIid);
    data->addInt(u"Axes", 3, base::undefinedIid);
    root->addArray(u"Data", data, base::undefinedIid);
  } else {
    root->addWString(u"Other", u"no data", base::undefinedIid);
  }
  archive->writeObject(WindowsPath(u"cmm.xml"), root);
  archive->close();
}

// User settings that name a CMM settings file, with one more setting of the product's.
inline SmartPointer<Array> userSettings(const WindowsPath& settingsFile, const WString& extra = u"kept") {
  SmartPointer<Array> settings(new Array());
  settings->addWString(u"0001:0007", extra, base::undefinedIid);
  settings->addStorable(u"0008:0002", SmartPointer<base::Storable>(new base::StorableWindowsPath(settingsFile)),
                        base::undefinedIid);
  return settings;
}

inline void writeSettingsArchive(const WindowsPath& path, const SmartPointer<Array>& settings, bool newer = false) {
  os::FileSystem::createPath(parentFolder(path));
  SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::create, false));
  archive->setApplicationId(2);
  if (newer) archive->setDataVrm(newerDataVrm);
  archive->writeObject(WindowsPath(u"UserSettings.xml"), settings);
  archive->close();
}

// Writes raw bytes as the entry "UserSettings.xml" of a settings archive, with a manifest.
inline void writeRawSettingsArchive(const WindowsPath& path, const std::string& userSettings) {
  os::FileSystem::createPath(parentFolder(path));
  SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::create, false));
  base::StreamPointer entry = archive->openStream(WindowsPath(u"UserSettings.xml"), 4);
  entry->write(reinterpret_cast<const std::uint8_t*>(userSettings.data()),
               static_cast<std::uint32_t>(userSettings.size()));
  entry->close();
  archive->close();
}

// Writes the raw document as the manifest of a ZIP file, with a "cmm.xml" encrypted with
// `password` when one is given (a CMM settings file), else nothing more (a settings archive, whose
// password would come from the manifest).
inline void writeRawManifest(const WindowsPath& path, const std::string& manifest,
                             const std::vector<std::uint8_t>& password = {}) {
  os::FileSystem::createPath(parentFolder(path));
  SmartPointer<util::Archive> archive(new util::ZipArchive(path, util::archiveflag::create, password, false));
  base::StreamPointer entry = archive->openStream(WindowsPath(util::ArchiveManifest::entryName()), 4);
  entry->write(reinterpret_cast<const std::uint8_t*>(manifest.data()), static_cast<std::uint32_t>(manifest.size()));
  entry->close();
  if (!password.empty()) {
    SmartPointer<Array> root(new Array());
    root->addArray(u"Data", SmartPointer<Array>(new Array()), base::undefinedIid);
    archive->writeObject(WindowsPath(u"cmm.xml"), root);
  }
  archive->close();
}

// A class of a namespace of the tests' own whose objects cannot be made: making one runs the
// failure set with failWith, as reading may fail on what a file holds (out of memory, say). Made
// while an object of it is registered.
class FailingClass {
 public:
  static constexpr std::int32_t namespaceId = 109;
  static constexpr Uid uid = makeUid(namespaceId, 1);

  FailingClass() { GlobalObjectFactory::registerPredefinedFactory(&make, namespaceId); }
  ~FailingClass() {
    GlobalObjectFactory::registerPredefinedFactory(nullptr, namespaceId);
    failure() = nullptr;
  }
  FailingClass(const FailingClass&) = delete;
  FailingClass& operator=(const FailingClass&) = delete;

  void failWith(std::function<void()> fail) { failure() = std::move(fail); }

  // A stored document whose element `id` is an object of the class, beside the text element
  // "creationTime" that a manifest holds.
  static std::string document(const std::string& id) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<data ver=\"0.81.0.0\" scd=\"1.4.1.53\" root=\"1\">\n"
           " <arr addr=\"1\" size=\"2\">\n"
           "  <elem idx=\"0\"><id>creationTime</id><wstring>1600000000</wstring></elem>\n"
           "  <elem idx=\"1\"><id>" + id + "</id><storable>2</storable></elem>\n"
           " </arr>\n"
           " <sto addr=\"2\" size=\"0\" uid=\"" + std::to_string(uid) + "\">\n"
           " </sto>\n"
           "</data>\n";
  }

 private:
  static std::function<void()>& failure() {
    static std::function<void()> fail;
    return fail;
  }
  static Identifiable* make(Uid) {
    if (failure()) failure()();
    return nullptr;
  }
};

// The user settings of a settings archive as the program reads them.
inline SmartPointer<Array> readSettingsArchive(const WindowsPath& path) {
  SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::readOnly, false));
  return archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {});
}

// The CMM settings file that user settings name.
inline WString namedSettingsFile(Array& settings) {
  auto* path = dynamic_cast<base::StorableWindowsPath*>(settings.getStorable(u"0008:0002").getBody());
  return path == nullptr ? WString(u"(no path)") : path->getPath().getText();
}

// A new-style installation below the shared data folder: "<folder>\Orva.uopt" naming
// "<folder>\<file>", with "Tools.calib" beside it and "Orva.uiset"; the CMM settings file dated
// `time`.
struct NewStyle {
  explicit NewStyle(const WString& name) : folder(name) {}
  NewStyle& at(std::int64_t seconds) {
    time = seconds;
    return *this;
  }
  NewStyle& withFile(const SettingsFile& made) {
    file = made;
    return *this;
  }
  NewStyle& newerArchiveVersion() {
    newerArchive = true;
    return *this;
  }

  WString folder;  // below the shared data folder, named after its version
  std::int64_t time = 1600000000;
  SettingsFile file;
  WString fileName = u"Machine.cmm";
  bool newerArchive = false;  // the settings archive written with a newer data version
};

inline WindowsPath addNewStyle(const NewStyle& style) {
  const WindowsPath folder = sharedDataFolder() / style.folder;
  const WindowsPath settingsFile = folder / style.fileName;
  writeSettingsFile(settingsFile, style.file);
  setFileTime(settingsFile, style.time);
  writeFile(folder / u"Tools.calib", "tools of " + narrow(style.folder));
  writeFile(folder / u"Orva.uiset", "interface of " + narrow(style.folder));
  writeSettingsArchive(folder / u"Orva.uopt", userSettings(settingsFile, u"kept " + style.folder), style.newerArchive);
  return folder;
}

// A planted settings archive of 4000 MB without an end record (a sparse file of zeros, made at
// once): the search for the end record reads it through, which takes seconds.
inline void plantHugeArchive(const WindowsPath& path) {
  writeFile(path, "");
  std::filesystem::resize_file(hostPath(path), std::uintmax_t{4000} * 1000 * 1000);
}

// An old-style installation: "Settings.cmm", "Tools.calib" and the two old settings files in the
// installation directory.
inline void addOldStyle(const WindowsPath& directory, std::int64_t time = 1500000000,
                        const SettingsFile& file = SettingsFile()) {
  writeSettingsFile(directory / u"Settings.cmm", file);
  setFileTime(directory / u"Settings.cmm", time);
  writeFile(directory / u"Tools.calib", "old tools");
  writeFile(directory / u"language.switch", "de");
  writeFile(directory / u"Orvanta.settings", "old settings");
}

// Puts the base library's transitions into a registry of a test's own, which stays open.
inline void registerBaseTransitions(base::VersionTransitionRegistry::Substitute& registry) {
  const std::span<base::VersionTransition> table = base::baseTransitionTable();
  registry.tables().registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
}

// A drive of the test's own with the all-users folder in place, the base library's classes and
// transitions registered.
class UpgradeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { base::registerClassFactory(); }

  void SetUp() override {
    registerBaseTransitions(registry_);
    registry_.tables().closeRegistration(false);
    std::filesystem::create_directories(drive_.driveC() + "/ProgramData");
    installDir_ = WindowsPath(u"C:\\Program Files\\Torvel\\Orvanta");
    os::FileSystem::createPath(installDir_);
  }

  base::VersionTransitionRegistry::Substitute registry_;
  TempDrive drive_;
  WindowsPath installDir_;
};

}  // namespace zor::app::installer::test
