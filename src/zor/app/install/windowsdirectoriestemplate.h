// Directory templates: script paths written with placeholders for the shell's special folders.
#pragma once

#include <cstdint>

#include "zor/base/text/wstringtemplate.h"
#include "zor/os/windowspath.h"

namespace zor::app::install {

// A placeholder of the script and the shell folder id (CSIDL) it stands for.
struct WindowsFolderPlaceholder {
  const char16_t* placeholder;
  std::int32_t csidl;
};

// The sixteen folders that script paths may name, in the order of the template's parameters.
inline constexpr WindowsFolderPlaceholder windowsFolderPlaceholders[] = {
    {u"$${WINDOWS}", 0x24},          {u"$${SYSTEM}", 0x25},
    {u"$${APPDATA}", 0x1a},          {u"$${COMMON_APPDATA}", 0x23},
    {u"$${DESKTOP}", 0x10},          {u"$${COMMON_DESKTOP}", 0x19},
    {u"$${STARTUP}", 0x07},          {u"$${COMMON_STARTUP}", 0x18},
    {u"$${STARTMENU}", 0x0b},        {u"$${COMMON_STARTMENU}", 0x16},
    {u"$${PROGRAMS}", 0x02},         {u"$${COMMON_PROGRAMS}", 0x17},
    {u"$${PROGRAM_FILES}", 0x26},    {u"$${DOCUMENTS}", 0x05},
    {u"$${COMMON_DOCUMENTS}", 0x2e}, {u"$${SENDTO}", 0x09},
};

// Expands the placeholders of a script path into the folders of this machine and joins a relative
// result to the installation directory. The parameters are the folders the shell gives when the
// template is made; a folder that is not there leaves its placeholder as it is. Such a path would
// name an ordinary folder of that name, so whatever writes through it asks requireFolders first.
class WindowsDirectoriesTemplate : public base::WStringTemplate {
 public:
  // The base directory may be empty.
  explicit WindowsDirectoriesTemplate(const os::WindowsPath& baseDirectory);
  ~WindowsDirectoriesTemplate() override;

  const os::WindowsPath& getBaseDirectory() const { return baseDirectory_; }

  // Gives the placeholder a folder when the shell gave it none; a folder the shell gave stays.
  void supplyMissingFolder(const WString& placeholder, const os::WindowsPath& folder);

  // An empty text gives the base directory with emptyMeansBase, else an empty path. Otherwise the
  // text's placeholders are replaced in one pass (a folder whose path holds a placeholder is not
  // expanded again); an absolute result stands, a relative one is joined to the base directory; the
  // path is normalised ("." and "name\.." removed).
  // Never raises.
  os::WindowsPath resolve(const os::WindowsPath& text, bool emptyMeansBase) const;

  // The placeholder of the folder table that comes first in the text and whose folder the shell did
  // not give; empty when there is none. Other texts of the "$${...}" form are ordinary names.
  WString findMissingFolder(const WString& text) const;

  // Raises "No folder for [%1|Placeholder] was found on this computer." for findMissingFolder's
  // answer.
  void requireFolders(const WString& text) const;

 private:
  os::WindowsPath baseDirectory_;
  base::SmartPointer<base::Array> folders_;
};

}  // namespace zor::app::install
