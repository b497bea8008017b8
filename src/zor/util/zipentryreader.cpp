#include "zor/util/zipentryreader.h"

#include <algorithm>
#include <cstring>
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

// Room for a local extra field longer than the central one (Info-ZIP's are).
constexpr std::uint32_t kExtraSlack = 64;

// Bytes of the archive read ahead at one position, so that the reads that fall within them need no
// call of the stream: one read brings a small entry's local header, encryption header and data.
class ReadAhead {
 public:
  ReadAhead(base::StreamBase& archive, std::uint32_t start, std::uint32_t count) : start_(start), bytes_(count) {
    bytes_.resize(zipformat::readAt(archive, start, bytes_.data(), count));
  }

  // What of the bytes at `position` were read ahead, up to `count`; none when it holds none.
  std::uint32_t take(std::uint32_t position, std::uint8_t* buffer, std::uint32_t count) const {
    if (position < start_ || position - start_ >= bytes_.size()) return 0;
    std::uint32_t offset = position - start_;
    std::uint32_t n = std::min(count, static_cast<std::uint32_t>(bytes_.size()) - offset);
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
  }

  // Reads like zipformat::readAt, taking what was read ahead first.
  std::uint32_t readAt(base::StreamBase& archive, std::uint32_t position, std::uint8_t* buffer,
                       std::uint32_t count) const {
    std::uint32_t done = take(position, buffer, count);
    if (done < count) done += zipformat::readAt(archive, position + done, buffer + done, count - done);
    return done;
  }

 private:
  std::uint32_t start_;
  std::vector<std::uint8_t> bytes_;
};

// The data of one entry: a window of the archive stream at absolute positions. Every read names
// its position (zipformat::readAt), so that other reads of the archive between two of its own
// (the central directory, another header, another thread's entry) do not disturb it. A read that
// starts in the bytes read ahead returns what they hold.
class EntryDataStream : public base::StreamBase {
 public:
  EntryDataStream(base::SmartPointer<base::StreamBase> archive, std::uint32_t start, std::uint32_t length,
                  std::unique_ptr<ReadAhead> ahead)
      : archive_(std::move(archive)), start_(start), length_(length), ahead_(std::move(ahead)) {}

  using StreamBase::write;

  std::uint32_t getSize() override { return length_; }
  void setPosition(std::uint32_t position) override { position_ = position; }
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    if (position_ >= length_) return 0;
    count = std::min(count, length_ - position_);
    std::uint32_t got = ahead_ != nullptr ? ahead_->take(start_ + position_, buffer, count) : 0;
    if (got == 0) got = readAt(*archive_, start_ + position_, buffer, count);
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
  std::unique_ptr<ReadAhead> ahead_;
  std::uint32_t position_ = 0;
};

// The local header of `entry`, read through `ahead`.
ZipLocalHeader parseLocalHeader(base::StreamBase& archive, const ReadAhead& ahead, const ZipEntry& entry,
                                const FunctionRecord& function) {
  std::uint8_t header[localHeaderSize];
  if (ahead.readAt(archive, entry.localHeaderOffset, header, localHeaderSize) != localHeaderSize ||
      get32(header) != localHeaderSignature) {
    raise(MSG_WrongFormat, function, CLS_Zipfile, kZipfileSource, 139);
  }
  std::uint16_t nameLength = get16(header + 26);
  std::uint16_t extraLength = get16(header + 28);
  std::uint64_t dataOffset = static_cast<std::uint64_t>(entry.localHeaderOffset) + localHeaderSize + nameLength +
                             extraLength;
  if (dataOffset > maximumOffset) raise(MSG_WrongFormat, function, CLS_Zipfile, kZipfileSource, 144);
  ZipLocalHeader local;
  local.flags = get16(header + 6);
  local.method = get16(header + 8);
  local.crc = get32(header + 14);
  local.compressedSize = get32(header + 18);
  local.uncompressedSize = get32(header + 22);
  local.dataOffset = static_cast<std::uint32_t>(dataOffset);
  if ((local.compressedSize == zip64Value || local.uncompressedSize == zip64Value) && extraLength > 0) {
    // The sizes stand in a ZIP64 extra field: both of them, the uncompressed size first.
    std::vector<std::uint8_t> extra(extraLength);
    std::uint16_t size = 0;
    const std::uint8_t* block = nullptr;
    if (ahead.readAt(archive, entry.localHeaderOffset + localHeaderSize + nameLength, extra.data(), extraLength) ==
        extraLength) {
      block = findExtraBlock(extra.data(), extraLength, zip64ExtraId, size);
    }
    if (block != nullptr && size >= 16) {
      auto get64 = [](const std::uint8_t* p) { return get32(p) | (static_cast<std::uint64_t>(get32(p + 4)) << 32); };
      local.uncompressedSize = get64(block);
      local.compressedSize = get64(block + 8);
    }
  }
  return local;
}

}  // namespace

