// The shell-link object: shortcut files in the Shell Link Binary File Format.
//
// Paths are kept as the Windows text they are given ("C:\Program Files\..."); only the file that
// is saved is written to the mapped host path. A saved shortcut holds the header (with the target's
// attributes, times and size when the target exists, the icon index and show command 1), the link
// information with the target as local base path (ANSI and Unicode), the Unicode strings that are
// set (description, relative path from the shortcut to a target on the same drive, working
// directory, arguments, icon location) and the terminal block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/com.h"

namespace host::com {

class IShellLinkW : public IUnknown {
 public:
  virtual HResult setPath(const char16_t* file) = 0;
  virtual HResult setArguments(const char16_t* arguments) = 0;
  virtual HResult setDescription(const char16_t* description) = 0;
  virtual HResult setIconLocation(const char16_t* iconPath, std::int32_t iconIndex) = 0;
  virtual HResult setWorkingDirectory(const char16_t* directory) = 0;
};

class IPersistFile : public IUnknown {
 public:
  // Writes the object to `fileName` (null: the remembered file); with `remember` that file
  // becomes the object's. A failure sets the last error and leaves no partly written file.
  virtual HResult save(const char16_t* fileName, bool remember) = 0;
};

// A new shell-link object with one reference, as the IShellLinkW interface; null without memory.
IShellLinkW* createShellLink();

// What a shortcut file holds.
struct ShellLinkData {
  std::u16string target, arguments, description, workingDirectory, iconLocation;
  std::int32_t iconIndex = 0;
  std::uint32_t showCommand = 1;
  // The target's attributes, file times and size (low 32 bits).
  std::uint32_t fileAttributes = 0;
  std::uint64_t creationTime = 0, accessTime = 0, writeTime = 0;
  std::uint32_t fileSize = 0;
};

// The bytes of the shortcut file `linkPath` (its Windows text, for the relative path). False (last
// error 87) when a string does not fit the format (65535 units at most).
bool encodeShellLink(const ShellLinkData& data, const std::u16string& linkPath, std::vector<std::uint8_t>& bytes);

}  // namespace host::com
