// Operations on files and directories, the temporary folder and the shell's special folders.
#pragma once

#include <cstdint>
#include <mutex>

#include "zor/os/windowspath.h"

namespace zor::os {

// The text of the calling thread's last system error, as the system words it (line break at its
// end included); empty when the system has none.
WString formatLastError();

// Serialises the generation of temporary names and the creation of temporary directories.
std::recursive_mutex& fileSystemLock();

class FileSystem {
 public:
  // Overwrite policies; any other value counts like mayNotOverwrite.
  static constexpr std::int32_t mayOverwrite = 0;
  static constexpr std::int32_t mayNotOverwrite = 1;
  // "May overwrite", "May not overwrite", or the untranslated mark alone for another value.
  static WString getOverwritePolicyText(std::int32_t policy);

  // Existence tests; a path that cannot be examined does not exist. They never raise.
  static bool exists(const WindowsPath& path);
  static bool isFile(const WindowsPath& path);
  static bool isDirectory(const WindowsPath& path);

  static void createDirectory(const WindowsPath& path);
  // Creates every missing level, from the top down.
  static void createPath(const WindowsPath& path);
  static void deleteFile(const WindowsPath& path);
  static void deleteEmptyDirectory(const WindowsPath& path);
  // The directory with its contents, unless `onlyIfEmpty`. Symbolic links are removed as entries,
  // never followed, the path itself included.
  static void deleteDirectory(const WindowsPath& path, bool onlyIfEmpty);
  static void copyFile(const WindowsPath& source, const WindowsPath& destination, std::int32_t policy);
  // The tree below `source`; under mayOverwrite an existing destination directory is replaced as a
  // whole, and kept as it was when the copy fails. A failed copy leaves nothing behind. Symbolic links are copied as links, never
  // followed, the source itself included; a destination that is a link to a directory is replaced
  // by the copy and its target left alone.
  static void copyDirectory(const WindowsPath& source, const WindowsPath& destination, std::int32_t policy);
  static void rename(const WindowsPath& source, const WindowsPath& destination);

  static WindowsPath getTempDirectory();
  // A path in the temporary directory from a pattern holding "%1" that names nothing yet.
  static WindowsPath generateTempFilename(const WString& pattern, bool alwaysNumbered);
  static WindowsPath createTempDirectory();

  // The shell's folders; an empty path when the folder is not there. They never raise.
  static WindowsPath getProgramFilesDirectory();
  static WindowsPath getCommonAppDataDirectory();
  static WindowsPath getMyDocumentsDirectory();

 private:
  // `made` tells whether the destination was made (and is to be removed when the copy fails).
  static void copyTree(const WindowsPath& source, const WindowsPath& destination, bool& made);
};

}  // namespace zor::os
