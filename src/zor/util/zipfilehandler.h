// The handlers behind a ZIP archive: one that works directly on a Zipfile (entries read in place,
// new ones appended) and one that works on a private extracted copy and rebuilds the archive file
// on commit; and the ZIP interface both offer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "zor/base/memory/smartpointer.h"
#include "zor/stringconverter.h"
#include "zor/util/directoryhandler.h"
#include "zor/util/zipfile.h"

namespace zor::util {

class ZipfileHandlerBase {
 public:
  virtual ~ZipfileHandlerBase();
  virtual void setPassword(const ZipPassword& password) = 0;
  virtual void setArchivePath(const os::WindowsPath& path, bool appendMode) = 0;
  virtual void setArchivePath(const os::WindowsPath& path) = 0;
  virtual std::uint32_t getCrc(const os::WindowsPath& path) = 0;
  virtual bool test() = 0;
  // Whether the password opens the archive's encrypted entries (all, or with `firstOnly` the
  // first); false for an empty password.
  virtual bool checkPassword(bool firstOnly) = 0;
};

// Works directly on a Zipfile over a stream. The manifest entry is always written without
// encryption; writing it again replaces the earlier one. Entries cannot be copied, moved or
// removed: those operations raise.
class ZipfileHandler : public ArchiveHandler, public ZipfileHandlerBase {
 public:
  ZipfileHandler(base::StreamPointer stream, const ZipPassword& password, bool readOnly, bool create);
  // Completes the archive like commit, swallowing a zor::Exception; a handler over a working file
  // (replaceOnCommit) that was not committed deletes it instead and leaves the target as it was.
  ~ZipfileHandler() override;

  // The stream is a working file that commit closes and moves onto `target`.
  void replaceOnCommit(const os::WindowsPath& workingFile, const os::WindowsPath& target);
  // A writable handler over a new working file beside `target` that replaces it on commit. The
  // working file starts as a copy of the target with `keepEntries`, in append mode with the bytes
  // in front of the target's archive, otherwise empty. Nothing is left behind when this fails.
  static std::unique_ptr<ZipfileHandler> openReplacement(const os::WindowsPath& target, const ZipPassword& password,
                                                         bool appendMode, bool keepEntries);

  base::StreamPointer openReadStream(const os::WindowsPath& path) override;
  // Read-only: mode 1 reads, any other mode raises "No write access.". Writable: mode 4 creates a
  // new entry ("File '...' already exists." for an existing one other than the manifest), any other
  // mode raises "Can not append to file.".
  base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode) override;
  base::StreamPointer createStream(const os::WindowsPath& path) override;
  // A new entry with the given properties; "No write access." on a read-only handler.
  base::StreamPointer create(const os::WindowsPath& path, const os::WindowsFileProperties& properties);
  os::WindowsPath getFilePath(const os::WindowsPath&) override { return {}; }
  void visitPath(ArchiveVisitor& visitor, void* argument, const os::WindowsPath& path, std::int32_t option) override;
  void writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                       const os::WindowsPath& path) override;
  // An empty entry path stores the file under its own name.
  void addFile(const os::WindowsPath& sourceFile, const os::WindowsPath& path, std::int32_t policy) override;
  void visitEntry(const os::WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                  std::int32_t option) override;
  void extractToStream(const os::WindowsPath& path, base::StreamBase& target) override;
  // A directory entry creates the directory; a file entry is written (its parent directories
  // created). The entry's times and attributes are applied. Policy 1 refuses an existing file.
  void extractToFile(const os::WindowsPath& path, const os::WindowsPath& targetFile, std::int32_t policy) override;
  bool exists(const os::WindowsPath& path) override { return zipfile_->findEntry(path) != nullptr; }
  // A directory entry, or a path with entries below it.
  bool isDirectory(const os::WindowsPath& path) override;
  void copy(const os::WindowsPath& path, const os::WindowsPath& newPath, std::int32_t policy) override;
  void move(const os::WindowsPath& path, const os::WindowsPath& newPath) override;
  void remove(const os::WindowsPath& path) override;
  void removeDirectory(const os::WindowsPath& path) override;
  // "No write access." on a read-only handler; else the Zipfile's commit, then the working file
  // replaces its target.
  void commit() override;
  os::DirectoryIterator createParser(const os::WindowsPath& directory, const WString& pattern,
                                     bool recursive) override;
  os::WindowsPath getRootPath() override { return {}; }

  void setPassword(const ZipPassword& password) override { password_ = password; }
  void setArchivePath(const os::WindowsPath&, bool) override {}
  void setArchivePath(const os::WindowsPath&) override {}
  std::uint32_t getCrc(const os::WindowsPath& path) override { return zipfile_->getCrc(path); }
  bool test() override { return zipfile_->test(password_); }
  bool checkPassword(bool firstOnly) override;

  // The entry's times and its MS-DOS attributes (the low byte of its external attributes; the
  // rest, a Unix mode for instance, means nothing here).
  os::WindowsFileProperties getEntryProperties(const os::WindowsPath& path);
  bool isReadOnly() const { return readOnly_; }
  const base::SmartPointer<Zipfile>& getZipfile() const { return zipfile_; }

 private:
  void refuseChange(const FunctionRecord& function, std::int32_t line) const;
  // Discards an uncommitted working file.
  void discard();

  base::StreamPointer stream_;
  base::SmartPointer<Zipfile> zipfile_;
  ZipPassword password_;
  bool readOnly_;
  os::WindowsPath workingFile_;
  os::WindowsPath target_;
  bool replaced_ = false;
};

