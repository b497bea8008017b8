/*
 * Saves log objects as ZIP archives and supplies the save dialog's filter and default name. Saving
 * creates an archive with the log password, stamps it with the application id, adds a manifest and
 * writes the single entry "log.xml". It then commits and closes it, in that order. Failures can be
 * wrapped, logged and rethrown.
 */
#include "zor/util/logfile.h"

#include "zor/ansitime.h"
#include "zor/base/array/array.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/archive.h"
#include "zor/util/archivesecrets.h"
#include "zor/util/records.h"

namespace zor::util {

namespace {

const char* const kSource = "util/logfile";

}  // namespace

const base::FileFilter& LogFile::getFileFilter() {
  static const base::FileFilter filter(u"Log Files", u"*.log");
  return filter;
}

os::WindowsPath LogFile::getDefaultPath() {
  // The stamp has one-second resolution, so two saves within the same second reach the numbering
  // loop below.
  const WString stamp = translate(AnsiTime().format(untranslatedMark() + u"%Y%m%d%H%M%S"));
  const os::WindowsPath documents = getMyDocumentsDirectory();
  os::WindowsPath path = documents / (stamp + u".log");
  // Numbering starts at 2: a clash on stamp.log tries stamp-2.log, then stamp-3.log, until a name
  // is free.
  for (std::uint32_t number = 2; os::FileSystem::exists(path); ++number) {
    path = documents / (stamp + u"-" + StringConverter::toWString(number) + u".log");
  }
  return path;
}

void LogFile::writeToZipArchive(base::ArraySupport& logObject, std::uint16_t applicationId,
                                const os::WindowsPath& path, bool logFailures) {
  try {
    base::SmartPointer<ZipArchive> archive(
        new ZipArchive(path, archiveflag::create, secrets::logArchivePassword.getBytes(), false));
    archive->setApplicationId(applicationId);
    archive->createManifest();
    archive->writeObject(os::WindowsPath(u"log.xml"), logObject.toArray());
    archive->commit();
    archive->close();
  } catch (const Exception& failure) {
    // Without logFailures the original exception leaves unchanged. With it, a new exception that
    // chains the failure and names the path is logged and thrown instead.
    if (!logFailures) throw;
    Exception item(failure, &MSG_CouldNotSaveLog, &FNC_writeToZipArchive, &CLS_LogFile, company::Torvel,
                   logtype::Error, makeArguments(untranslatedMark() + path.getText()), nullptr, kSource, 58, false,
                   WString());
    Log::write(item, false);
    throw item;
  }
}

}  // namespace zor::util
