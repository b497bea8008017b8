// An encrypted settings archive that another user planted: opened read-only as the installer's
// upgrade does, its manifest read, the password derived from it and "UserSettings.xml" read with
// the base library's classes made by their factory. Entries that unpack to more than 4 MiB are
// refused before anything is unpacked, as the upgrade refuses them.
//
// Input: the bytes of the archive file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzsupport.h"
#include "host/drives.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/stringconverter.h"
#include "zor/util/archive.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/encryptedziparchive.h"
#include "zor/util/zipfilehandler.h"
#include "zor/vrmbc.h"

namespace {

using zor::base::SmartPointer;
using zor::fuzz::attempt;
using zor::os::WindowsPath;

constexpr std::uint32_t maximumEntrySize = 4u << 20;

// One file per process, written anew for every input, removed with its folder at exit.
struct TempArchive {
  TempArchive() {
    char name[] = "/tmp/zor-fuzz-settings-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    folder = name;
    file = folder + "/Orva.uopt";
  }
  ~TempArchive() {
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
  }
  std::string folder;
  std::string file;
};

const std::string& archiveFile() {
  static const TempArchive archive;
  return archive.file;
}

bool entriesFit(const WindowsPath& path) {
  SmartPointer<zor::util::Archive> plain(new zor::util::ZipArchive(path, zor::util::archiveflag::readOnly, false));
  auto* handler = dynamic_cast<zor::util::ZipfileHandler*>(&plain->checkHandler());
  if (handler == nullptr) return false;
  const auto& zipfile = handler->getZipfile();
  for (std::uint32_t i = 0; i < zipfile->getEntryCount(); ++i) {
    const zor::util::ZipEntry* entry = zipfile->findEntry(zipfile->getEntryPath(i));
    if (entry != nullptr && entry->uncompressedSize > maximumEntrySize) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    zor::base::registerClasses();
    zor::base::VersionTransitionRegistry::closeRegistration(true);
    return true;
  }();
  (void)registered;
  if (size > 1u << 20) return 0;
  FILE* out = std::fopen(archiveFile().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  const WindowsPath path(zor::StringConverter::toWString(host::toWindowsPath(archiveFile())));
  attempt([&] {
    if (!entriesFit(path)) return;
    SmartPointer<zor::util::Archive> archive(
        new zor::util::EncryptedZipArchive(path, zor::util::archiveflag::readOnly, false));
    const zor::util::ArchiveManifest* manifest = archive->getManifest();
    if (manifest == nullptr || zor::currentDataVrmbc < manifest->getDataVrm()) return;
    SmartPointer<zor::base::Array> settings = archive->readObject(WindowsPath(u"UserSettings.xml"), 0, nullptr, {}, {});
    if (settings.isValid() && settings->contains(u"0008:0002")) (void)settings->getWString(u"0008:0002");
  });
  return 0;
}
