/*
 * Builds a directory template whose parameters map each folder placeholder to this machine's
 * special folder, expands script paths through it against a base directory, and finds or reports
 * placeholders that have no folder. The constructor fills folders_ from the shell and passes it to
 * the base template as its parameter array. supplyMissingFolder adds to the same array later.
 * findMissingFolder and requireFolders read that array, so a placeholder counts as missing only
 * while the array holds no entry for it.
 */
#include "zor/app/install/windowsdirectoriestemplate.h"

#include "zor/app/install/records.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/translate.h"

namespace zor::app::install {

namespace {

const char* const kFile = "app/install/windowsdirectoriestemplate";

}  // namespace

WindowsDirectoriesTemplate::WindowsDirectoriesTemplate(const os::WindowsPath& baseDirectory)
    : baseDirectory_(baseDirectory), folders_(new base::Array()) {
  for (const WindowsFolderPlaceholder& row : windowsFolderPlaceholders) {
    os::WindowsPath folder = os::FileSystem::getSpecialFolder(row.csidl);
    // A folder the shell gives no path for is left out, so its placeholder stays unexpanded and
    // findMissingFolder reports it.
    if (folder.getText().empty()) continue;
    folders_->addWString(row.placeholder, folder.getText(), base::undefinedIid);
  }
  setParameterArray(folders_);
}

WindowsDirectoriesTemplate::~WindowsDirectoriesTemplate() = default;

void WindowsDirectoriesTemplate::supplyMissingFolder(const WString& placeholder, const os::WindowsPath& folder) {
  // An empty folder adds nothing, and a placeholder already in the array keeps its folder: a
  // second call never replaces the first.
  if (folder.getText().empty() || folders_->contains(placeholder)) return;
  folders_->addWString(placeholder, folder.getText(), base::undefinedIid);
}

os::WindowsPath WindowsDirectoriesTemplate::resolve(const os::WindowsPath& text, bool emptyMeansBase) const {
  if (text.getText().empty()) return emptyMeansBase ? baseDirectory_ : os::WindowsPath();
  os::WindowsPath path(expand(text.getText(), 1), text.getSeparator());
  // Without a base directory a relative path stays relative.
  if (!path.isAbsolute(path.getText()) && !baseDirectory_.getText().empty()) path = baseDirectory_ / path;
  // Normalising after the join also removes "name\.." pairs that span the base and the expanded
  // part.
  path.normalize();
  return path;
}

WString WindowsDirectoriesTemplate::findMissingFolder(const WString& text) const {
  // The placeholders begin with "$${" and end with "}": none lies inside another.
  WString missing;
  // Starts at npos, and find gives npos for an absent placeholder, so only placeholders actually
  // found can win.
  std::size_t first = WString::npos;
  for (const WindowsFolderPlaceholder& row : windowsFolderPlaceholders) {
    if (folders_->contains(row.placeholder)) continue;
    const std::size_t at = text.find(row.placeholder);
    // The smallest position wins. For example, in "$${SYSTEM}\x\$${APPDATA}" with both missing,
    // SYSTEM is at 0 and APPDATA at 13, so SYSTEM is answered.
    if (at < first) {
      first = at;
      missing = row.placeholder;
    }
  }
  return missing;
}

void WindowsDirectoriesTemplate::requireFolders(const WString& text) const {
  const WString missing = findMissingFolder(text);
  if (missing.empty()) return;
  // The placeholder is marked untranslated so the message shows it exactly as written.
  raise(MSG_NoFolderForPlaceholder, FNC_requireFolders, CLS_WindowsDirectoriesTemplate, kFile, 52,
        makeArguments(untranslatedMark() + missing));
}

}  // namespace zor::app::install
