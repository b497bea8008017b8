// The storage behind an archive: the handler interface through which an archive reaches ZIP files,
// directories and compiled-in tables, and the flags with which archives are opened.
#pragma once

#include <cstdint>

#include "zor/base/io/streambase.h"
#include "zor/os/directoryparser.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/os/windowspath.h"
#include "zor/types.h"

namespace zor::util {

// Open flags of archives.
namespace archiveflag {
inline constexpr std::uint32_t readOnly = 0x01;       // entries can only be read; close writes nothing
inline constexpr std::uint32_t shadowCopy = 0x02;     // work on a temporary copy, write back on commit
inline constexpr std::uint32_t commitOnClose = 0x04;  // commit when the archive closes
inline constexpr std::uint32_t create = 0x08;         // start a new, empty archive
inline constexpr std::uint32_t closed = 0x10;         // no handler is made
}  // namespace archiveflag

// Receives the entries that a handler's visit operations hand out.
class ArchiveVisitor {
 public:
  virtual ~ArchiveVisitor();
  // An entry reached through its path in the file system.
  virtual void visitPath(void* argument, const os::WindowsPath& path, std::int32_t option) = 0;
  // An entry reached through an open read stream and its file properties.
  virtual void visitStream(base::StreamBase& stream, const os::WindowsFileProperties& properties, void* argument,
                           std::int32_t option) = 0;
};

// One kind of archive storage. Entry paths are relative to the archive; policies are the overwrite
// policies of os::FileSystem (0 may overwrite, 1 may not); stream modes are those of os::OsFile.
class ArchiveHandler {
 public:
  ArchiveHandler() = default;
  ArchiveHandler(const ArchiveHandler&) = delete;
  ArchiveHandler& operator=(const ArchiveHandler&) = delete;
  virtual ~ArchiveHandler();

  virtual base::StreamPointer openReadStream(const os::WindowsPath& path) = 0;
  virtual base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode) = 0;
  // A new entry with default file properties.
  virtual base::StreamPointer createStream(const os::WindowsPath& path) = 0;
  // The file-system path of the entry; empty when it has none.
  virtual os::WindowsPath getFilePath(const os::WindowsPath& path) = 0;
  virtual void visitPath(ArchiveVisitor& visitor, void* argument, const os::WindowsPath& path,
                         std::int32_t option) = 0;
  virtual void writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                               const os::WindowsPath& path) = 0;
  virtual void addFile(const os::WindowsPath& sourceFile, const os::WindowsPath& path, std::int32_t policy) = 0;
  virtual void visitEntry(const os::WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                          std::int32_t option) = 0;
  virtual void extractToStream(const os::WindowsPath& path, base::StreamBase& target) = 0;
  virtual void extractToFile(const os::WindowsPath& path, const os::WindowsPath& targetFile,
                             std::int32_t policy) = 0;
  virtual bool exists(const os::WindowsPath& path) = 0;
  virtual bool isDirectory(const os::WindowsPath& path) = 0;
  virtual void copy(const os::WindowsPath& path, const os::WindowsPath& newPath, std::int32_t policy) = 0;
  virtual void move(const os::WindowsPath& path, const os::WindowsPath& newPath) = 0;
  virtual void remove(const os::WindowsPath& path) = 0;
  virtual void removeDirectory(const os::WindowsPath& path) = 0;
  // Makes the changes permanent.
  virtual void commit() = 0;
  // The entries below `directory` whose names match `pattern` (all for an empty pattern).
  virtual os::DirectoryIterator createParser(const os::WindowsPath& directory, const WString& pattern,
                                             bool recursive) = 0;
  // The file-system root of the entries; empty when there is none.
  virtual os::WindowsPath getRootPath() = 0;
};

}  // namespace zor::util