// Works on a private temporary directory that holds the extracted archive, as a DirectoryHandler,
// and keeps the password of each entry. Commit builds the new archive beside the archive file and
// moves it onto the file only when it is complete.
class ShadowZipHandler : public DirectoryHandler, public ZipfileHandlerBase {
 public:
  // With `extractOnOpen` an existing archive file is extracted into the directory; entries whose
  // names lead outside it are refused. In append mode the archive is written after the bytes that
  // stand in front of the file's current archive (the whole file when it holds none); with
  // `singlePassword` every entry is written with the current password. A read-only handler
  // refuses changes and commit with "No write access.".
  ShadowZipHandler(const os::WindowsPath& archivePath, const ZipPassword& password, bool appendMode,
                   bool extractOnOpen, bool singlePassword, bool readOnly = false);
  ~ShadowZipHandler() override;

  base::StreamPointer openStream(const os::WindowsPath& path, std::int32_t mode) override;
  base::StreamPointer createStream(const os::WindowsPath& path) override;
  void visitPath(ArchiveVisitor& visitor, void* argument, const os::WindowsPath& path, std::int32_t option) override;
  void writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                       const os::WindowsPath& path) override;
  void addFile(const os::WindowsPath& sourceFile, const os::WindowsPath& path, std::int32_t policy) override;
  void copy(const os::WindowsPath& path, const os::WindowsPath& newPath, std::int32_t policy) override;
  // The entry keeps its password under the new path.
  void move(const os::WindowsPath& path, const os::WindowsPath& newPath) override;
  void remove(const os::WindowsPath& path) override;
  void commit() override;

  void setPassword(const ZipPassword& password) override { password_ = password; }
  void setArchivePath(const os::WindowsPath& path, bool appendMode) override;
  void setArchivePath(const os::WindowsPath& path) override { archivePath_ = path; }
  // The CRC-32 of the entry's working copy.
  std::uint32_t getCrc(const os::WindowsPath& path) override;
  bool test() override;
  // True when the archive file does not exist, or holds no archive in append mode.
  bool checkPassword(bool firstOnly) override;

  // The password the entry will be written with (empty: none).
  ZipPassword getEntryPassword(const os::WindowsPath& path) const;
  const os::WindowsPath& getArchivePath() const { return archivePath_; }

 private:
  struct NoCaseLess {
    bool operator()(const WString& a, const WString& b) const { return StringConverter::compare(a, b, false) < 0; }
  };

  void extract();
  // The entry's password becomes the current one.
  void record(const os::WindowsPath& path);
  void forget(const os::WindowsPath& path);

  PrivateTempDirectory temp_;
  os::WindowsPath archivePath_;
  ZipPassword password_;
  bool appendMode_;
  bool singlePassword_;
  std::map<WString, ZipPassword, NoCaseLess> passwords_;
};

// How many bytes of the file stand in front of its ZIP archive: the offset of the archive's first
// record, or the whole size when the file holds no archive.
std::uint32_t archivePrefixLength(const os::WindowsPath& path);

}  // namespace zor::util
