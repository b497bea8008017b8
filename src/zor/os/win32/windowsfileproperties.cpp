/*
 * Reads, changes and writes back a file's attributes, times and size, keeping the times as file
 * times in UTC. The path constructor fills every field from the host, and applyTo writes the
 * attributes and then the times back. On a volume that getFileSystemType does not report as NTFS,
 * the times are taken as local when read and turned back to local when written. The setters only
 * change the fields.
 */
#include "zor/os/win32/windowsfileproperties.h"

#include "host/drives.h"
#include "host/error.h"
#include "host/files.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/windowsfileproperties";

constexpr std::int64_t ticksPerSecond = 10000000;
constexpr std::int64_t epochTicks = 116444736000000000;  // 1970-01-01 as a file time
// Equal to epochTicks divided by ticksPerSecond, so secondsToFileTime(0) gives epochTicks.
constexpr std::int64_t epochSeconds = 11644473600;

constexpr std::int32_t typeNtfs = 1;
constexpr std::int32_t typeFat32 = 2;

FileTime toLocal(const FileTime& time) {
  std::uint64_t local = 0;
  // When the host cannot convert, the time is kept as it was; fromLocal does the same.
  return host::fileTimeToLocalFileTime(time.value(), local) ? FileTime::of(local) : time;
}

FileTime fromLocal(const FileTime& time) {
  std::uint64_t utc = 0;
  return host::localFileTimeToFileTime(time.value(), utc) ? FileTime::of(utc) : time;
}

}  // namespace

std::int64_t WindowsFileProperties::fileTimeToSeconds(std::uint64_t fileTime) {
  // The division truncates toward zero: epochTicks + 25,000,000 gives 2, and a time 1.5 seconds
  // before 1970 gives -1.
  return (static_cast<std::int64_t>(fileTime) - epochTicks) / ticksPerSecond;
}

std::uint64_t WindowsFileProperties::secondsToFileTime(std::int64_t seconds) {
  return static_cast<std::uint64_t>((seconds + epochSeconds) * ticksPerSecond);
}

WindowsFileProperties::WindowsFileProperties()
    : attributes_(attributeNormal), sizeHigh_(0), sizeLow_(0) {
  FileTime now = FileTime::of(host::getSystemTimeAsFileTime());
  creationTime_ = now;
  lastAccessTime_ = now;
  lastWriteTime_ = now;
}

WindowsFileProperties::WindowsFileProperties(const WindowsPath& path) {
  std::string hostPath;
  host::FileAttributeData data;
  // A path that cannot be turned into host text raises the same exception as a file whose
  // attributes cannot be read.
  if (!detail::toHostText(path, hostPath) || !host::getFileAttributesEx(hostPath, data)) {
    Exception item(&MSG_CanNotGetFileProperties, &FNC_WindowsFileProperties, &CLS_WindowsFileProperties,
                   company::Torvel, logtype::Error, makeArguments(detail::markedPath(path)), detail::systemText(),
                   kFile, 64, true, WString());
    throw item;
  }
  attributes_ = data.attributes;
  creationTime_ = FileTime::of(data.creationTime);
  lastAccessTime_ = FileTime::of(data.lastAccessTime);
  lastWriteTime_ = FileTime::of(data.lastWriteTime);
  sizeHigh_ = static_cast<std::uint32_t>(data.size >> 32);
  sizeLow_ = static_cast<std::uint32_t>(data.size);
  // A volume of any type but NTFS, unknown ones included, has its times read as local and turned
  // to UTC, the reverse of what applyTo does.
  if (getFileSystemType(path) != typeNtfs) {
    creationTime_ = fromLocal(creationTime_);
    lastAccessTime_ = fromLocal(lastAccessTime_);
    lastWriteTime_ = fromLocal(lastWriteTime_);
  }
}

void WindowsFileProperties::setReadOnly(bool readOnly) {
  // Only the read-only bit changes; the other attributes are kept.
  attributes_ = readOnly ? (attributes_ | attributeReadOnly) : (attributes_ & ~attributeReadOnly);
}

void WindowsFileProperties::getLastAccessTime(AnsiTime& time) const {
  time.setTime(fileTimeToSeconds(lastAccessTime_.value()));
}

void WindowsFileProperties::getLastWriteTime(AnsiTime& time) const {
  time.setTime(fileTimeToSeconds(lastWriteTime_.value()));
}

void WindowsFileProperties::lowerCreationTime(const FileTime& time) {
  // Keeps the creation time no later than the access and write times set through this object.
  if (creationTime_.value() > time.value()) creationTime_ = time;
}

void WindowsFileProperties::setLastAccessTime(const AnsiTime& time) {
  lastAccessTime_ = FileTime::of(secondsToFileTime(time.toInt64()));
  lowerCreationTime(lastAccessTime_);
}

void WindowsFileProperties::setLastWriteTime(const AnsiTime& time) {
  lastWriteTime_ = FileTime::of(secondsToFileTime(time.toInt64()));
  lowerCreationTime(lastWriteTime_);
}

void WindowsFileProperties::setSize(std::uint64_t size) {
  sizeHigh_ = static_cast<std::uint32_t>(size >> 32);
  sizeLow_ = static_cast<std::uint32_t>(size);
}

void WindowsFileProperties::applyTo(const WindowsPath& path) const {
  std::string hostPath;
  if (!detail::toHostText(path, hostPath) || !host::setFileAttributes(hostPath, attributes_)) {
    // Callers rely on the read-only flag (an installed file made writable before it is replaced):
    // its failure is reported, not passed over.
    Exception item(&MSG_CanNotSetFileProperties, &FNC_applyTo, &CLS_WindowsFileProperties, company::Torvel,
                   logtype::Error, makeArguments(detail::markedPath(path)), detail::systemText(), kFile, 122, true,
                   WString());
    throw item;
  }
  host::FileHandle file = host::createFile(hostPath, host::access::WriteAttributes, 0, host::creation::OpenExisting);
  // The attributes are already written at this point, and a file that cannot be opened for its
  // times keeps them without an error.
  if (file == nullptr) return;
  FileTime creation = creationTime_;
  FileTime access = lastAccessTime_;
  FileTime write = lastWriteTime_;
  if (getFileSystemType(path) != typeNtfs) {
    creation = toLocal(creation);
    access = toLocal(access);
    write = toLocal(write);
  }
  // Creation, access and write, the order setFileTime takes them in.
  std::uint64_t times[3] = {creation.value(), access.value(), write.value()};
  host::setFileTime(file, &times[0], &times[1], &times[2]);
  host::closeHandle(file);
}

std::int32_t getFileSystemType(const WindowsPath& path) {
  std::string text, full;
  if (!detail::toHostText(path, text) || !host::getFullPathName(text, full)) return 0;
  WString fullText = detail::fromHostText(full);
  // The root is the first three characters, such as "C:\", so a shorter text has none.
  if (fullText.size() >= 256 || fullText.size() < 3) return 0;
  std::string root, name;
  if (!detail::toHostText(fullText.substr(0, 3), root) || !host::getVolumeInformation(root, name)) return 0;
  // Both names looked for have at most five characters.
  if (name.size() > 5) return 0;
  if (name == "NTFS") return typeNtfs;
  if (name == "FAT32") return typeFat32;
  return 0;
}

}  // namespace zor::os
