/*
 * Implements the archive facade and its three kinds of storage, plus the shared-data directory
 * helpers. Each subclass turns open flags into a handler, or into none, which leaves the archive
 * closed; Archive passes entry operations to that handler through checkHandler. Objects are stored
 * as XML entries, written with the archive's application id and read through a conversion handler.
 * The manifest lives on the handler: createManifest or loadManifest put it there, writeObject and
 * writeManifest update it, and close or commit write it before the handler commits. Closing
 * releases the handler even when writing or committing fails.
 */
#include "zor/util/archive.h"

#include <exception>
#include <mutex>
#include <utility>

#include "zor/base/io/bufferedstream.h"
#include "zor/base/io/filestream.h"
#include "zor/base/storage/conversionhandler.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/os/filesystem.h"
#include "zor/softwaremodule.h"
#include "zor/translate.h"
#include "zor/util/directoryhandler.h"
#include "zor/util/records.h"
#include "zor/util/zipfilehandler.h"
#include "zor/xml/arrayreader.h"
#include "zor/xml/arraywriter.h"

namespace zor::util {

namespace {

using base::SmartPointer;
using base::StreamPointer;
using os::FileSystem;
using os::WindowsPath;

// The source name that raise receives with each failure from this file.
const char* const kSource = "util/archive";
constexpr std::uint32_t kReadBuffer = 4096;

bool has(std::uint32_t flags, std::uint32_t flag) { return (flags & flag) != 0; }

// Releases the archive's handler when it goes, whatever happened before.
struct HandlerRelease {
  // A reference to the archive's own handler pointer, so the reset in the destructor releases the
  // handler even when writeManifest or commit throws part way through close.
  std::unique_ptr<ArchiveHandler>& handler;
  ~HandlerRelease() { handler.reset(); }
};

}  // namespace

// --- Archive ----------------------------------------------------------------------------------------

Archive::Archive(std::uint32_t flags) : flags_(flags) {}

Archive::~Archive() {
  // While another exception is unwinding, a second one thrown from close would end the program,
  // and any partly done work should not be committed, so the handler is only dropped.
  if (std::uncaught_exceptions() > 0) {
    abandon();
    return;
  }
  // Only zor Exception failures are caught and logged here.
  try {
    close();
  } catch (const Exception& failure) {
    Log::write(failure, false);
  }
}

ArchiveHandler& Archive::checkHandler() {
  if (handler_ == nullptr) raise(MSG_ArchiveIsClosed, FNC_checkHandler, CLS_Archive, kSource, 79);
  return *handler_;
}

StreamPointer Archive::openStream(const WindowsPath& path, std::int32_t mode) {
  return checkHandler().openStream(path, mode);
}

void Archive::extractToStream(const WindowsPath& path, base::StreamBase& target) {
  checkHandler().extractToStream(path, target);
}

bool Archive::exists(const WindowsPath& path) { return checkHandler().exists(path); }

os::DirectoryIterator Archive::createParser(const WindowsPath& directory, const WString& pattern, bool recursive) {
  return checkHandler().createParser(directory, pattern, recursive);
}

os::DirectoryIterator Archive::list(const WindowsPath& directory, bool recursive) {
  // An empty pattern selects every entry, as the handler interface defines it.
  return checkHandler().createParser(directory, WString(), recursive);
}

Vrmbc Archive::writeObject(const WindowsPath& path, const SmartPointer<base::Array>& root) {
  ArchiveHandler& handler = checkHandler();
  StreamPointer stream = handler.openStream(path, 4);
  Vrmbc written;
  xml::ArrayWriter::writeToStream(written, static_cast<std::int16_t>(applicationId_), stream, root);
  // The stream is closed before the manifest is touched, so the entry is complete before its
  // version is recorded.
  stream->close();
  // When no manifest is loaded, the written version is still returned to the caller, but nothing
  // keeps it.
  if (handler.isManifestLoaded() && handler.getManifest() != nullptr) handler.getManifest()->setDataVrm(written);
  return written;
}

SmartPointer<base::Array> Archive::readObject(const WindowsPath& path, std::int32_t mode,
                                              base::ConversionHandler* handler,
                                              const SmartPointer<base::LogSequence>& log,
                                              const base::ConversionExtra& extra) {
  return readObject(checkHandler(), path, mode, handler, log, extra);
}

SmartPointer<base::Array> Archive::readObject(ArchiveHandler& handler, const WindowsPath& path, std::int32_t mode,
                                              base::ConversionHandler* conversionHandler,
                                              const SmartPointer<base::LogSequence>& log,
                                              const base::ConversionExtra& extra) {
  // Without a handler of the caller's, old data is converted by one that names this archive and
  // entry and reports the conversion to developers only.
  SmartPointer<base::ConversionHandler> made;
  // made owns the default handler until this function returns, while the reader only receives the
  // raw pointer.
  if (conversionHandler == nullptr) {
    made = SmartPointer<base::ConversionHandler>(new base::ConversionHandler());
    made->setPath(getPath());
    made->setEntryPath(path);
    made->setLogType(logtype::DeveloperOnly);
    conversionHandler = made.getBody();
  }
  StreamPointer stream = handler.openReadStream(path);
  StreamPointer buffered(new base::BufferedStream(stream, kReadBuffer, true));
  SmartPointer<base::Array> object;
  xml::ArrayReader::readFromStream(object, buffered, mode, conversionHandler, log, extra);
  return object;
}

void Archive::createManifest() { createManifest(checkHandler()); }

void Archive::createManifest(ArchiveHandler& handler) {
  // An already loaded manifest is kept, so its changes in memory are not overwritten by the stored
  // entry.
  if (handler.isManifestLoaded()) return;
  auto manifest = std::make_unique<ArchiveManifest>();
  const WindowsPath entry(ArchiveManifest::entryName());
  // Without a manifest entry, a new empty manifest is still marked loaded, so the next close or
  // commit writes it as a new entry.
  if (handler.exists(entry)) {
    // Whatever program wrote the archive, its manifest is read as it stands.
    SmartPointer<ArchiveManifestConversionHandler> conversion(new ArchiveManifestConversionHandler());
    // Calls the handler-taking overload, so this works on a handler that checkHandler cannot reach
    // yet.
    SmartPointer<base::Array> stored = readObject(handler, entry, 0, conversion.getBody(), {}, {});
    manifest->read(*stored, false);
  }
  handler.setManifest(std::move(manifest));
  handler.setManifestLoaded(true);
}

bool Archive::loadManifest() { return loadManifest(checkHandler()); }

bool Archive::loadManifest(ArchiveHandler& handler) {
  if (handler.isManifestLoaded()) return true;
  // Unlike createManifest, a missing entry leaves no manifest and the loaded flag false, so
  // writeManifest later writes nothing.
  if (handler.exists(WindowsPath(ArchiveManifest::entryName()))) {
    createManifest(handler);
    return true;
  }
  handler.setManifest(nullptr);
  handler.setManifestLoaded(false);
  return false;
}

ArchiveManifest* Archive::getManifest() { return checkHandler().getManifest(); }

void Archive::writeManifest() { writeManifest(checkHandler()); }

void Archive::writeManifest(ArchiveHandler& handler) {
  ArchiveManifest* manifest = handler.getManifest();
  // Both are checked, because loadManifest can leave the manifest null.
  if (!handler.isManifestLoaded() || manifest == nullptr) return;
  manifest->setDataVrm(dataVrm_);
  // Version and time are set just before writing, so the stored manifest reflects this write.
  manifest->touch();
  StreamPointer stream = handler.openStream(WindowsPath(ArchiveManifest::entryName()), 4);
  Vrmbc written;
  xml::ArrayWriter::writeToStream(written, static_cast<std::int16_t>(applicationId_), stream, manifest->toArray());
  stream->close();
}

void Archive::commit() {
  // A non-shadow archive returns here before checkHandler, so commit on a closed or direct archive
  // neither raises nor writes.
  if (!has(flags_, archiveflag::shadowCopy)) return;
  ArchiveHandler& handler = checkHandler();
  writeManifest(handler);
  handler.commit();
}

void Archive::close() {
  // Closing twice, or destroying an archive that was closed already, does nothing.
  if (handler_ == nullptr) return;
  HandlerRelease release{handler_};
  // The release object already exists, so a read-only archive is still released here, without
  // writing anything.
  if (has(flags_, archiveflag::readOnly)) return;
  writeManifest(*handler_);
  // A shadow copy reaches its source only through commit; a direct handler is complete when it
  // commits.
  if (has(flags_, archiveflag::commitOnClose) || !has(flags_, archiveflag::shadowCopy)) handler_->commit();
}

void Archive::abandon() { handler_.reset(); }

void Archive::reopen(std::uint32_t flags) {
  // If close throws, the handler is already released but flags_ keeps the old value, and no new
  // handler is made.
  close();
  flags_ = flags;
  // A null handler for the new flags leaves the archive closed.
  handler_ = makeHandler(flags);
}

// --- ZipArchive -------------------------------------------------------------------------------------

ZipArchive::ZipArchive(const WindowsPath& path, std::uint32_t flags, const ZipPassword& password, bool appendMode,
                       bool singlePassword)
    : Archive(flags), path_(path), password_(password), appendMode_(appendMode), singlePassword_(singlePassword) {
  // Calls the non-virtual maker directly; it reads path_ and password_, which the initializer list
  // has already set.
  setHandler(makeZipHandler(flags));
}

ZipArchive::ZipArchive(const WindowsPath& path, std::uint32_t flags, bool appendMode)
    : ZipArchive(path, flags, ZipPassword(), appendMode) {}

std::unique_ptr<ArchiveHandler> ZipArchive::makeHandler(std::uint32_t flags) { return makeZipHandler(flags); }

std::unique_ptr<ArchiveHandler> ZipArchive::makeZipHandler(std::uint32_t flags) {
  const bool readOnly = has(flags, archiveflag::readOnly);
  const bool create = has(flags, archiveflag::create);
  // Read-only together with create, or the closed flag, yields no handler, so every later
  // operation raises "Archive is closed.".
  if (has(flags, archiveflag::closed) || (readOnly && create)) return nullptr;
  if (has(flags, archiveflag::shadowCopy)) {
    return std::make_unique<ShadowZipHandler>(path_, password_, appendMode_, !create || readOnly, singlePassword_,
                                              readOnly);
  }
  if (readOnly) return std::make_unique<ZipfileHandler>(openFileStream(path_, 1), password_, true, appendMode_);
  // A writable archive is built in a working file beside the archive file, from the archive's
  // entries unless it is created; in append mode a new archive replaces the one behind the file's
  // other bytes. The working file replaces the archive file on commit.
  return ZipfileHandler::openReplacement(path_, password_, appendMode_, !create);
}

ZipfileHandlerBase& ZipArchive::zipInterface() {
  // Only handlers that derive from ZipfileHandlerBase offer the CRC, test and password operations;
  // any other handler raises.
  auto* zip = dynamic_cast<ZipfileHandlerBase*>(&checkHandler());
  if (zip == nullptr) raise(MSG_TypeNotSupported, FNC_checkHandler, CLS_ZipArchive, kSource, 251);
  return *zip;
}

void ZipArchive::setPassword(const ZipPassword& password) {
  password_ = password;
  // A closed archive only keeps the password, which the next handler made by reopen picks up from
  // password_.
  if (isOpen()) zipInterface().setPassword(password);
}

std::uint32_t ZipArchive::getCrc(const WindowsPath& path) { return zipInterface().getCrc(path); }

bool ZipArchive::test() { return zipInterface().test(); }

bool ZipArchive::checkPassword(bool firstOnly) { return zipInterface().checkPassword(firstOnly); }

// --- FileArchive ------------------------------------------------------------------------------------

FileArchive::FileArchive(const WindowsPath& directory, std::uint32_t flags) : Archive(flags), directory_(directory) {
  setHandler(FileArchive::makeHandler(flags));
}

std::unique_ptr<ArchiveHandler> FileArchive::makeHandler(std::uint32_t flags) {
  const bool readOnly = has(flags, archiveflag::readOnly);
  // For example, readOnly | create or readOnly | shadowCopy both give null, while create alone
  // opens a writable DirectoryHandler.
  if (has(flags, archiveflag::closed) || (readOnly && (has(flags, archiveflag::shadowCopy) ||
                                                       has(flags, archiveflag::create)))) {
    return nullptr;
  }
  if (has(flags, archiveflag::shadowCopy)) return std::make_unique<ShadowDirectoryHandler>(directory_);
  return std::make_unique<DirectoryHandler>(directory_, readOnly);
}

// --- EmbeddedArchive --------------------------------------------------------------------------------

EmbeddedArchive::EmbeddedArchive(const EmbeddedArchiveTable& table) : Archive(archiveflag::readOnly), table_(table) {
  // Fixed read-only flags mean that close never writes a manifest or commits for this archive.
  setHandler(EmbeddedArchive::makeHandler(archiveflag::readOnly));
}

WindowsPath EmbeddedArchive::getPath() const { return WindowsPath(u"Embedded Archive"); }

std::unique_ptr<ArchiveHandler> EmbeddedArchive::makeHandler(std::uint32_t) {
  // The flags are ignored: every handler reads the same table.
  return std::make_unique<EmbeddedArchiveHandler>(table_);
}

// --- Directories ------------------------------------------------------------------------------------

WindowsPath getCompanyDataDirectory(std::int16_t moduleId) {
  // The function-local mutex lets only one thread at a time build the directory, and with it the
  // translated name.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  WindowsPath directory = FileSystem::getCommonAppDataDirectory();
  return directory / (moduleId == 2 ? translate(SoftwareModuleTable::longName(2)) : WString(u"Torvel"));
}

WindowsPath getMyDocumentsDirectory() { return FileSystem::getMyDocumentsDirectory(); }

}  // namespace zor::util
