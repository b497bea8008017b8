// The record layouts of the ZIP format and the conversions of its fields: little-endian numbers,
// MS-DOS dates and times, entry names; and reads at a position of an archive.
#pragma once

#include <cstdint>
#include <string>

#include "zor/ansitime.h"
#include "zor/os/windowspath.h"

namespace zor::base {
class StreamBase;
}

namespace zor::util::zipformat {

inline constexpr std::uint32_t localHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t endRecordSignature = 0x06054b50;
// The digital signature record that may close a central directory: signature, u16 size, data.
inline constexpr std::uint32_t digitalSignatureSignature = 0x05054b50;

inline constexpr std::uint32_t localHeaderSize = 30;    // up to the name
inline constexpr std::uint32_t centralHeaderSize = 46;  // up to the name
inline constexpr std::uint32_t endRecordSize = 22;      // up to the comment
inline constexpr std::uint32_t dataDescriptorSize = 12;
inline constexpr std::uint32_t digitalSignatureSize = 6;  // up to the data
// Offset of CRC-32, compressed and uncompressed size in a local header.
inline constexpr std::uint32_t localCrcOffset = 14;

inline constexpr std::uint16_t flagEncrypted = 0x0001;
inline constexpr std::uint16_t flagDataDescriptor = 0x0008;
inline constexpr std::uint16_t flagUtf8 = 0x0800;  // the name is UTF-8 (language encoding flag)
// "Version made by" of an entry with a UTF-8 name: NTFS, format 2.0. Info-ZIP unzip reads the name
// of an entry made on FAT (0) in a DOS code page even when the UTF-8 flag is set.
inline constexpr std::uint16_t madeByNtfs = (11 << 8) | 20;
inline constexpr std::uint16_t methodStored = 0;
inline constexpr std::uint16_t methodDeflated = 8;

// The largest count of entries and the largest size or offset the format holds.
inline constexpr std::uint32_t maximumEntries = 0xFFFF;
inline constexpr std::uint64_t maximumOffset = 0xFFFFFFFFull;

// ZIP64: a count, size or offset at its largest value may stand for a larger one held by a ZIP64
// record (the locator in front of the end record, or the extra field of id 1 of an entry).
inline constexpr std::uint16_t zip64Count = 0xFFFF;
inline constexpr std::uint32_t zip64Value = 0xFFFFFFFF;
inline constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t zip64LocatorSize = 20;
inline constexpr std::uint16_t zip64ExtraId = 0x0001;

inline std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads up to `count` bytes at `position`, reading again until they are all there or the stream
// ends; returns how many came. A positioned file stream is read without moving any position, so
// that several threads may read it at once.
std::uint32_t readAt(base::StreamBase& stream, std::uint32_t position, std::uint8_t* buffer, std::uint32_t count);

// Appends little-endian fields to a byte string.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) {}
  RecordWriter& u16(std::uint16_t value) {
    out_.push_back(static_cast<char>(value & 0xFF));
    out_.push_back(static_cast<char>(value >> 8));
    return *this;
  }
  RecordWriter& u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<char>((value >> shift) & 0xFF));
    return *this;
  }
  RecordWriter& bytes(const std::string& text) {
    out_ += text;
    return *this;
  }

 private:
  std::string& out_;
};

struct DosDateTime {
  std::uint16_t date;
  std::uint16_t time;
};

// The local broken-down time in MS-DOS form, seconds halved; times before 1980 become
// 1980-01-01 00:00:00 and times after 2107 become 2107-12-31 23:59:58.
DosDateTime toDosDateTime(const AnsiTime& time);
// The time set field by field from an MS-DOS date and time (seconds even).
AnsiTime fromDosDateTime(std::uint16_t date, std::uint16_t time);

// The block of the extra field `extra` with the header id `id`: its data and their size; null when
// there is none (a block that runs past the end does not count).
const std::uint8_t* findExtraBlock(const std::uint8_t* extra, std::uint32_t length, std::uint16_t id,
                                   std::uint16_t& size);

// The stored name of a path: no drive, "/" for "\", no leading "./"; UTF-8.
std::string toEntryName(const os::WindowsPath& path);
// Whether a stored name needs the UTF-8 flag: it holds more than ASCII.
bool needsUtf8Flag(const std::string& name);
// The text of stored name bytes: UTF-8 when they are valid UTF-8, else code page 437, the format's
// encoding of names without the UTF-8 flag. Never raises.
WString decodeEntryName(const std::string& name);
// The path of a stored name; a trailing "/" is dropped and marks a directory.
os::WindowsPath fromEntryName(const std::string& name, bool& isDirectory);

}  // namespace zor::util::zipformat
