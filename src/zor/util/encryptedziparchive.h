// Encrypted settings archives: ZIP archives whose password nobody types. It is derived from the
// settings-archive key and the creation time in the archive's own manifest, which is never
// encrypted, so every archive has its own password and only the program opens it.
#pragma once

#include "zor/util/archive.h"

namespace zor::util {

class EncryptedZipArchive : public ZipArchive {
 public:
  EncryptedZipArchive(const os::WindowsPath& path, std::uint32_t flags, bool appendMode);

  // Opens the file directly, loads the manifest (read-only: "Wrong format." when there is none) or
  // creates it, derives the password from it; with the shadow flag the shadow handler then takes
  // over with the same manifest.
  std::unique_ptr<ArchiveHandler> makeHandler(std::uint32_t flags) override;

  // The 16 bytes of the traditional cipher, keyed with the settings-archive key, over the creation
  // time's low 32 bits written as 8 upper-case hexadecimal digits in UTF-16LE.
  static ZipPassword derivePassword(const ArchiveManifest& manifest);
};

}  // namespace zor::util
