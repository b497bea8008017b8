// The persistence interface of a COM object that is kept in a file.
#pragma once

#include "host/shelllink.h"
#include "zor/os/win32/com/comsmartpointer.h"
#include "zor/os/windowspath.h"

namespace zor::os::win32::com {

class PersistFile {
 public:
  PersistFile() = default;
  PersistFile(const PersistFile&) = delete;
  PersistFile& operator=(const PersistFile&) = delete;
  virtual ~PersistFile();

  // Writes the object to the file; with `remember` that file becomes the object's. Raises
  // "Unable to open file" with the system's text when the file is not written (a missing folder,
  // no access), and the fatal error of an empty pointer when the object is missing.
  void save(const WindowsPath& path, bool remember);

 protected:
  ComSmartPointer<host::com::IPersistFile> persistFile_;
};

}  // namespace zor::os::win32::com
