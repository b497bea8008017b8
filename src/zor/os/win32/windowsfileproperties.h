// The metadata of a file as Windows keeps it: attributes, three file times and the size.
//
// On this host the creation time is read from the file's birth time where the file system has one
// (else its last write time) and can never be written: applyTo leaves it as the host has it, and
// only this object holds the value that was set. Of the attributes only read-only is written.
#pragma once

#include <cstdint>

#include "zor/os/filepropertiesbase.h"

namespace zor::os {

// A Windows file time: 100-nanosecond intervals since 1601-01-01 UTC, in two halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;

  std::uint64_t value() const { return (static_cast<std::uint64_t>(high) << 32) | low; }
  static FileTime of(std::uint64_t value) {
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  }
};

class WindowsFileProperties : public FilePropertiesBase {
 public:
  static constexpr std::uint32_t attributeReadOnly = 0x01;
  static constexpr std::uint32_t attributeDirectory = 0x10;
  static constexpr std::uint32_t attributeNormal = 0x80;

  // Normal attributes, size 0, all three times now.
  WindowsFileProperties();
  // The properties of a file or directory; raises "Can not get file properties of ..." (important).
  explicit WindowsFileProperties(const WindowsPath& path);

  bool isDirectory() const override { return (attributes_ & attributeDirectory) != 0; }
  bool isReadOnly() const override { return (attributes_ & attributeReadOnly) != 0; }
  void setReadOnly(bool readOnly) override;
  void getLastAccessTime(AnsiTime& time) const override;
  // Also lowers a later creation time to the new time; so does setLastWriteTime.
  void setLastAccessTime(const AnsiTime& time) override;
  void getLastWriteTime(AnsiTime& time) const override;
  void setLastWriteTime(const AnsiTime& time) override;
  std::uint64_t getSize() const override { return (static_cast<std::uint64_t>(sizeHigh_) << 32) | sizeLow_; }
  // Changes the stored value only; applyTo does not write it.
  void setSize(std::uint64_t size) override;
  // Writes the attributes, then the times. A failure to write the attributes (the read-only flag)
  // raises "Can not set file properties of ..."; the times are written when the file can be opened
  // for it and left as they are otherwise.
  void applyTo(const WindowsPath& path) const override;

  std::uint32_t getAttributes() const { return attributes_; }
  void setAttributes(std::uint32_t attributes) { attributes_ = attributes; }
  const FileTime& getCreationTime() const { return creationTime_; }

  // Seconds since 1970-01-01 UTC from a file time (truncated toward zero), and back.
  static std::int64_t fileTimeToSeconds(std::uint64_t fileTime);
  static std::uint64_t secondsToFileTime(std::int64_t seconds);

 private:
  void lowerCreationTime(const FileTime& time);

  std::uint32_t attributes_;
  FileTime creationTime_;
  FileTime lastAccessTime_;
  FileTime lastWriteTime_;
  std::uint32_t sizeHigh_;
  std::uint32_t sizeLow_;
};

// The file system of the path's volume: 1 NTFS, 2 FAT32, 0 any other or unknown. Both drives of
// this host (C: and Z:) report NTFS.
std::int32_t getFileSystemType(const WindowsPath& path);

}  // namespace zor::os
