// The small description from which the installer builder writes an install script.
//
// A UTF-8 text of sections, each opened by a line "[script]", "[file]" or "[link]" and filled by
// lines "key = value" (blanks around key and value are dropped). Empty lines and lines that start
// with "#" are skipped.
//
//   [script]   at most once: moduleId (a number), caption, directory (a directory template),
//              agreementFile (a UTF-8 text file, relative to the description's folder) or agreement
//              (the text itself), enableUpgradeOrvaScenarios (true or false). Absent keys stay empty,
//              0 or false.
//   [file]     one payload file: source (its path below the folder of application files), destination
//              (required), attributes ("r" for read-only), targets. Every file of the folder that no
//              [file] section names is installed under its own relative path.
//   [link]     one shortcut: name, file (required), description, arguments, workingDirectory,
//              iconFile, iconIndex, destinations (comma-separated placeholders), targets.
#pragma once

#include <vector>

#include "zor/app/install/installscript.h"
#include "zor/os/windowspath.h"

namespace zor::app::install {

// The script of the description `text`. `folder` is the folder of the description (for
// agreementFile); `payloadFiles` are the files of the folder of application files, relative to it.
// A line that is not understood, a key that its section does not have or gives twice, a value that
// is not valid and a section that lacks a required key raise, naming the line.
base::SmartPointer<InstallScript> scriptFromDescription(const WString& text, const os::WindowsPath& folder,
                                                        const std::vector<os::WindowsPath>& payloadFiles);

// The script of the description in the UTF-8 file `path`.
base::SmartPointer<InstallScript> scriptFromDescriptionFile(const os::WindowsPath& path,
                                                            const std::vector<os::WindowsPath>& payloadFiles);

}  // namespace zor::app::install
