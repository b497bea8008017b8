#include "zor/util/zipfile.h"

#include <algorithm>
#include <utility>

#include "zor/exception.h"
#include "zor/translate.h"
#include "zor/util/crc32.h"
#include "zor/util/records.h"
#include "zor/util/zipcryptokeys.h"
#include "zor/util/zipdecryptionstream.h"
#include "zor/util/zipformat.h"
#include "zor/util/zipstream.h"

namespace zor::util {

using namespace zipformat;

namespace {

const char* const kSource = "util/zipfile";
constexpr std::uint32_t kPiece = 4096;

std::unique_ptr<LogArguments> pathArgument(const os::WindowsPath& path) {
  return makeArguments(untranslatedMark() + path.getText());
}

// The data of one entry: a window of the archive stream at absolute positions. It positions the
// archive stream before every read, so that other reads of the archive between two of its own
// (the central directory, another header) do not disturb it.
class EntryDataStream : public base::StreamBase {
 public:
  EntryDataStream(base::SmartPointer<base::StreamBase> archive, std::uint32_t start, std::uint32_t length)
      : archive_(std::move(archive)), start_(start), length_(length) {}

  using StreamBase::write;

  std::uint32_t getSize() override { return length_; }
  void setPosition(std::uint32_t position) override { position_ = position; }
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    if (position_ >= length_) return 0;
    count = std::min(count, length_ - position_);
    archive_->setPosition(start_ + position_);
    std::uint32_t got = archive_->read(buffer, count);
    position_ += got;
    return got;
  }
  void write(const std::uint8_t*, std::uint32_t) override {}
  void close() override {}
  void flush() override {}
  bool isOpen() override { return archive_->isOpen(); }

 private:
  base::SmartPointer<base::StreamBase> archive_;
  std::uint32_t start_;
  std::uint32_t length_;
  std::uint32_t position_ = 0;
};

std::uint8_t checkByteOf(const ZipEntry& entry) {
  // With a data descriptor the CRC is not known in front of the data: the time stands in for it.
  return static_cast<std::uint8_t>(entry.hasDataDescriptor() ? entry.time >> 8 : entry.crc >> 24);
}

bool isMismatch(const Exception& exception) {
  return exception.getReason() == &MSG_CrcError || exception.getReason() == &MSG_SizeMismatch;
}

}  // namespace

Zipfile::Zipfile(base::SmartPointer<base::StreamBase> stream, bool create)
    : stream_(std::move(stream)), directory_(stream_) {
  std::uint32_t size = stream_->getSize();
  if (create || size == 0) {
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
    commit();
  } catch (const Exception&) {
  }
}

void Zipfile::resetStreams() {
  coder_.release();
  raw_.release();
  deflater_ = nullptr;
}

ZipEntry& Zipfile::requireEntry(const os::WindowsPath& path, const FunctionRecord& function, std::int32_t line) {
  ZipEntry* entry = directory_.find(path);
  if (entry == nullptr) raise(MSG_FileNotFound, function, CLS_Zipfile, kSource, line, pathArgument(path));
  return *entry;
}

Zipfile::LocalHeader Zipfile::readLocalHeader(const ZipEntry& entry, const FunctionRecord& function) {
  std::uint8_t header[localHeaderSize];
  if (readAt(*stream_, entry.localHeaderOffset, header, localHeaderSize) != localHeaderSize ||
      get32(header) != localHeaderSignature) {
    raise(MSG_WrongFormat, function, CLS_Zipfile, kSource, 139);
  }
  std::uint64_t dataOffset =
      static_cast<std::uint64_t>(entry.localHeaderOffset) + localHeaderSize + get16(header + 26) + get16(header + 28);
  if (dataOffset > maximumOffset) raise(MSG_WrongFormat, function, CLS_Zipfile, kSource, 144);
  return {get16(header + 6), get16(header + 8), get32(header + 14), get32(header + 18), get32(header + 22),
          static_cast<std::uint32_t>(dataOffset)};
}

void Zipfile::open(const os::WindowsPath& path, std::int32_t mode, const ZipPassword& password) {
  closeStream();
  crc_ = crc32Initial;
  if (mode != 1) raise(MSG_UnableToOpenFile, FNC_open, CLS_Zipfile, kSource, 154, pathArgument(path));
  openReadStream(requireEntry(path, FNC_open, 155), password);
}

