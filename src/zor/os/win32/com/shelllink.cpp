/*
 * Creates an in-process shell-link object and hands its persistence interface to the PersistFile
 * base, so save writes the shortcut. The setters pass their text straight to the link.
 */
#include "zor/os/win32/com/shelllink.h"

namespace zor::os::win32::com {

ShellLink::ShellLink()
    : shellLink_(host::com::CLSID_ShellLink, host::com::IID_IShellLinkW, nullptr, host::com::ClsCtxInprocServer) {
  // The persistence interface is taken from the same object. When creation failed, shellLink_ is
  // null, and the query constructor then leaves persistFile_ null too.
  persistFile_ = ComSmartPointer<host::com::IPersistFile>(shellLink_.getPointer(), host::com::IID_IPersistFile);
}

ShellLink::~ShellLink() = default;

bool ShellLink::isValid() const { return shellLink_.isValid(); }

// The interface results are not examined: a failing setter leaves the field as it was.
void ShellLink::setPath(const WindowsPath& target) { shellLink_->setPath(target.getText().c_str()); }

void ShellLink::setArguments(const WString& arguments) { shellLink_->setArguments(arguments.c_str()); }

void ShellLink::setDescription(const WString& description) { shellLink_->setDescription(description.c_str()); }

void ShellLink::setIconLocation(const WindowsPath& iconFile, std::int32_t iconIndex) {
  shellLink_->setIconLocation(iconFile.getText().c_str(), iconIndex);
}

void ShellLink::setWorkingDirectory(const WindowsPath& directory) {
  shellLink_->setWorkingDirectory(directory.getText().c_str());
}

}  // namespace zor::os::win32::com