std::unique_ptr<LogArguments> pathArgument(const os::WindowsPath& path) {
  return makeArguments(untranslatedMark() + path.getText());
}

std::uint8_t encryptionCheckByte(const ZipEntry& entry) {
  // With a data descriptor the CRC is not known in front of the data: the time stands in for it.
  return static_cast<std::uint8_t>(entry.hasDataDescriptor() ? entry.time >> 8 : entry.crc >> 24);
}

ZipLocalHeader readLocalHeader(base::StreamBase& archive, const ZipEntry& entry, const FunctionRecord& function) {
  return parseLocalHeader(archive, ReadAhead(archive, entry.localHeaderOffset, localHeaderSize), entry, function);
}

ZipEntryReader::ZipEntryReader(base::SmartPointer<base::StreamBase> archive, const ZipEntry& entry,
                               const ZipPassword& password)
    : entry_(entry), crc_(crc32Initial) {
  // One read for the local header (its name and extra field as long as the central ones, give or
  // take), the encryption header and the data, up to a block.
  std::uint64_t record = static_cast<std::uint64_t>(localHeaderSize) + entry.nameLength + entry.extraLength +
                         kExtraSlack + entry.compressedSize;
  auto ahead = std::make_unique<ReadAhead>(*archive, entry.localHeaderOffset,
                                           static_cast<std::uint32_t>(std::min<std::uint64_t>(record, blockSize)));
  ZipLocalHeader local = parseLocalHeader(*archive, *ahead, entry, FNC_openReadStream);
  if (entry.method != methodStored && entry.method != methodDeflated) {
    raise(MSG_UnsupportedMethod, FNC_openReadStream, CLS_Zipfile, kZipfileSource, 163,
          makeArguments(untranslatedMark() + entry.path.getText(), entry.method));
  }
  std::uint32_t dataOffset = local.dataOffset;
  std::uint32_t dataSize = entry.compressedSize;
  std::unique_ptr<ZipCryptoKeys> keys;
  if (entry.isEncrypted()) {
    if (password.empty()) raise(MSG_NoPassword, FNC_openReadStream, CLS_Zipfile, kZipfileSource, 170);
    std::uint8_t header[ZipCryptoKeys::headerSize];
    if (dataSize < ZipCryptoKeys::headerSize ||
        ahead->readAt(*archive, dataOffset, header, ZipCryptoKeys::headerSize) != ZipCryptoKeys::headerSize) {
      raise(MSG_WrongFormat, FNC_openReadStream, CLS_Zipfile, kZipfileSource, 174);
    }
    keys = std::make_unique<ZipCryptoKeys>(password);
    if (!keys->checkHeader(header, encryptionCheckByte(entry))) {
      raise(MSG_BadPassword, FNC_openReadStream, CLS_Zipfile, kZipfileSource, 178);
    }
    dataOffset += ZipCryptoKeys::headerSize;
    dataSize -= ZipCryptoKeys::headerSize;
  }
  data_ = base::SmartPointer<base::StreamBase>(
      new EntryDataStream(std::move(archive), dataOffset, dataSize, std::move(ahead)));
  if (keys != nullptr) data_ = base::SmartPointer<base::StreamBase>(new ZipDecryptionStream(data_, std::move(keys)));
  if (entry.method == methodDeflated) {
    data_ = base::SmartPointer<base::StreamBase>(new ZipStream(data_, ZipStream::modeInflate));
  }
}

ZipEntryReader::~ZipEntryReader() = default;

std::uint32_t ZipEntryReader::read(std::uint8_t* buffer, std::uint32_t count) {
  if (count == 0 || ended_) return 0;
  std::uint32_t remaining = entry_.uncompressedSize - bytesRead_;
  if (remaining == 0) {
    finish();
    return 0;
  }
  std::uint32_t got = data_->read(buffer, std::min(count, remaining));
  if (got == 0) finish();  // fewer bytes than the directory says
  crc_ = updateCrc32(crc_, buffer, got);
  bytesRead_ += got;
  if (bytesRead_ == entry_.uncompressedSize) finish();
  return got;
}

void ZipEntryReader::finish() {
  ended_ = true;
  if (bytesRead_ == entry_.uncompressedSize) {
    // Nothing may follow: the data must end where the directory says (this also bounds inflate).
    std::uint8_t extra;
    if (data_->read(&extra, 1) == 0) {
      if (crc_ == entry_.crc) return;
      raise(MSG_CrcError, FNC_read, CLS_Zipfile, kZipfileSource, 219, pathArgument(entry_.path));
    }
  }
  raise(MSG_SizeMismatch, FNC_read, CLS_Zipfile, kZipfileSource, 222, pathArgument(entry_.path));
}

}  // namespace zor::util
