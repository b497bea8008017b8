#include "zor/os/filesystem.h"

#include "host/drives.h"
#include "zor/exception.h"
#include "zor/os/directoryparser.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::os {

namespace {

const char* const kFile = "os/filesystem";

[[noreturn]] void raiseCopyDirectoryFailed(const WindowsPath& source, const WindowsPath& destination,
                                           std::int32_t policy, std::int32_t line) {
  raise(MSG_CopyDirectoryFailed, FNC_copyDirectory, CLS_FileSystem, kFile, line,
        makeArguments(detail::markedPath(source), detail::markedPath(destination),
                      FileSystem::getOverwritePolicyText(policy)));
}

// The absolute form of a path with "." and ".." resolved; the text itself when it has none.
WindowsPath fullPath(const WindowsPath& path) {
  std::string text, full;
  if (!detail::toHostText(path, text) || !host::getFullPathName(text, full)) return path;
  WindowsPath result(detail::fromHostText(full));
  while (result.endsWithSeparator() && result.getText().size() > 3) {
    WString trimmed = result.getText();
    trimmed.pop_back();
    result.setText(trimmed);
  }
  return result;
}

// A name beside `path` that names nothing yet: its text without trailing separators, `tag` and a
// counter.
WindowsPath freeSibling(const WindowsPath& path, const WString& tag) {
  WString base = path.getText();
  while (base.size() > 1 && base.back() == u'\\') base.pop_back();
  for (std::uint32_t counter = 0;; ++counter) {
    WindowsPath candidate(base + tag + StringConverter::uintToHexWString(counter, true, 8));
    if (!FileSystem::exists(candidate) || counter == 0xFFFFFFFFu) return candidate;
  }
}

}  // namespace

WString FileSystem::getOverwritePolicyText(std::int32_t policy) {
  switch (policy) {
    case mayOverwrite:
      return u"May overwrite";
    case mayNotOverwrite:
      return u"May not overwrite";
    default:
      return untranslatedMark();
  }
}

void FileSystem::createPath(const WindowsPath& path) {
  if (path.getText().empty()) return;
  if (isFile(path)) {
    raise(MSG_PathExistsAsFile, FNC_createPath, CLS_FileSystem, kFile, 47, makeArguments(detail::markedPath(path)));
  }
  if (isDirectory(path)) return;
  WindowsPath parent;
  parent.assignParent(path);
  if (!parent.getText().empty()) createPath(parent);
  // A path written with a trailing separator names the level its parent has just created.
  if (path.endsWithSeparator() && isDirectory(path)) return;
  createDirectory(path);
}

void FileSystem::deleteDirectory(const WindowsPath& path, bool onlyIfEmpty) {
  // A symbolic link is an entry of its own on every level, the path given included: it is removed
  // itself and never walked. Below the path, the search reports a link as such, never as a
  // directory.
  if (!onlyIfEmpty && !detail::isSymbolicLink(path)) {
    for (DirectoryIterator entry(path, true), end; entry != end; entry.next()) {
      WindowsPath entryPath = path / entry.getPath();
      if (entry.isDirectory()) {
        deleteDirectory(entryPath, false);
      } else {
        deleteFile(entryPath);
      }
    }
  }
  deleteEmptyDirectory(path);
}

void FileSystem::copyTree(const WindowsPath& source, const WindowsPath& destination, bool& made) {
  made = false;
  // A symbolic link is copied as a link on every level, the source given included; the search
  // reports a link below it as a file, which copyFile copies as a link.
  if (detail::isSymbolicLink(source)) {
    copyFile(source, destination, mayNotOverwrite);
    made = true;
    return;
  }
  createDirectory(destination);
  made = true;
  for (DirectoryIterator entry(source, true), end; entry != end; entry.next()) {
    WindowsPath from = source / entry.getPath();
    WindowsPath to = destination / entry.getPath();
    if (entry.isDirectory()) {
      bool inner = false;
      copyTree(from, to, inner);
    } else {
      copyFile(from, to, mayNotOverwrite);
    }
  }
}

void FileSystem::copyDirectory(const WindowsPath& source, const WindowsPath& destination, std::int32_t policy) {
  if (!isDirectory(source)) {
    raise(MSG_DirectoryDoesNotExist, FNC_copyDirectory, CLS_FileSystem, kFile, 88,
          makeArguments(detail::markedPath(source)));
  }
  bool replace = false;
  if (exists(destination)) {
    if (policy != mayOverwrite || !isDirectory(destination)) raiseCopyDirectoryFailed(source, destination, policy, 94);
    replace = true;
  }
  // A copy into the source's own tree would never end.
  if (isInsideDirectory(fullPath(source), fullPath(destination))) {
    raiseCopyDirectoryFailed(source, destination, policy, 99);
  }
  // A copy that fails removes what it has made.
  bool made = false;
  if (!replace) {
    try {
      copyTree(source, destination, made);
    } catch (const Exception&) {
      try {
        if (made) deleteDirectory(destination, false);
      } catch (const Exception&) {
      }
      throw;
    }
    return;
  }
  // The new tree is built beside the old one, which is removed only once the new one is complete.
  WindowsPath fresh = freeSibling(destination, u".~new");
  try {
    copyTree(source, fresh, made);
  } catch (const Exception&) {
    try {
      if (made) deleteDirectory(fresh, false);
    } catch (const Exception&) {
    }
    throw;
  }
  WindowsPath old = freeSibling(destination, u".~old");
  try {
    rename(destination, old);
  } catch (const Exception&) {
    try {
      deleteDirectory(fresh, false);
    } catch (const Exception&) {
    }
    throw;
  }
  try {
    rename(fresh, destination);
  } catch (const Exception&) {
    try {
      rename(old, destination);
      deleteDirectory(fresh, false);
    } catch (const Exception&) {
    }
    throw;
  }
  deleteDirectory(old, false);
}

WindowsPath FileSystem::generateTempFilename(const WString& pattern, bool alwaysNumbered) {
  std::lock_guard<std::recursive_mutex> lock(fileSystemLock());
  WindowsPath directory = getTempDirectory();
  if (pattern.find(u"%1") == WString::npos) {
    raise(MSG_TempFilenameFailed, FNC_generateTempFilename, CLS_FileSystem, kFile, 141,
          makeArguments(untranslatedMark() + pattern));
  }
  WindowsPath candidate = directory / StringConverter::format(pattern, alwaysNumbered ? u" 00000000" : u"");
  std::uint32_t counter = 0;
  while (exists(candidate)) {
    if (++counter == 0) {
      raise(MSG_TempFilenameFailed, FNC_generateTempFilename, CLS_FileSystem, kFile, 148,
            makeArguments(untranslatedMark() + pattern));
    }
    WString number = u" " + StringConverter::uintToHexWString(counter, true, 8);
    candidate = directory / StringConverter::format(pattern, number);
  }
  return candidate;
}

WindowsPath FileSystem::createTempDirectory() {
  std::lock_guard<std::recursive_mutex> lock(fileSystemLock());
  WindowsPath path = generateTempFilename(u"Torvel%1.tmp", true);
  createDirectory(path);
  return path;
}

}  // namespace zor::os
