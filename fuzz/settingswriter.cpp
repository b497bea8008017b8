// Writes a seed settings archive with the framework's own writer: a manifest and "UserSettings.xml"
// naming a CMM settings file, encrypted with the password derived from the manifest.
//   settingswriter <archive file>
#include <iostream>
#include <string>

#include "host/drives.h"
#include "zor/base/array/array.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/encryptedziparchive.h"

int main(int argc, char** argv) {
  using namespace zor;
  if (argc != 2) {
    std::cerr << "usage: settingswriter <archive file>\n";
    return 2;
  }
  try {
    base::registerClasses();
    base::VersionTransitionRegistry::closeRegistration(true);
    const os::WindowsPath path(StringConverter::toWString(host::toWindowsPath(argv[1])));
    base::SmartPointer<util::Archive> archive(new util::EncryptedZipArchive(path, util::archiveflag::create, false));
    archive->setApplicationId(2);
    base::SmartPointer<base::Array> settings(new base::Array());
    settings->addWString(u"0008:0002", u"C:\\ProgramData\\Orvanta\\1.4.0-24\\Settings.cmm", base::undefinedIid);
    settings->addInt(u"0001:0001", 7, base::undefinedIid);
    archive->writeObject(os::WindowsPath(u"UserSettings.xml"), settings);
    archive->close();
  } catch (const Exception& failure) {
    std::cerr << StringConverter::toString(translate(failure.getReasonText())) << "\n";
    return 1;
  }
  return 0;
}
