// Access rights of files and directories: allow entries in their discretionary access lists.
#pragma once

#include <cstdint>

#include "host/acl.h"
#include "zor/os/windowspath.h"

namespace zor::os {

class AccessRights {
 public:
  // Lets the built-in users group read, write, delete and re-secure everything created below the
  // directory (an inherit-only entry for objects and containers); the directory's own access is
  // unchanged. Raises "Could not set extended rights" on failure.
  static void grantFullPermissionOnContentsToAllUsers(const WindowsPath& path);

  // Rebuilds the file's list as its explicit entries (without those of `sid` when
  // `removeExisting`), the new allowed entry, then its inherited entries, and writes it. False on
  // any failure, after printing the failing step to standard output; the file is then unchanged.
  static bool addAllowedEntry(const WString& fileName, const host::Sid& sid, std::uint32_t entryFlags,
                              std::uint32_t accessMask, bool removeExisting);
};

}  // namespace zor::os
