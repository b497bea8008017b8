// What the os layer shares at its boundary to the host layer.
#pragma once

#include <memory>
#include <string>

#include "zor/logitem.h"
#include "zor/os/windowspath.h"

namespace zor::os::detail {

// The text in the host's form (UTF-8); false, with the last error 123 (invalid name), when it holds
// characters that cannot be written so.
bool toHostText(const WString& text, std::string& hostText);
inline bool toHostText(const PathBase& path, std::string& hostText) { return toHostText(path.getText(), hostText); }
WString fromHostText(const std::string& text);

// Whether the path names a symbolic link (whatever its target, or none); false when it cannot be
// examined.
bool isSymbolicLink(const PathBase& path);

// A path as a log argument: U+E000 followed by its text.
WString markedPath(const PathBase& path);
// The system's text of the last error as log data: U+E000 followed by formatLastError().
std::unique_ptr<LogDataBase> systemText();

}  // namespace zor::os::detail
