/*
 * Converts between the os layer's UTF-16 text and the host's UTF-8 form, and builds the marked log
 * arguments that failure messages carry.
 */
#include "zor/os/win32/hostcalls.h"

#include "host/error.h"
#include "host/files.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::os::detail {

bool toHostText(const WString& text, std::string& hostText) {
  // A conversion exception becomes false plus last error 123, so callers report it through the
  // same path as a failed host call.
  try {
    hostText = StringConverter::toString(text);
    return true;
  } catch (const Exception&) {
    host::setLastError(host::error::InvalidName);
    return false;
  }
}

WString fromHostText(const std::string& text) { return StringConverter::toWString(text); }

bool isSymbolicLink(const PathBase& path) {
  std::string hostPath;
  if (!toHostText(path, hostPath)) return false;
  std::uint32_t attributes = host::getFileAttributes(hostPath);
  return attributes != host::InvalidFileAttributes && (attributes & host::attribute::ReparsePoint) != 0;
}

WString markedPath(const PathBase& path) { return untranslatedMark() + path.getText(); }

// The last error is formatted at the moment of this call.
std::unique_ptr<LogDataBase> systemText() { return makeMarkedData(formatLastError()); }

}  // namespace zor::os::detail
