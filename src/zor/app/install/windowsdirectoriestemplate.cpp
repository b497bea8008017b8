#include "zor/app/install/windowsdirectoriestemplate.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/os/filesystem.h"

namespace zor::app::install {

WindowsDirectoriesTemplate::WindowsDirectoriesTemplate(const os::WindowsPath& baseDirectory)
    : baseDirectory_(baseDirectory), folders_(new base::Array()) {
  for (const WindowsFolderPlaceholder& row : windowsFolderPlaceholders) {
    os::WindowsPath folder = os::FileSystem::getSpecialFolder(row.csidl);
    if (folder.getText().empty()) continue;
    folders_->addWString(row.placeholder, folder.getText(), base::undefinedIid);
  }
  setParameterArray(folders_);
}

WindowsDirectoriesTemplate::~WindowsDirectoriesTemplate() = default;

void WindowsDirectoriesTemplate::supplyMissingFolder(const WString& placeholder, const os::WindowsPath& folder) {
  if (folder.getText().empty() || folders_->contains(placeholder)) return;
  folders_->addWString(placeholder, folder.getText(), base::undefinedIid);
}

os::WindowsPath WindowsDirectoriesTemplate::resolve(const os::WindowsPath& text, bool emptyMeansBase) const {
  if (text.getText().empty()) return emptyMeansBase ? baseDirectory_ : os::WindowsPath();
  os::WindowsPath path(expand(text.getText(), 1), text.getSeparator());
  // Without a base directory a relative path stays relative.
  if (!path.isAbsolute(path.getText()) && !baseDirectory_.getText().empty()) path = baseDirectory_ / path;
  path.normalize();
  return path;
}

}  // namespace zor::app::install
