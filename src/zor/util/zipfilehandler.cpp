/*
 * Implements the two ZIP handlers and the helpers they share. ZipfileHandler passes every read and
 * write to one Zipfile over a stream, each open entry wrapped in a ZipfileStream. ShadowZipHandler
 * extracts the archive into a private temporary directory and keeps each entry's password in a
 * case-insensitive map keyed by entryKey. On commit it rebuilds the whole archive through a
 * ZipfileHandler from openReplacement. That handler writes into a sibling working file, which
 * replaces the archive only when its own commit succeeds. archivePrefixLength measures the bytes
 * that an appended archive must keep in front of it.
 */
#include "zor/util/zipfilehandler.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/recursivefilesystemparser.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/util/archivemanifest.h"
#include "zor/util/crc32.h"
#include "zor/util/records.h"
#include "zor/util/zipfileparser.h"

namespace zor::util {

namespace {

using base::SmartPointer;
using base::StreamPointer;
using os::FileSystem;
using os::WindowsPath;

const char* const kSource = "util/zipfilehandler";
// Buffer size for every copy in this file; a 10000-byte prefix is copied as 4096, 4096 and 1808
// bytes.
constexpr std::uint32_t kPiece = 4096;

bool isManifest(const WindowsPath& path) { return path.compareText(ArchiveManifest::entryName()) == 0; }

// The Zipfile of an existing archive file, read-only; null in append mode for a file that holds no
// archive.
SmartPointer<Zipfile> openExisting(const WindowsPath& path, bool appendMode) {
  StreamPointer stream = openFileStream(path, 1);
  try {
    return SmartPointer<Zipfile>(new Zipfile(stream, false));
  } catch (const Exception& failure) {
    // Only a wrong-format failure in append mode means "no archive here" and yields null; any
    // other failure, or wrong format outside append mode, propagates.
    if (!appendMode || failure.getReason() != &MSG_WrongFormat) throw;
    return {};
  }
}

// The key of an entry in the password map: its components joined by "\".
WString entryKey(const WindowsPath& path) {
  WString key;
  const WString& text = path.getText();
  // The loop runs while start <= size so the last component is handled; once end reaches size,
  // start becomes size + 1 and the loop stops. "/a/./b//c" gives the components "", a, ., b, "", c
  // and the key "a\b\c"; an empty path gives an empty key.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find_first_of(u"\\/", start);
    if (end == WString::npos) end = text.size();
    WString component = text.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == u".") continue;
    if (!key.empty()) key += u'\\';
    key += component;
  }
  return key;
}

}  // namespace

ZipfileHandlerBase::~ZipfileHandlerBase() = default;

// --- ZipfileHandler ---------------------------------------------------------------------------------

ZipfileHandler::ZipfileHandler(StreamPointer stream, const ZipPassword& password, bool readOnly, bool create)
    : stream_(stream), zipfile_(new Zipfile(stream, create)), password_(password), readOnly_(readOnly) {}

ZipfileHandler::~ZipfileHandler() {
  // A working file that was never moved onto its target means the handler was not committed, so it
  // is deleted and commit is skipped, leaving the target as it was.
  if (!workingFile_.getText().empty() && !replaced_) {
    discard();
    return;
  }
  if (readOnly_) return;
  // A destructor must not throw, so a failing commit is swallowed here.
  try {
    zipfile_->commit();
  } catch (const Exception&) {
  }
}

void ZipfileHandler::replaceOnCommit(const WindowsPath& workingFile, const WindowsPath& target) {
  workingFile_ = workingFile;
  target_ = target;
  // Cleared so the new working file is moved by the next commit.
  replaced_ = false;
}

