// A shell shortcut: the shell-link object with its target, arguments, description, icon and
// working directory, saved through its persistence interface.
#pragma once

#include <cstdint>

#include "host/shelllink.h"
#include "zor/os/win32/com/comsmartpointer.h"
#include "zor/os/win32/com/persistfile.h"
#include "zor/os/windowspath.h"

namespace zor::os::win32::com {

class ShellLink : public PersistFile {
 public:
  // Creates the shell-link object (COM is initialised when needed); when that fails the link is
  // empty and every setter and save is a fatal error.
  ShellLink();
  ~ShellLink() override;

  bool isValid() const;

  void setPath(const WindowsPath& target);
  void setArguments(const WString& arguments);
  void setDescription(const WString& description);
  void setIconLocation(const WindowsPath& iconFile, std::int32_t iconIndex);
  void setWorkingDirectory(const WindowsPath& directory);

 private:
  ComSmartPointer<host::com::IShellLinkW> shellLink_;
};

}  // namespace zor::os::win32::com
