/*
 * Implements the file-system queries and operations over the host layer. Each path is first
 * converted to UTF-8 host text, and a failed conversion sets last error 123, so it is reported the
 * same way as a failed host call. Failures raise a message whose arguments carry the marked paths,
 * together with the system's text of the last error, which is read when raise is called. Special
 * folders are looked up by number, and fileSystemLock gives the whole process one recursive mutex.
 */
#include "zor/os/filesystem.h"

#include "host/drives.h"
#include "host/error.h"
#include "host/files.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/translate.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/filesystem";

// An unconvertible path counts as absent, just like a path the host cannot find, so exists, isFile
// and isDirectory all answer false for it.
std::uint32_t attributesOf(const WindowsPath& path) {
  std::string hostPath;
  if (!detail::toHostText(path, hostPath)) return host::InvalidFileAttributes;
  return host::getFileAttributes(hostPath);
}

WindowsPath specialFolder(std::int32_t csidl) {
  std::string folder;
  // Any failure of the host lookup yields an empty path, not an exception.
  if (!host::getSpecialFolderPath(csidl, folder, false)) return WindowsPath();
  return WindowsPath(detail::fromHostText(folder));
}

}  // namespace

// Reads the last error at the moment of the call, so it must run before any other host call
// overwrites that error.
WString formatLastError() { return detail::fromHostText(host::formatMessage(host::getLastError())); }

// As a function-local static, the mutex is built on first use and shared by every caller; because
// it is recursive, a thread that holds it may lock it again.
std::recursive_mutex& fileSystemLock() {
  static std::recursive_mutex lock;
  return lock;
}

bool FileSystem::exists(const WindowsPath& path) { return attributesOf(path) != host::InvalidFileAttributes; }

bool FileSystem::isFile(const WindowsPath& path) {
  std::uint32_t attributes = attributesOf(path);
  return attributes != host::InvalidFileAttributes && (attributes & host::attribute::Directory) == 0;
}

bool FileSystem::isDirectory(const WindowsPath& path) {
  std::uint32_t attributes = attributesOf(path);
  return attributes != host::InvalidFileAttributes && (attributes & host::attribute::Directory) != 0;
}

void FileSystem::createDirectory(const WindowsPath& path) {
  std::string hostPath;
  if (detail::toHostText(path, hostPath) && host::createDirectory(hostPath)) return;
  // A failed conversion leaves error 123, so only a host refusal for an existing entry gives the
  // more specific message.
  if (host::getLastError() == host::error::AlreadyExists) {
    raise(MSG_DirectoryAlreadyExists, FNC_createDirectory, CLS_FileSystem, kFile, 58, nullptr, detail::systemText());
  }
  raise(MSG_CreateDirectoryFailed, FNC_createDirectory, CLS_FileSystem, kFile, 61,
        makeArguments(detail::markedPath(path)), detail::systemText());
}

void FileSystem::deleteFile(const WindowsPath& path) {
  std::string hostPath;
  if (detail::toHostText(path, hostPath) && host::deleteFile(hostPath)) return;
  raise(MSG_CanNotDeleteFile, FNC_deleteFile, CLS_FileSystem, kFile, 73, makeArguments(detail::markedPath(path)),
        detail::systemText());
}

void FileSystem::deleteEmptyDirectory(const WindowsPath& path) {
  std::string hostPath;
  if (detail::toHostText(path, hostPath) && host::removeDirectory(hostPath)) return;
  raise(MSG_DeleteDirectoryFailed, FNC_deleteEmptyDirectory, CLS_FileSystem, kFile, 84,
        makeArguments(detail::markedPath(path)), detail::systemText());
}

void FileSystem::copyFile(const WindowsPath& source, const WindowsPath& destination, std::int32_t policy) {
  std::string from, to;
  // The third argument is true for every policy other than mayOverwrite.
  if (detail::toHostText(source, from) && detail::toHostText(destination, to) &&
      host::copyFile(from, to, policy != mayOverwrite)) {
    return;
  }
  raise(MSG_CopyFileFailed, FNC_copyFile, CLS_FileSystem, kFile, 97,
        makeArguments(detail::markedPath(source), detail::markedPath(destination), getOverwritePolicyText(policy)),
        detail::systemText());
}

void FileSystem::rename(const WindowsPath& source, const WindowsPath& destination) {
  std::string from, to;
  if (detail::toHostText(source, from) && detail::toHostText(destination, to) && host::moveFile(from, to)) return;
  raise(MSG_RenameFailed, FNC_rename, CLS_FileSystem, kFile, 109,
        makeArguments(detail::markedPath(source), detail::markedPath(destination)), detail::systemText());
}

void FileSystem::replaceFile(const WindowsPath& source, const WindowsPath& destination) {
  std::string from, to;
  if (detail::toHostText(source, from) && detail::toHostText(destination, to) && host::replaceFile(from, to)) return;
  // Reports with the rename message, under the replaceFile function record.
  raise(MSG_RenameFailed, FNC_replaceFile, CLS_FileSystem, kFile, 115,
        makeArguments(detail::markedPath(source), detail::markedPath(destination)), detail::systemText());
}

WindowsPath FileSystem::createPrivateTempDirectory() {
  std::string path;
  if (host::createPrivateTempDirectory("Torvel", path)) return WindowsPath(detail::fromHostText(path));
  // The message names the temp path itself, marked, because no directory was created to name.
  raise(MSG_CreateDirectoryFailed, FNC_createPrivateTempDirectory, CLS_FileSystem, kFile, 122,
        makeArguments(untranslatedMark() + detail::fromHostText(host::getTempPath())), detail::systemText());
}

WindowsPath FileSystem::getTempDirectory() {
  WString text = detail::fromHostText(host::getTempPath());
  // A path over 260 characters is rejected, and the last error is set first so the system text
  // explains the rejection; an empty result keeps whatever error the host left.
  if (text.size() > 260) host::setLastError(host::error::InsufficientBuffer);
  if (text.empty() || text.size() > 260) {
    raise(MSG_NoTempDirectory, FNC_getTempDirectory, CLS_FileSystem, kFile, 121, nullptr, detail::systemText());
  }
  // One trailing backslash is dropped, so "C:\Temp\" becomes "C:\Temp".
  if (text.back() == u'\\') text.pop_back();
  return WindowsPath(text);
}

// This folder and the next two return an empty path when the host cannot supply them.
WindowsPath FileSystem::getProgramFilesDirectory() { return specialFolder(0x26); }

WindowsPath FileSystem::getCommonAppDataDirectory() { return specialFolder(0x23); }

WindowsPath FileSystem::getMyDocumentsDirectory() { return specialFolder(0x05); }

WindowsPath FileSystem::getSpecialFolder(std::int32_t csidl) { return specialFolder(csidl); }

}  // namespace zor::os