std::unique_ptr<ZipfileHandler> ZipfileHandler::openReplacement(const WindowsPath& target, const ZipPassword& password,
                                                                bool appendMode, bool keepEntries) {
  const bool existing = FileSystem::isFile(target);
  // The prefix is measured only when appending to an existing file; otherwise the working file
  // starts without one.
  const std::uint32_t prefix = existing && appendMode ? archivePrefixLength(target) : 0;
  const WindowsPath working = freeSiblingPath(target);
  StreamPointer stream;
  std::unique_ptr<ZipfileHandler> handler;
  try {
    // With keepEntries, and outside append mode, the whole target is copied so its entries can be
    // read back; the copy refuses to overwrite the sibling path.
    if (existing && keepEntries && !appendMode) FileSystem::copyFile(target, working, FileSystem::mayNotOverwrite);
    stream = openFileStream(working, 3);
    if (prefix != 0) {
      StreamPointer source = openFileStream(target, 1);
      std::vector<std::uint8_t> buffer(kPiece);
      for (std::uint32_t done = 0; done < prefix;) {
        std::uint32_t got = source->read(buffer.data(), std::min(kPiece, prefix - done));
        // A source that ends before the measured prefix cannot be the file that was measured.
        if (got == 0) raise(MSG_WrongFormat, FNC_open, CLS_ZipfileHandler, kSource, 115);
        stream->write(buffer.data(), got);
        done += got;
      }
    }
    // The create flag is appendMode: in append mode the working file holds only prefix bytes, so
    // no end record is read and new entries follow the prefix.
    handler = std::make_unique<ZipfileHandler>(stream, password, false, appendMode);
  } catch (const Exception&) {
    // The stream is closed before its file is deleted. Cleanup failures are swallowed so that the
    // original exception is the one rethrown.
    try {
      if (stream.isValid()) stream->close();
      if (FileSystem::exists(working)) FileSystem::deleteFile(working);
    } catch (const Exception&) {
    }
    throw;
  }
  // Set only after everything succeeded; on failure the working file has already been removed
  // here.
  handler->replaceOnCommit(working, target);
  return handler;
}

void ZipfileHandler::discard() {
  // Each step is guarded on its own, so a failing close still lets the delete run.
  try {
    stream_->close();
  } catch (const Exception&) {
  }
  try {
    if (FileSystem::exists(workingFile_)) FileSystem::deleteFile(workingFile_);
  } catch (const Exception&) {
  }
}

StreamPointer ZipfileHandler::openReadStream(const WindowsPath& path) {
  zipfile_->open(path, 1, password_);
  // The ZipfileStream only forwards to the Zipfile's open entry, which open has just made the
  // current one.
  return StreamPointer(new ZipfileStream(zipfile_));
}

StreamPointer ZipfileHandler::openStream(const WindowsPath& path, std::int32_t mode) {
  if (readOnly_) {
    if (mode == 1) return openReadStream(path);
    raise(MSG_NoWriteAccess, FNC_open, CLS_ZipfileHandler, kSource, 118);
  }
  if (mode != 4) raise(MSG_CanNotAppendToFile, FNC_open, CLS_ZipfileHandler, kSource, 120);
  if (exists(path)) {
    // The manifest is the handler's own record: a new one replaces the old.
    if (!isManifest(path)) raise(MSG_FileAlreadyExists, FNC_open, CLS_ZipfileHandler, kSource, 123, pathArgument(path));
    // The old manifest leaves the directory; its bytes stay in the stream, unreferenced.
    zipfile_->removeEntry(path);
  }
  return createStream(path);
}

StreamPointer ZipfileHandler::createStream(const WindowsPath& path) { return create(path, os::WindowsFileProperties()); }

StreamPointer ZipfileHandler::create(const WindowsPath& path, const os::WindowsFileProperties& properties) {
  if (readOnly_) raise(MSG_NoWriteAccess, FNC_create, CLS_ZipfileHandler, kSource, 133);
  // The manifest always gets an empty password, so it is written unencrypted.
  zipfile_->openWriteStream(path, isManifest(path) ? ZipPassword() : password_, properties);
  return StreamPointer(new ZipfileStream(zipfile_));
}

void ZipfileHandler::visitPath(ArchiveVisitor& visitor, void* argument, const WindowsPath& path, std::int32_t option) {
  visitor.visitPath(argument, path, option);
}

void ZipfileHandler::writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                                     const WindowsPath& path) {
  // If copyStream throws, the ZipfileStream goes during unwinding and drops the unfinished entry;
  // close completes it otherwise.
  StreamPointer entry = create(path, properties);
  base::copyStream(source, *entry, kPiece);
  entry->close();
}

