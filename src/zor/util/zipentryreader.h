// The data of one entry of an archive, read with the checks of extraction: found behind its local
// header, the password tested, decrypted and inflated, and compared with the directory (size and
// CRC-32). Each reader keeps its own state, so that readers of one archive may work on several
// threads at once when the archive is read at positions (PositionedFileStream).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zor/base/io/streambase.h"
#include "zor/logitem.h"
#include "zor/util/centralzipdir.h"

namespace zor::util {

using ZipPassword = std::vector<std::uint8_t>;

// The source that failures of reading an archive name: they are Zipfile's.
inline constexpr const char* kZipfileSource = "util/zipfile";

// The path of an entry as the argument of a message.
std::unique_ptr<LogArguments> pathArgument(const os::WindowsPath& path);

// The fields of a local header that the reading code uses.
struct ZipLocalHeader {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  // The sizes, taken from a ZIP64 extra field when the header defers to one.
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t dataOffset = 0;  // after the name and extra field of the local header
};

// The byte that the encryption header of the entry ends with.
std::uint8_t encryptionCheckByte(const ZipEntry& entry);

// Reads the local header of `entry`; raises "Wrong format." for `function` when there is none.
ZipLocalHeader readLocalHeader(base::StreamBase& archive, const ZipEntry& entry, const FunctionRecord& function);

class ZipEntryReader {
 public:
  // Size of the pieces in which the compressed data are read.
  static constexpr std::uint32_t blockSize = 65536;

  // Opens the entry's data; raises "Wrong format." (no local header or encryption header),
  // "Compression method [m] of file '...' is not supported.", "No password." and "Bad password.".
  ZipEntryReader(base::SmartPointer<base::StreamBase> archive, const ZipEntry& entry, const ZipPassword& password);
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // The next bytes of the entry; 0 at its end. Data that end before or after the entry's size
  // raise "The size of file '...' does not match its directory entry.", a different CRC-32 "CRC
  // error in file '...'.", corrupt deflate data "Corrupt zip file."; after that the reader is at
  // its end.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count);

  bool atEnd() const { return ended_; }
  std::uint32_t getBytesRead() const { return bytesRead_; }
  const ZipEntry& getEntry() const { return entry_; }

 private:
  // Compares what was read with the entry once its data ended; raises on a difference.
  void finish();

  const ZipEntry& entry_;
  base::SmartPointer<base::StreamBase> data_;  // the inflating stream, or the (decrypted) stored bytes
  std::uint32_t crc_;
  std::uint32_t bytesRead_ = 0;
  bool ended_ = false;
};

}  // namespace zor::util
