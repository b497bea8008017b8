/*
 * Reads, writes and checks the entries of a ZIP archive on one stream, with at most one entry open
 * at a time. Reading goes through a ZipEntryReader. Writing puts a local header with zero CRC and
 * sizes at writePosition_, then sends the data through a deflating and, with a password,
 * encrypting stream; closeStream fills in CRC and sizes afterwards. New bytes go behind the old
 * ones and commit writes the directory behind them, so a failed or discarded entry only drops out
 * of the directory.
 */
#include "zor/util/zipfile.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "zor/exception.h"
#include "zor/log.h"
#include "zor/translate.h"
#include "zor/util/crc32.h"
#include "zor/util/records.h"
#include "zor/util/zipcryptokeys.h"
#include "zor/util/zipdecryptionstream.h"
#include "zor/util/zipentryreader.h"
#include "zor/util/zipformat.h"
#include "zor/util/zipstream.h"

namespace zor::util {

using namespace zipformat;

namespace {

const char* const kSource = kZipfileSource;

// A failure that the archive's bytes cause, not the caller (no password) nor the system.
bool isArchiveFault(const Exception& exception) {
  const MessageRecord* reason = exception.getReason();
  return reason != nullptr && reason->nameSpace == &NS_zor_util && reason != &MSG_NoPassword;
}

}  // namespace

Zipfile::Zipfile(base::SmartPointer<base::StreamBase> stream, bool create)
    : stream_(std::move(stream)), directory_(stream_) {
  std::uint32_t size = stream_->getSize();
  if (create || size == 0) {
    // An empty or newly created archive starts with no entries; otherwise init reads the existing
    // directory.
    directory_.initEmpty(size);
  } else {
    directory_.init();
  }
  // New entries go after everything the stream holds, so the directory found above stays valid
  // until the new one has been written behind them.
  writePosition_ = size;
}

Zipfile::~Zipfile() {
  try {
    // An entry still being written while an exception unwinds was interrupted: it is dropped, not
    // completed with what it got so far.
    if (std::uncaught_exceptions() > exceptions_) discardStream();
    // commit finishes an open entry and writes the directory; zor Exceptions are swallowed so that
    // they do not leave the destructor.
    commit();
  } catch (const Exception&) {
  }
}

void Zipfile::resetStreams() {
  reader_.reset();
  coder_.release();
  // deflater_ is a plain pointer to the object coder_ holds, so it is cleared along with it.
  deflater_ = nullptr;
}

ZipEntry& Zipfile::requireEntry(const os::WindowsPath& path, const FunctionRecord& function, std::int32_t line) {
  ZipEntry* entry = directory_.find(path);
  if (entry == nullptr) raise(MSG_FileNotFound, function, CLS_Zipfile, kSource, line, pathArgument(path));
  return *entry;
}

void Zipfile::open(const os::WindowsPath& path, std::int32_t mode, const ZipPassword& password) {
  closeStream();
  if (mode != 1) raise(MSG_UnableToOpenFile, FNC_open, CLS_Zipfile, kSource, 154, pathArgument(path));
  openReadStream(requireEntry(path, FNC_open, 155), password);
}

void Zipfile::openReadStream(ZipEntry& entry, const ZipPassword& password) {
  closeStream();
  // If the reader's constructor raises, closeStream has already cleared any open entry, so nothing
  // is left half open.
  reader_ = std::make_unique<ZipEntryReader>(stream_, entry, password);
  current_ = &entry;
  bytesRead_ = 0;
  state_ = stateOpen | stateReading;
}

std::uint32_t Zipfile::read(std::uint8_t* buffer, std::uint32_t count) {
  if ((state_ & stateReading) == 0 || (state_ & stateEnd) != 0) return 0;
  try {
    std::uint32_t got = reader_->read(buffer, count);
    bytesRead_ = reader_->getBytesRead();
    if (reader_->atEnd()) state_ |= stateEnd;
    return got;
  } catch (const Exception&) {
    // After a failure the entry counts as ended, so further reads return 0 instead of reaching the
    // failed reader.
    state_ |= stateEnd;
    throw;
  }
}

void Zipfile::openWriteStream(const os::WindowsPath& path, const ZipPassword& password,
                              const os::WindowsFileProperties& properties) {
  closeStream();
  if (directory_.find(path) != nullptr) {
    raise(MSG_FileAlreadyExists, FNC_openWriteStream, CLS_Zipfile, kSource, 230, pathArgument(path));
  }
  auto created = std::make_unique<ZipEntry>();
  created->path = path;
  created->name = toEntryName(path);
  created->nameLength = static_cast<std::uint16_t>(created->name.size());
  created->versionMadeBy = 0;
  created->versionNeeded = 10;
  created->method = methodDeflated;
  // With a password the CRC is unknown until the data end, so the entry gets a data descriptor,
  // and its check byte comes from the time (see startEntry).
  created->flags = password.empty() ? 0 : (flagEncrypted | flagDataDescriptor);
  if (needsUtf8Flag(created->name)) {
    created->flags |= flagUtf8;
    created->versionMadeBy = madeByNtfs;
  }
  created->externalAttributes = properties.getAttributes();
  created->localHeaderOffset = writePosition_;
  AnsiTime modified;
  properties.getLastWriteTime(modified);
  DosDateTime dos = toDosDateTime(modified);
  created->date = dos.date;
  created->time = dos.time;
  // Checked before the entry enters the directory, so a name that is too long leaves the archive
  // as it was.
  if (created->name.size() > 0xFFFF) raise(MSG_WrongFormat, FNC_openWriteStream, CLS_Zipfile, kSource, 246);

  ZipEntry& entry = directory_.add(std::move(created));
  // The directory goes behind this entry; until it is written the previous one stays valid.
  directory_.setOffset(writePosition_);
  try {
    startEntry(entry, password);
  } catch (...) {
    // Its header could not be written: the entry leaves the archive, which stays as it was.
    dropEntry(entry);
    throw;
  }
}

void Zipfile::startEntry(ZipEntry& entry, const ZipPassword& password) {
  std::string header;
  // CRC and both sizes are written as 0 and the extra field is empty; finishEntry later fills them
  // in, either in this header or in a data descriptor.
  RecordWriter(header)
      .u32(localHeaderSignature)
      .u16(entry.versionNeeded)
      .u16(entry.flags)
      .u16(entry.method)
      .u16(entry.time)
      .u16(entry.date)
      .u32(0)
      .u32(0)
      .u32(0)
      .u16(entry.nameLength)
      .u16(0)
      .bytes(entry.name);
  stream_->setPosition(writePosition_);
  stream_->write(reinterpret_cast<const std::uint8_t*>(header.data()), static_cast<std::uint32_t>(header.size()));

  base::SmartPointer<base::StreamBase> out = stream_;
  if (!password.empty()) {
    auto keys = std::make_unique<ZipCryptoKeys>(password);
    std::uint8_t encryptionHeader[ZipCryptoKeys::headerSize];
    // The check byte is the high byte of the time, since the CRC is not known before the data.
    keys->makeHeader(encryptionHeader, static_cast<std::uint8_t>(entry.time >> 8));
    stream_->write(encryptionHeader, ZipCryptoKeys::headerSize);
    // The 12 header bytes count as compressed data; finishEntry adds the deflated count, so 12 +
    // 1000 gives 1012.
    entry.compressedSize += ZipCryptoKeys::headerSize;
    out = base::SmartPointer<base::StreamBase>(new ZipDecryptionStream(stream_, std::move(keys)));
  }
  // Data flow: deflate, then encrypt when a password is set, then the archive stream; deflater_ is
  // kept for its compressed count.
  auto* deflater = new ZipStream(out, ZipStream::modeDeflate);
  coder_ = base::SmartPointer<base::StreamBase>(deflater);
  deflater_ = deflater;
  current_ = &entry;
  bytesRead_ = 0;
  crc_ = crc32Initial;
  state_ = stateOpen | stateWriting;
}

void Zipfile::write(const std::uint8_t* buffer, std::uint32_t count) {
  if ((state_ & stateWriting) == 0) raise(MSG_ZipStreamError, FNC_write, CLS_Zipfile, kSource, 290);
  try {
    // Example: with uncompressedSize at maximumOffset - 10, a write of 11 bytes raises before the
    // CRC or the size change.
    if (static_cast<std::uint64_t>(current_->uncompressedSize) + count > maximumOffset) {
      raise(MSG_ArchiveTooBig, FNC_write, CLS_Zipfile, kSource, 292);
    }
    // The CRC covers the bytes as given, before deflation and encryption.
    crc_ = updateCrc32(crc_, buffer, count);
    current_->uncompressedSize += count;
    coder_->write(buffer, count);
  } catch (...) {
    // The entry can not be completed: it leaves the archive.
    discardStream();
    throw;
  }
}

void Zipfile::closeStream() {
  if ((state_ & stateOpen) == 0) return;
  // State, entry and streams are taken into locals and cleared before finishing, so the Zipfile
  // has nothing open even when finishEntry raises.
  std::uint32_t state = state_;
  ZipEntry* entry = current_;
  ZipStream* deflater = deflater_;
  base::SmartPointer<base::StreamBase> coder = coder_;
  state_ = 0;
  current_ = nullptr;
  resetStreams();
  if ((state & stateWriting) == 0) return;

  try {
    finishEntry(*entry, *coder, *deflater);
  } catch (...) {
    dropEntry(*entry);
    throw;
  }
}

void Zipfile::finishEntry(ZipEntry& entry, base::StreamBase& coder, ZipStream& deflater) {
  coder.close();  // the rest of the deflate data
  entry.crc = crc_;
  // entry.compressedSize has had the encryption header's 12 bytes added when one was written; the
  // sum is checked in 64 bits before it is narrowed.
  std::uint64_t compressedSize = static_cast<std::uint64_t>(entry.compressedSize) + deflater.getCompressedCount();
  std::uint64_t dataEnd =
      static_cast<std::uint64_t>(entry.localHeaderOffset) + localHeaderSize + entry.name.size() + compressedSize;
  std::uint64_t end = dataEnd + (entry.hasDataDescriptor() ? dataDescriptorSize : 0);
  if (compressedSize > maximumOffset || end > maximumOffset) {
    raise(MSG_ArchiveTooBig, FNC_closeStream, CLS_Zipfile, kSource, 316);
  }
  entry.compressedSize = static_cast<std::uint32_t>(compressedSize);

  std::string values;
  RecordWriter(values).u32(entry.crc).u32(entry.compressedSize).u32(entry.uncompressedSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
  // The CRC and sizes go either behind the data, as the data descriptor, or into the local
  // header's CRC and size fields.
  if (entry.hasDataDescriptor()) {
    stream_->setPosition(static_cast<std::uint32_t>(dataEnd));
    stream_->write(bytes, dataDescriptorSize);
  } else {
    stream_->setPosition(entry.localHeaderOffset + localCrcOffset);
    stream_->write(bytes, dataDescriptorSize);
  }
  // The next entry and the directory go behind the data and any descriptor.
  writePosition_ = static_cast<std::uint32_t>(end);
  directory_.setOffset(writePosition_);
}

void Zipfile::discardStream() {
  if ((state_ & stateWriting) == 0) return;
  ZipEntry* entry = current_;
  state_ = 0;
  current_ = nullptr;
  resetStreams();
  dropEntry(*entry);
}

void Zipfile::dropEntry(ZipEntry& entry) {
  // Its bytes stay in the stream, unreferenced; what comes next goes behind them, so that no byte
  // of the dropped entry can follow the end record.
  const os::WindowsPath path = entry.path;
  directory_.remove(path);
  try {
    // If the size can not be read, writePosition_ stays as it was.
    writePosition_ = std::max(writePosition_, stream_->getSize());
  } catch (const Exception&) {
  }
  directory_.setOffset(writePosition_);
}

void Zipfile::commit() {
  closeStream();
  directory_.write();
}

std::uint32_t Zipfile::removeEntry(const os::WindowsPath& path) {
  closeStream();
  std::uint32_t dropped = directory_.remove(path);
  // The new directory goes behind everything, so the old one stays valid until it is written.
  if (dropped != 0) directory_.setOffset(writePosition_);
  return dropped;
}

bool Zipfile::checkPasswords(const ZipPassword& password, bool firstOnly) {
  closeStream();
  // The whole directory is read so that getEntry reaches every entry; the loop ends at the first
  // index without one.
  directory_.readAll();
  for (std::uint32_t i = 0; ZipEntry* entry = directory_.getEntry(i); ++i) {
    if (!entry->isEncrypted()) continue;
    ZipLocalHeader local = readLocalHeader(*stream_, *entry, FNC_checkPasswords);
    std::uint8_t header[ZipCryptoKeys::headerSize];
    if (readAt(*stream_, local.dataOffset, header, ZipCryptoKeys::headerSize) != ZipCryptoKeys::headerSize) {
      raise(MSG_WrongFormat, FNC_checkPasswords, CLS_Zipfile, kSource, 349);
    }
    // Each entry gets fresh keys and is checked against its own header. With no encrypted entry
    // the result is true; with firstOnly, only the first encrypted entry is checked.
    ZipCryptoKeys keys(password);
    if (!keys.checkHeader(header, encryptionCheckByte(*entry))) return false;
    if (firstOnly) return true;
  }
  return true;
}

bool Zipfile::test(const ZipPassword& password) {
  closeStream();
  directory_.readAll();
  std::vector<std::uint8_t> buffer(ZipEntryReader::blockSize);
  for (std::uint32_t i = 0; ZipEntry* entry = directory_.getEntry(i); ++i) {
    try {
      ZipLocalHeader local = readLocalHeader(*stream_, *entry, FNC_test);
      if (!entry->isEncrypted()) {
        // A streamed entry may leave CRC and sizes 0 in its local header (they follow the data).
        bool streamed = (local.flags & flagDataDescriptor) != 0;
        // Example: a streamed entry whose local header holds CRC 0 passes against any central CRC;
        // without the flag, 0 must equal the central value.
        auto same = [streamed](std::uint64_t localValue, std::uint32_t centralValue) {
          return localValue == centralValue || (streamed && localValue == 0);
        };
        if (!same(local.crc, entry->crc) || !same(local.compressedSize, entry->compressedSize) ||
            !same(local.uncompressedSize, entry->uncompressedSize)) {
          raise(MSG_LocalHeaderMismatch, FNC_test, CLS_Zipfile, kSource, 371, pathArgument(entry->path));
        }
      }
      // Reading to the end makes the reader check the size and CRC-32; the first damaged entry
      // ends the test.
      ZipEntryReader reader(stream_, *entry, password);
      while (reader.read(buffer.data(), ZipEntryReader::blockSize) != 0) {
      }
    } catch (const Exception& exception) {
      // Damage of any kind answers false; why is written to the log.
      if (!isArchiveFault(exception)) throw;
      logWarningWithContext(exception, MSG_TestFailed, FNC_test, CLS_Zipfile, logtype::Warning,
                            pathArgument(entry->path), kSource, 384);
      return false;
    }
  }
  return true;
}

std::uint32_t Zipfile::getCrc(const os::WindowsPath& path) { return requireEntry(path, FNC_getCrc, 398).crc; }

void Zipfile::getFileProperties(const os::WindowsPath& path, os::WindowsFileProperties& properties) {
  ZipEntry& entry = requireEntry(path, FNC_getFileProperties, 402);
  AnsiTime time = fromDosDateTime(entry.date, entry.time);
  properties.setLastAccessTime(time);
  properties.setLastWriteTime(time);
  properties.setAttributes(entry.externalAttributes);
}

bool Zipfile::isEncrypted(const os::WindowsPath& path) {
  return requireEntry(path, FNC_isEncrypted, 410).isEncrypted();
}

os::WindowsPath Zipfile::getEntryPath(std::uint32_t index) {
  directory_.readAll();
  ZipEntry* entry = directory_.getEntry(index);
  return entry != nullptr ? entry->path : os::WindowsPath();
}

ZipfileStream::ZipfileStream(base::SmartPointer<Zipfile> zipfile)
    : zipfile_(std::move(zipfile)), entry_(zipfile_->getCurrentEntry()) {}

ZipfileStream::~ZipfileStream() {
  try {
    // The entry is discarded only while unwinding and only if it is still the open one, so an
    // entry opened later is not dropped; closeStream then closes whatever is open.
    if (std::uncaught_exceptions() > exceptions_ && entry_ != nullptr && zipfile_->getCurrentEntry() == entry_) {
      zipfile_->discardStream();
    }
    zipfile_->closeStream();
  } catch (const Exception&) {
  }
}

std::uint32_t ZipfileStream::getSize() {
  ZipEntry* entry = zipfile_->getCurrentEntry();
  return entry != nullptr ? entry->uncompressedSize : 0;
}

}  // namespace zor::util
