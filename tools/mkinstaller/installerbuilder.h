// Builds an installer: the set-up program followed by a ZIP archive with the payload and the script.
#pragma once

#include <vector>

#include "zor/app/install/installscript.h"
#include "zor/os/windowspath.h"

namespace zor::app::install {

// The files below the folder, relative to it, in path order.
std::vector<os::WindowsPath> listPayloadFiles(const os::WindowsPath& folder);

// Writes `output`: the bytes of `program`, then an archive whose offsets count from the start of the
// file. It holds every file that the script names, read from `payloadFolder` under its "source" path
// and encrypted with that entry's payload password, and the entry "__info__" with the script in XML
// form, encrypted with the script password. A source that is no relative path inside the folder
// (or is "__info__"), that two files of the script name, or that is not there raises before
// anything is written. The installer is written under a temporary name beside `output` and takes
// its name only when complete: a failure leaves no file behind and an earlier `output` as it was.
void buildInstaller(const os::WindowsPath& program, const os::WindowsPath& payloadFolder,
                    const base::SmartPointer<InstallScript>& script, const os::WindowsPath& output);

}  // namespace zor::app::install
