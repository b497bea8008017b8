/*
 * Saves the held COM object to a file through its persistence interface. Any failing result
 * becomes a raised error naming the path; an empty interface pointer is a fatal error before the
 * call.
 */
#include "zor/os/win32/com/persistfile.h"

#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/com/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::os::win32::com {

PersistFile::~PersistFile() = default;

void PersistFile::save(const WindowsPath& path, bool remember) {
  if (host::com::succeeded(persistFile_->save(path.getText().c_str(), remember))) return;
  raise(MSG_UnableToOpenFile, FNC_save, CLS_PersistFile, "os/win32/com/persistfile", 14,
        makeArguments(detail::markedPath(path)), detail::systemText());
}

}  // namespace zor::os::win32::com