void ZipfileHandler::addFile(const WindowsPath& sourceFile, const WindowsPath& path, std::int32_t) {
  WindowsPath entryPath = path;
  // An empty entry path stores the file under its last component.
  if (entryPath.getText().empty()) entryPath.assignLastComponent(sourceFile);
  // Properties are read from the source file, so the entry carries its times and attributes.
  os::WindowsFileProperties properties(sourceFile);
  StreamPointer source = openFileStream(sourceFile, 1);
  StreamPointer entry = create(entryPath, properties);
  base::copyStream(*source, *entry, kPiece);
  entry->close();
}

os::WindowsFileProperties ZipfileHandler::getEntryProperties(const WindowsPath& path) {
  os::WindowsFileProperties properties;
  zipfile_->getFileProperties(path, properties);
  // Keeps only the low byte of the external attributes, the MS-DOS attributes.
  properties.setAttributes(properties.getAttributes() & 0xFF);
  return properties;
}

void ZipfileHandler::visitEntry(const WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                                std::int32_t option) {
  os::WindowsFileProperties properties = getEntryProperties(path);
  StreamPointer stream = openReadStream(path);
  visitor.visitStream(*stream, properties, argument, option);
}

void ZipfileHandler::extractToStream(const WindowsPath& path, base::StreamBase& target) {
  StreamPointer stream = openReadStream(path);
  base::copyStream(*stream, target, kPiece);
}

void ZipfileHandler::extractToFile(const WindowsPath& path, const WindowsPath& targetFile, std::int32_t policy) {
  os::WindowsFileProperties properties = getEntryProperties(path);
  // A directory entry opens no stream; the directory is created and its properties applied.
  if (properties.isDirectory()) {
    FileSystem::createPath(targetFile);
    properties.applyTo(targetFile);
    return;
  }
  // Any policy other than mayOverwrite refuses an existing target before anything is opened or
  // created.
  if (policy != FileSystem::mayOverwrite && FileSystem::exists(targetFile)) {
    raise(MSG_FileAlreadyExists, FNC_extractToFile, CLS_ZipfileHandler, kSource, 188, pathArgument(targetFile));
  }
  // The entry is opened before directories or the file are created, so a failure to open it comes
  // before anything is made on disk.
  StreamPointer stream = openReadStream(path);
  createParentDirectories(targetFile);
  {
    StreamPointer file = openFileStream(targetFile, 4);
    base::copyStream(*stream, *file, kPiece);
    file->close();
  }
  properties.applyTo(targetFile);
}

bool ZipfileHandler::isDirectory(const WindowsPath& path) {
  // The empty path is the archive's root.
  if (path.getText().empty()) return true;
  if (const ZipEntry* entry = zipfile_->findEntry(path)) {
    return entry->isDirectory || (entry->externalAttributes & os::WindowsFileProperties::attributeDirectory) != 0;
  }
  // A path without an entry of its own counts as a directory when a recursive parse below it is
  // valid.
  return RecursiveZipfileParser(zipfile_, path, WString()).isValid();
}

void ZipfileHandler::refuseChange(const FunctionRecord& function, std::int32_t line) const {
  // A read-only handler reports missing write access; a writable one still refuses because a
  // Zipfile cannot copy, move or remove entries.
  if (readOnly_) raise(MSG_NoWriteAccess, function, CLS_ZipfileHandler, kSource, line);
  raise(MSG_NotSupportedByDirectZip, function, CLS_ZipfileHandler, kSource, line);
}

void ZipfileHandler::copy(const WindowsPath&, const WindowsPath&, std::int32_t) { refuseChange(FNC_copy, 215); }

void ZipfileHandler::move(const WindowsPath&, const WindowsPath&) { refuseChange(FNC_move, 217); }

void ZipfileHandler::remove(const WindowsPath&) { refuseChange(FNC_remove, 219); }

void ZipfileHandler::removeDirectory(const WindowsPath&) { refuseChange(FNC_removeDirectory, 221); }

void ZipfileHandler::commit() {
  if (readOnly_) raise(MSG_NoWriteAccess, FNC_commit, CLS_ZipfileHandler, kSource, 224);
  // Once the working file has replaced the target, its stream is closed, so a further commit does
  // nothing.
  if (replaced_) return;
  zipfile_->commit();
  if (workingFile_.getText().empty()) return;
  // The stream is closed before the file is moved onto the target.
  stream_->close();
  FileSystem::replaceFile(workingFile_, target_);
  // Set only after replaceFile succeeds; if that throws, the destructor still deletes the working
  // file.
  replaced_ = true;
}

