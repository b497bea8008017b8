// Scan benchmark: plants settings archives below the shared data folder of a drive, as any local
// user could, and times the upgrade page's scan of them (offscreen, QT_QPA_PLATFORM=offscreen).
//
//   scanbench plant <drive folder> <count> [unreadable|shared]
//       writes <count> settings archives in 100 version folders of the shared data folder of the
//       drive in <drive folder> (the host folder of C:), each naming a CMM settings file of its own
//       beside it; with "shared" all naming one; with "unreadable" plain garbage files of the same
//       names instead. Writes
//       <drive folder>/archives.txt: per archive read by the scan, its host path, a tab and its
//       password in hexadecimal (empty for garbage).
//   scanbench scan <drive folder>
//       runs the page's scan once and prints "scan <microseconds>", then the count of candidates
//       per status ("status <n> <count>").
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "host/drives.h"
#include "zor/app/install/classfactory.h"
#include "zor/app/install/secrets.h"
#include "zor/app/installer/previousinstallation.h"
#include "zor/app/installer/upgradeorvapage.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/util/archive.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/encryptedziparchive.h"

using namespace zor;
using base::Array;
using base::SmartPointer;
using os::WindowsPath;

namespace {

constexpr int kFolders = 100;

std::string hex(const util::ZipPassword& password) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : password) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

std::string hostPath(const WindowsPath& path) {
  std::string mapped;
  host::mapPath(StringConverter::toString(path.getText()), mapped);
  return mapped;
}

// A CMM settings file with a manifest and a serial number.
void writeSettingsFile(const WindowsPath& path, int number) {
  SmartPointer<util::Archive> archive(new util::ZipArchive(path, util::archiveflag::create,
                                                           app::install::secrets::settingsFilePassword.getBytes(), false));
  archive->createManifest();
  SmartPointer<Array> data(new Array());
  data->addWString(u"SerialNumber", u"AB" + StringConverter::intToWString(100000000 + number) + u"-C123",
                   base::undefinedIid);
  data->addInt(u"Axes", 3, base::undefinedIid);
  SmartPointer<Array> root(new Array());
  root->addArray(u"Data", data, base::undefinedIid);
  archive->writeObject(WindowsPath(u"cmm.xml"), root);
  archive->close();
}

// A settings archive naming `settingsFile`, with a few settings of the product's; its password.
util::ZipPassword writeSettingsArchive(const WindowsPath& path, const WindowsPath& settingsFile) {
  for (;;) {
    SmartPointer<Array> settings(new Array());
    for (int i = 0; i < 20; ++i) {
      settings->addWString(u"0001:00" + StringConverter::intToWString(10 + i), u"a user setting of the product",
                           base::undefinedIid);
    }
    settings->addStorable(u"0008:0002", SmartPointer<base::Storable>(new base::StorableWindowsPath(settingsFile)),
                          base::undefinedIid);
    util::ZipPassword password;
    {
      SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::create, false));
      archive->setApplicationId(2);
      archive->writeObject(WindowsPath(u"UserSettings.xml"), settings);
      password = util::EncryptedZipArchive::derivePassword(*archive->getManifest());
      archive->close();
    }
    // unzip takes the password as an argument, which cannot hold a zero byte: such an archive is
    // written again with the creation time of a later second.
    if (std::find(password.begin(), password.end(), 0) == password.end()) return password;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

int plant(int count, const std::string& kind, const std::string& drive) {
  const bool unreadable = kind == "unreadable";
  const bool oneFile = kind == "shared";
  const WindowsPath shared = app::installer::sharedDataFolder();
  std::ofstream list(drive + "/archives.txt");
  const std::string settingsPassword = hex(app::install::secrets::settingsFilePassword.getBytes());
  for (int i = 0; i < count; ++i) {
    const WindowsPath folder = shared / (u"1.3." + StringConverter::intToWString(i % kFolders));
    const WString number = StringConverter::intToWString(i / kFolders);
    if (i < kFolders) os::FileSystem::createPath(folder);
    const WindowsPath archive = folder / (u"Orva" + number + u".uopt");
    if (unreadable) {
      std::ofstream(hostPath(archive)) << "not a settings archive";
      list << hostPath(archive) << "\t\n";
      continue;
    }
    const WindowsPath settingsFile =
        oneFile ? shared / u"1.3.0\\Machine0.cmm" : folder / (u"Machine" + number + u".cmm");
    if (!oneFile || i == 0) {
      writeSettingsFile(settingsFile, i);
      list << hostPath(settingsFile) << '\t' << settingsPassword << '\n';
    }
    list << hostPath(archive) << '\t' << hex(writeSettingsArchive(archive, settingsFile)) << '\n';
  }
  return 0;
}

int scan(int argc, char** argv) {
  QApplication application(argc, argv);
  app::installer::UpgradeOrvaPage page;
  const auto start = std::chrono::steady_clock::now();
  page.scan(WindowsPath(u"C:\\Program Files\\Torvel\\Orvanta"));
  const auto end = std::chrono::steady_clock::now();
  std::printf("scan %lld\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()));
  std::map<std::int32_t, int> statuses;
  for (const app::installer::FoundInstallation& found : page.getFoundInstallations()) ++statuses[found.getStatus()];
  for (const auto& [status, count] : statuses) std::printf("status %d %d\n", status, count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 3 ? argv[1] : "";
  if ((mode != "plant" || argc < 4 || argc > 5) && (mode != "scan" || argc != 3)) {
    std::fprintf(stderr,
                 "usage: scanbench plant <drive folder> <count> [unreadable|shared]\n"
                 "       scanbench scan <drive folder>\n");
    return 2;
  }
  ::setenv("ZOR_DRIVE_C", argv[2], 1);
  // The drive's standard folders are made only with the drive itself.
  std::filesystem::create_directories(std::string(argv[2]) + "/ProgramData");
  app::install::registerClasses();
  base::registerClasses();
  base::VersionTransitionRegistry::closeRegistration(true);
  try {
    if (mode == "plant") return plant(std::atoi(argv[3]), argc == 5 ? argv[4] : "", argv[2]);
    return scan(argc, argv);
  } catch (const Exception& exception) {
    std::fprintf(stderr, "scanbench: %s\n", StringConverter::toString(exception.getReasonText()).c_str());
    return 1;
  }
}
