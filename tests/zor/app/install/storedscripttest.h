// A fixture for the tests that store and read scripts: the install library's factory and version
// transitions in place (in a registry of the test's own), and a drive of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/app/install/classfactory.h"
#include "zor/base/io/filestream.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"
#include "zor/util/zipfile.h"

namespace zor::app::install::test {

class StoredScriptTest : public ::testing::Test {
 protected:
  StoredScriptTest() {
    TransitionTable table = versionTransitions();
    registry_.tables().registerTransitions(table.records, table.count);
    registry_.tables().closeRegistration(true);
    GlobalObjectFactory::registerPredefinedFactory(&createObject, 52);
  }

  // The Windows path of a host path.
  static os::WindowsPath windowsPath(const std::string& hostPath) {
    return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
  }

  // A host path in the test's temporary folder.
  std::string temp(const std::string& name) const { return drive_.tempDir() + "/" + name; }

  base::VersionTransitionRegistry::Substitute registry_;
  zor::test::TempDrive drive_;
};

// One entry of an archive written by a test.
struct Entry {
  std::u16string path;
  std::string bytes;
  std::vector<std::uint8_t> password;
};

// Writes `program` followed by an archive of the entries (offsets from the start of the file).
inline void writeInstaller(const std::string& hostPath, const std::string& program, const std::vector<Entry>& entries) {
  zor::test::TempDrive::writeFile(hostPath, program);
  base::SmartPointer<base::FileStream> file(new base::FileStream);
  file->open(os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath))), 3);
  base::SmartPointer<util::Zipfile> archive(new util::Zipfile(file, true));
  for (const Entry& entry : entries) {
    os::WindowsFileProperties properties;
    properties.setLastWriteTime(AnsiTime(1600000000));
    archive->openWriteStream(os::WindowsPath(entry.path), entry.password, properties);
    if (!entry.bytes.empty()) {
      archive->write(reinterpret_cast<const std::uint8_t*>(entry.bytes.data()),
                     static_cast<std::uint32_t>(entry.bytes.size()));
    }
    archive->closeStream();
  }
  archive->commit();
}

}  // namespace zor::app::install::test