os::DirectoryIterator ZipfileHandler::createParser(const WindowsPath& directory, const WString& pattern,
                                                   bool recursive) {
  if (recursive) return os::DirectoryIterator(new RecursiveZipfileParser(zipfile_, directory, pattern));
  return os::DirectoryIterator(new ZipfileParser(zipfile_, directory, pattern));
}

bool ZipfileHandler::checkPassword(bool firstOnly) {
  // An empty password answers false without reading the archive.
  if (password_.empty()) return false;
  return zipfile_->checkPasswords(password_, firstOnly);
}

// --- ShadowZipHandler -------------------------------------------------------------------------------

ShadowZipHandler::ShadowZipHandler(const WindowsPath& archivePath, const ZipPassword& password, bool appendMode,
                                   bool extractOnOpen, bool singlePassword, bool readOnly)
    : DirectoryHandler(WindowsPath(), readOnly),
      archivePath_(archivePath),
      password_(password),
      appendMode_(appendMode),
      singlePassword_(singlePassword) {
  // The handler's root is the private temporary directory; extract fills it.
  setRoot(temp_.getPath());
  if (extractOnOpen && FileSystem::isFile(archivePath_)) extract();
}

ShadowZipHandler::~ShadowZipHandler() = default;

void ShadowZipHandler::extract() {
  SmartPointer<Zipfile> zipfile = openExisting(archivePath_, appendMode_);
  // Null only in append mode for a file that holds no archive, so there is nothing to extract.
  if (!zipfile.isValid()) return;
  // A read-only handler over the same stream; it makes its own Zipfile, reading the end record
  // again.
  ZipfileHandler archive(zipfile->getStream(), password_, true, false);
  for (os::DirectoryIterator entry = archive.createParser(WindowsPath(), WString(), true), end; entry != end;
       entry.next()) {
    const WindowsPath& path = entry.getPath();
    archive.extractToFile(path, getFullPath(path), FileSystem::mayOverwrite);
    // Only encrypted file entries keep the opening password; others get no map entry and are
    // rewritten unencrypted unless singlePassword is set.
    if (!entry.isDirectory() && archive.getZipfile()->isEncrypted(path)) passwords_[entryKey(path)] = password_;
  }
}

void ShadowZipHandler::record(const WindowsPath& path) {
  // With singlePassword the map is unused; getEntryPassword answers the current password.
  if (singlePassword_) return;
  if (password_.empty()) {
    // An empty current password removes the entry's key, so the entry is rewritten unencrypted.
    passwords_.erase(entryKey(path));
  } else {
    passwords_[entryKey(path)] = password_;
  }
}

void ShadowZipHandler::forget(const WindowsPath& path) {
  if (!singlePassword_) passwords_.erase(entryKey(path));
}

ZipPassword ShadowZipHandler::getEntryPassword(const WindowsPath& path) const {
  if (singlePassword_) return password_;
  auto found = passwords_.find(entryKey(path));
  return found != passwords_.end() ? found->second : ZipPassword();
}

StreamPointer ShadowZipHandler::openStream(const WindowsPath& path, std::int32_t mode) {
  StreamPointer stream = DirectoryHandler::openStream(path, mode);
  // Mode 1 only reads, so the entry keeps its password; any other mode writes it with the current
  // one.
  if (mode != 1) record(path);
  return stream;
}

StreamPointer ShadowZipHandler::createStream(const WindowsPath& path) {
  StreamPointer stream = DirectoryHandler::createStream(path);
  record(path);
  return stream;
}

void ShadowZipHandler::visitPath(ArchiveVisitor& visitor, void* argument, const WindowsPath& path,
                                 std::int32_t option) {
  DirectoryHandler::visitPath(visitor, argument, path, option);
  record(path);
}

void ShadowZipHandler::writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                                       const WindowsPath& path) {
  DirectoryHandler::writeFromStream(source, properties, path);
  record(path);
}

void ShadowZipHandler::addFile(const WindowsPath& sourceFile, const WindowsPath& path, std::int32_t policy) {
  DirectoryHandler::addFile(sourceFile, path, policy);
  WindowsPath entryPath = path;
  // The key follows the same empty-path naming rule as ZipfileHandler::addFile.
  if (entryPath.getText().empty()) entryPath.assignLastComponent(sourceFile);
  record(entryPath);
}

