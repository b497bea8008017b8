// Loading the install script from the archive appended to the installer's own executable.
#pragma once

#include "zor/app/install/installscript.h"
#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/os/windowspath.h"

namespace zor::base {
class Array;
}

namespace zor::util {
class Zipfile;
}

namespace zor::app::install {

// The archive entry that holds the install script.
inline constexpr char16_t scriptEntryName[] = u"__info__";

// Opens the executable read-only as a ZIP archive whose offsets count from the start of the file,
// reads the entry "__info__" with the script password as a document of the XML form of arrays and
// lets a new script read itself from the stored array. The failures of the file, archive, XML and
// array layers pass unchanged: no archive, no "__info__", a wrong password, a document that does not
// parse, a missing key or one of the wrong type, a class that no factory makes.
base::SmartPointer<InstallScript> loadInstallScript(const os::WindowsPath& executable);

// The same from an archive that is open already.
base::SmartPointer<InstallScript> readInstallScript(const base::SmartPointer<util::Zipfile>& archive);

// A script read from a stream that holds its document, from the stream's position.
base::SmartPointer<InstallScript> readInstallScript(const base::SmartPointer<base::StreamBase>& document);

// The stored array of a document in the XML form of arrays. Every document counts as one of the
// current data version: stored data is not converted.
base::SmartPointer<base::Array> readStoredArray(const base::SmartPointer<base::StreamBase>& document);

}  // namespace zor::app::install
