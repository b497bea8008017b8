/*
 * Reads an install script from the archive in the installer executable. The file is wrapped as a
 * ZIP archive, the script entry is opened with the script password, the entry stream is parsed
 * into a stored array, and a new InstallScript reads itself from that array. Each overload hands
 * its result to the next, and the failures of each layer pass through unchanged.
 */
#include "zor/app/install/scriptloader.h"

#include "zor/app/install/secrets.h"
#include "zor/base/array/array.h"
#include "zor/base/io/filestream.h"
#include "zor/base/log/logsequence.h"
#include "zor/util/zipfile.h"
#include "zor/xml/arrayreader.h"

namespace zor::app::install {

base::SmartPointer<InstallScript> loadInstallScript(const os::WindowsPath& executable) {
  base::SmartPointer<base::FileStream> file(new base::FileStream);
  file->open(executable, 1);
  base::SmartPointer<util::Zipfile> archive(new util::Zipfile(file, false));
  return readInstallScript(archive);
}

base::SmartPointer<InstallScript> readInstallScript(const base::SmartPointer<util::Zipfile>& archive) {
  archive->open(os::WindowsPath(scriptEntryName), 1, secrets::scriptPassword.getBytes());
  base::SmartPointer<util::ZipfileStream> entry(new util::ZipfileStream(archive));
  base::SmartPointer<InstallScript> script = readInstallScript(base::SmartPointer<base::StreamBase>(entry));
  // Closed only after the stream overload has parsed the whole entry and built the script.
  entry->close();
  return script;
}

base::SmartPointer<InstallScript> readInstallScript(const base::SmartPointer<base::StreamBase>& document) {
  base::SmartPointer<base::Array> stored = readStoredArray(document);
  // A fresh script reads the array, so a failed read discards it and leaves any existing script
  // untouched.
  base::SmartPointer<InstallScript> script(new InstallScript());
  script->read(*stored, false);
  return script;
}

base::SmartPointer<base::Array> readStoredArray(const base::SmartPointer<base::StreamBase>& document) {
  // Starts empty; readFromStream fills it through its first argument.
  base::SmartPointer<base::Array> stored;
  // Read mode 0: the default conversion handler checks the document's data version; older data is
  // converted through the registered version transitions and a version it cannot take is refused.
  xml::ArrayReader::readFromStream(stored, document, 0, nullptr, nullptr, nullptr);
  return stored;
}

}  // namespace zor::app::install
