// Directories as archives: a directory worked on directly, or through a private copy that is
// written back on commit. Every entry path stays inside the root: names that climb out of it, name
// a drive or an absolute path, or lead through a symbolic link are refused.
#pragma once

#include <cstdint>

#include "zor/util/archivehandler.h"

namespace zor::base {
class StreamBase;
}

namespace zor::util {

class DirectoryHandler : public ArchiveHandler {
 public:
  // A read-only handler refuses every operation that would change the directory with "No write
  // access.".
  DirectoryHandler(const os::WindowsPath& root, bool readOnly);
  ~DirectoryHandler() override;

  base::StreamPointer openReadStream(const os::WindowsPath& path) override;
  // Modes 2 to 5 create the parent directories first.
  base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode) override;
  base::StreamPointer createStream(const os::WindowsPath& path) override;
  os::WindowsPath getFilePath(const os::WindowsPath& path) override { return getFullPath(path); }
  void visitPath(ArchiveVisitor& visitor, void* argument, const os::WindowsPath& path, std::int32_t option) override;
  void writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                       const os::WindowsPath& path) override;
  // An empty entry path stores the file under its own name at the root.
  void addFile(const os::WindowsPath& sourceFile, const os::WindowsPath& path, std::int32_t policy) override;
  void visitEntry(const os::WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                  std::int32_t option) override;
  void extractToStream(const os::WindowsPath& path, base::StreamBase& target) override;
  void extractToFile(const os::WindowsPath& path, const os::WindowsPath& targetFile, std::int32_t policy) override;
  bool exists(const os::WindowsPath& path) override;
  bool isDirectory(const os::WindowsPath& path) override;
  void copy(const os::WindowsPath& path, const os::WindowsPath& newPath, std::int32_t policy) override;
  void move(const os::WindowsPath& path, const os::WindowsPath& newPath) override;
  void remove(const os::WindowsPath& path) override;
  void removeDirectory(const os::WindowsPath& path) override;
  void commit() override {}
  // Paths relative to the archive root; a directory that cannot be listed gives an empty listing.
  os::DirectoryIterator createParser(const os::WindowsPath& directory, const WString& pattern,
                                     bool recursive) override;
  os::WindowsPath getRootPath() override { return root_; }
  virtual void setArchivePath(const os::WindowsPath& path);

  // The root joined with the entry path (the root itself for an empty path or "."). Raises "The
  // entry '...' lies outside the archive." for a path with a drive, a leading separator, a ".."
  // component (also written with more dots or trailing blanks) or a ":", and for one whose existing
  // levels hold a symbolic link.
  os::WindowsPath getFullPath(const os::WindowsPath& path) const;
  bool isReadOnly() const { return readOnly_; }

 protected:
  void setRoot(const os::WindowsPath& root) { root_ = root; }
  // "No write access." for a read-only handler.
  void checkWritable(const FunctionRecord& function, std::int32_t line) const;

 private:
  os::WindowsPath root_;
  bool readOnly_;
};

// A private temporary directory (only its owner may enter it), deleted with its content when the
// object goes; a failure of that is swallowed.
class PrivateTempDirectory {
 public:
  PrivateTempDirectory();
  ~PrivateTempDirectory();
  PrivateTempDirectory(const PrivateTempDirectory&) = delete;
  PrivateTempDirectory& operator=(const PrivateTempDirectory&) = delete;

  const os::WindowsPath& getPath() const { return path_; }

 private:
  os::WindowsPath path_;
};

// Works on a private temporary copy of the source directory. Commit copies the changed and new files
// back onto the source, each replacing its original in one step; files removed from the copy stay
// in the source. The copy is deleted with the handler.
class ShadowDirectoryHandler : public DirectoryHandler {
 public:
  explicit ShadowDirectoryHandler(const os::WindowsPath& source);
  ~ShadowDirectoryHandler() override;

  void commit() override;
  void setArchivePath(const os::WindowsPath& path) override { source_ = path; }
  const os::WindowsPath& getSource() const { return source_; }

 private:
  os::WindowsPath source_;
  PrivateTempDirectory temp_;
};

// A file stream opened on the path in an os::OsFile mode.
base::StreamPointer openFileStream(const os::WindowsPath& path, std::int32_t mode);
// Creates the directories above the path that are missing.
void createParentDirectories(const os::WindowsPath& path);

// A path beside `path` that names nothing yet, for a file that is to replace it.
os::WindowsPath freeSiblingPath(const os::WindowsPath& path);

// Copies `source` over `target` through a file beside the target, which replaces the target in one
// step: the target is either the old file or the complete new one.
void replaceWithCopy(const os::WindowsPath& source, const os::WindowsPath& target);

}  // namespace zor::util
