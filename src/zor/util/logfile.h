// Saved log files: a log object stored as the encrypted entry "log.xml" of a new ZIP archive with a
// manifest, and the file filter and default name that save dialogs offer for them.
#pragma once

#include <cstdint>

#include "zor/base/parameter/filefilter.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/os/windowspath.h"

namespace zor::util {

class LogFile {
 public:
  // "Log Files" with the pattern "*.log".
  static const base::FileFilter& getFileFilter();
  // The current local time as "%Y%m%d%H%M%S.log" in the documents directory; when a file of that
  // name exists, the first free name with "-2", "-3", ... before ".log".
  static os::WindowsPath getDefaultPath();
  // Saves the log object's array as "log.xml", encrypted with the log password, in a new archive
  // at `path` (written beside it and moved onto it when complete, so an existing file is replaced
  // only by a whole one). A failure leaves no file behind and reaches the caller: unchanged without
  // `logFailures`; with it as "Could not save the log to [%1|filename]." caused by the failure,
  // which is also written to the log.
  static void writeToZipArchive(base::ArraySupport& logObject, std::uint16_t applicationId,
                                const os::WindowsPath& path, bool logFailures);
};

}  // namespace zor::util