void ShadowZipHandler::copy(const WindowsPath& path, const WindowsPath& newPath, std::int32_t policy) {
  DirectoryHandler::copy(path, newPath, policy);
  record(newPath);
}

void ShadowZipHandler::move(const WindowsPath& path, const WindowsPath& newPath) {
  DirectoryHandler::move(path, newPath);
  if (singlePassword_) return;
  // The password is taken before its key is erased; an empty one is not stored under the new path.
  ZipPassword password = getEntryPassword(path);
  passwords_.erase(entryKey(path));
  if (!password.empty()) passwords_[entryKey(newPath)] = password;
}

void ShadowZipHandler::remove(const WindowsPath& path) {
  DirectoryHandler::remove(path);
  forget(path);
}

void ShadowZipHandler::commit() {
  checkWritable(FNC_commit, 330);
  // keepEntries is false, so the new archive is built only from the temporary directory. In append
  // mode the old prefix is kept. The empty password is replaced for each entry below.
  std::unique_ptr<ZipfileHandler> archive = ZipfileHandler::openReplacement(archivePath_, ZipPassword(), appendMode_, false);
  const WindowsPath root = getRootPath();
  for (os::DirectoryIterator entry(new os::RecursiveFileSystemParser(root, WString())), end; entry != end;
       entry.next()) {
    const WindowsPath& path = entry.getPath();
    // create reads the handler's password when the entry is made, so it must be set before each
    // addFile.
    archive->setPassword(getEntryPassword(path));
    archive->addFile(root / path, path, FileSystem::mayOverwrite);
  }
  // Commits the entries and moves the working file onto the archive file. If anything before this
  // throws, the handler's destructor deletes the working file and the archive file stays as it
  // was.
  archive->commit();
}

void ShadowZipHandler::setArchivePath(const WindowsPath& path, bool appendMode) {
  archivePath_ = path;
  appendMode_ = appendMode;
}

std::uint32_t ShadowZipHandler::getCrc(const WindowsPath& path) {
  StreamPointer file = openReadStream(path);
  std::vector<std::uint8_t> buffer(kPiece);
  std::uint32_t crc = crc32Initial;
  // Folds the working copy into the CRC in 4096-byte pieces until a read returns 0.
  for (std::uint32_t got; (got = file->read(buffer.data(), kPiece)) != 0;) crc = updateCrc32(crc, buffer.data(), got);
  return crc;
}

bool ShadowZipHandler::test() {
  SmartPointer<Zipfile> zipfile = openExisting(archivePath_, false);
  // Opened outside append mode, so a file without an archive raises instead of yielding null.
  return zipfile->test(password_);
}

bool ShadowZipHandler::checkPassword(bool firstOnly) {
  // No archive file means nothing to check, so any password passes.
  if (!FileSystem::exists(archivePath_)) return true;
  SmartPointer<Zipfile> zipfile = openExisting(archivePath_, appendMode_);
  if (!zipfile.isValid()) return true;
  // As in ZipfileHandler, an empty password answers false.
  if (password_.empty()) return false;
  return zipfile->checkPasswords(password_, firstOnly);
}

// --- Helpers ----------------------------------------------------------------------------------------

std::uint32_t archivePrefixLength(const WindowsPath& path) {
  SmartPointer<Zipfile> zipfile = openExisting(path, true);
  // No archive: every byte of the file stands in front of where one would go.
  if (!zipfile.isValid()) return openFileStream(path, 1)->getSize();
  CentralZipDir& directory = zipfile->getDirectory();
  // An empty directory has no place of its own (it may be recorded at 0): the archive begins at its
  // end record.
  std::uint32_t prefix = directory.getEntryCount() == 0 ? directory.getEndRecordPosition() : directory.getOffset();
  // The smallest of the start position and every local header offset. A directory at 9000 with
  // entries at 1200 and 5000 gives 1200. The loop stops when getEntry answers null.
  for (std::uint32_t i = 0; const ZipEntry* entry = directory.getEntry(i); ++i) {
    prefix = std::min(prefix, entry->localHeaderOffset);
  }
  return prefix;
}

}  // namespace zor::util