void Zipfile::openReadStream(ZipEntry& entry, const ZipPassword& password) {
  closeStream();
  crc_ = crc32Initial;
  LocalHeader local = readLocalHeader(entry, FNC_openReadStream);
  if (entry.method != methodStored && entry.method != methodDeflated) {
    raise(MSG_UnsupportedMethod, FNC_openReadStream, CLS_Zipfile, kSource, 163,
          makeArguments(untranslatedMark() + entry.path.getText(), entry.method));
  }
  std::uint32_t dataOffset = local.dataOffset;
  std::uint32_t dataSize = entry.compressedSize;
  std::unique_ptr<ZipCryptoKeys> keys;
  if (entry.isEncrypted()) {
    if (password.empty()) raise(MSG_NoPassword, FNC_openReadStream, CLS_Zipfile, kSource, 170);
    std::uint8_t header[ZipCryptoKeys::headerSize];
    if (dataSize < ZipCryptoKeys::headerSize ||
        readAt(*stream_, dataOffset, header, ZipCryptoKeys::headerSize) != ZipCryptoKeys::headerSize) {
      raise(MSG_WrongFormat, FNC_openReadStream, CLS_Zipfile, kSource, 174);
    }
    keys = std::make_unique<ZipCryptoKeys>(password);
    if (!keys->checkHeader(header, checkByteOf(entry))) {
      raise(MSG_BadPassword, FNC_openReadStream, CLS_Zipfile, kSource, 178);
    }
    dataOffset += ZipCryptoKeys::headerSize;
    dataSize -= ZipCryptoKeys::headerSize;
  }
  base::SmartPointer<base::StreamBase> data(new EntryDataStream(stream_, dataOffset, dataSize));
  if (keys != nullptr) data = base::SmartPointer<base::StreamBase>(new ZipDecryptionStream(data, std::move(keys)));
  if (entry.method == methodDeflated) {
    coder_ = base::SmartPointer<base::StreamBase>(new ZipStream(data, ZipStream::modeInflate));
  } else {
    raw_ = data;
    coder_ = data;
  }
  current_ = &entry;
  bytesRead_ = 0;
  state_ = stateOpen | stateReading;
}

std::uint32_t Zipfile::read(std::uint8_t* buffer, std::uint32_t count) {
  if (count == 0 || (state_ & stateReading) == 0 || (state_ & stateEnd) != 0) return 0;
  std::uint32_t remaining = current_->uncompressedSize - bytesRead_;
  if (remaining == 0) {
    finishReading();
    return 0;
  }
  std::uint32_t got = coder_->read(buffer, std::min(count, remaining));
  if (got == 0) finishReading();  // fewer bytes than the directory says
  crc_ = updateCrc32(crc_, buffer, got);
  bytesRead_ += got;
  if (bytesRead_ == current_->uncompressedSize) finishReading();
  return got;
}

void Zipfile::finishReading() {
  state_ |= stateEnd;
  if (bytesRead_ == current_->uncompressedSize) {
    // Nothing may follow: the data must end where the directory says (this also bounds inflate).
    std::uint8_t extra;
    if (coder_->read(&extra, 1) == 0) {
      if (crc_ == current_->crc) return;
      raise(MSG_CrcError, FNC_read, CLS_Zipfile, kSource, 219, pathArgument(current_->path));
    }
  }
  raise(MSG_SizeMismatch, FNC_read, CLS_Zipfile, kSource, 222, pathArgument(current_->path));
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
  created->flags = password.empty() ? 0 : (flagEncrypted | flagDataDescriptor);
  created->externalAttributes = properties.getAttributes();
  created->localHeaderOffset = writePosition_;
  AnsiTime modified;
  properties.getLastWriteTime(modified);
  DosDateTime dos = toDosDateTime(modified);
  created->date = dos.date;
  created->time = dos.time;
  if (created->name.size() > 0xFFFF) raise(MSG_WrongFormat, FNC_openWriteStream, CLS_Zipfile, kSource, 246);

  // The directory goes behind this entry; until it is written the previous one stays valid.
  directory_.setOffset(writePosition_);
  ZipEntry& entry = directory_.add(std::move(created));

  std::string header;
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
    keys->makeHeader(encryptionHeader, static_cast<std::uint8_t>(entry.time >> 8));
    stream_->write(encryptionHeader, ZipCryptoKeys::headerSize);
    entry.compressedSize += ZipCryptoKeys::headerSize;
    out = base::SmartPointer<base::StreamBase>(new ZipDecryptionStream(stream_, std::move(keys)));
  }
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
  if (static_cast<std::uint64_t>(current_->uncompressedSize) + count > maximumOffset) {
    raise(MSG_ArchiveTooBig, FNC_write, CLS_Zipfile, kSource, 292);
  }
  crc_ = updateCrc32(crc_, buffer, count);
  current_->uncompressedSize += count;
  coder_->write(buffer, count);
}

void Zipfile::closeStream() {
  if ((state_ & stateOpen) == 0) return;
  std::uint32_t state = state_;
  ZipEntry* entry = current_;
  ZipStream* deflater = deflater_;
  base::SmartPointer<base::StreamBase> coder = coder_;
  state_ = 0;
  current_ = nullptr;
  resetStreams();
  if ((state & stateWriting) == 0) return;

  coder->close();  // the rest of the deflate data
  entry->crc = crc_;
  std::uint64_t compressedSize = static_cast<std::uint64_t>(entry->compressedSize) + deflater->getCompressedCount();
  std::uint64_t dataEnd =
      static_cast<std::uint64_t>(entry->localHeaderOffset) + localHeaderSize + entry->name.size() + compressedSize;
  std::uint64_t end = dataEnd + (entry->hasDataDescriptor() ? dataDescriptorSize : 0);
  if (compressedSize > maximumOffset || end > maximumOffset) {
    raise(MSG_ArchiveTooBig, FNC_closeStream, CLS_Zipfile, kSource, 316);
  }
  entry->compressedSize = static_cast<std::uint32_t>(compressedSize);

  std::string values;
  RecordWriter(values).u32(entry->crc).u32(entry->compressedSize).u32(entry->uncompressedSize);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
  if (entry->hasDataDescriptor()) {
    stream_->setPosition(static_cast<std::uint32_t>(dataEnd));
    stream_->write(bytes, dataDescriptorSize);
  } else {
    stream_->setPosition(entry->localHeaderOffset + localCrcOffset);
    stream_->write(bytes, dataDescriptorSize);
  }
  writePosition_ = static_cast<std::uint32_t>(end);
  directory_.setOffset(writePosition_);
}

void Zipfile::commit() {
  closeStream();
  directory_.write();
}

bool Zipfile::checkPasswords(const ZipPassword& password, bool firstOnly) {
  closeStream();
  directory_.readAll();
  for (std::uint32_t i = 0; ZipEntry* entry = directory_.getEntry(i); ++i) {
    if (!entry->isEncrypted()) continue;
    LocalHeader local = readLocalHeader(*entry, FNC_checkPasswords);
    std::uint8_t header[ZipCryptoKeys::headerSize];
    if (readAt(*stream_, local.dataOffset, header, ZipCryptoKeys::headerSize) != ZipCryptoKeys::headerSize) {
      raise(MSG_WrongFormat, FNC_checkPasswords, CLS_Zipfile, kSource, 349);
    }
    ZipCryptoKeys keys(password);
    if (!keys.checkHeader(header, checkByteOf(*entry))) return false;
    if (firstOnly) return true;
  }
  return true;
}

bool Zipfile::test(const ZipPassword& password) {
  closeStream();
  directory_.readAll();
  std::vector<std::uint8_t> buffer(kPiece);
  for (std::uint32_t i = 0; ZipEntry* entry = directory_.getEntry(i); ++i) {
    LocalHeader local;
    try {
      local = readLocalHeader(*entry, FNC_test);
    } catch (const Exception&) {
      return false;
    }
    if (!entry->isEncrypted()) {
      // A streamed entry may leave CRC and sizes 0 in its local header (they follow the data).
      bool streamed = (local.flags & flagDataDescriptor) != 0;
      auto same = [streamed](std::uint32_t localValue, std::uint32_t centralValue) {
        return localValue == centralValue || (streamed && localValue == 0);
      };
      if (!same(local.crc, entry->crc) || !same(local.compressedSize, entry->compressedSize) ||
          !same(local.uncompressedSize, entry->uncompressedSize)) {
        return false;
      }
    }
    openReadStream(*entry, password);
    try {
      while (read(buffer.data(), kPiece) != 0) {
      }
    } catch (const Exception& exception) {
      closeStream();
      if (isMismatch(exception)) return false;
      throw;
    }
    closeStream();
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

ZipfileStream::ZipfileStream(base::SmartPointer<Zipfile> zipfile) : zipfile_(std::move(zipfile)) {}

ZipfileStream::~ZipfileStream() {
  try {
    zipfile_->closeStream();
  } catch (const Exception&) {
  }
}

std::uint32_t ZipfileStream::getSize() {
  ZipEntry* entry = zipfile_->getCurrentEntry();
  return entry != nullptr ? entry->uncompressedSize : 0;
}

}  // namespace zor::util
