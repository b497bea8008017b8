#include "zor/util/centralzipdir.h"

#include <algorithm>
#include <utility>

#include "zor/exception.h"
#include "zor/util/records.h"
#include "zor/util/zipformat.h"

namespace zor::util {

using namespace zipformat;

namespace {

const char* const kSource = "util/centralzipdir";
constexpr std::uint32_t kWindow = 4096;
constexpr std::uint32_t kCacheSize = 4096;

bool pathLess(const std::unique_ptr<ZipEntry>& a, const std::unique_ptr<ZipEntry>& b) {
  return a->path.compareText(b->path.getText()) < 0;
}

// The search for the end record from the end of the stream backwards, in windows of 4096 bytes.
// Every position is tried once, the highest first, so the last valid end record wins over an
// earlier one (of an embedded or a superseded archive). A candidate is judged from the bytes read:
// each window keeps the first bytes of the one above it, so that a record across the border and the
// ZIP64 locator in front of a record are at hand. Only a directory in front of the window costs a
// read, and the last one probed is remembered: a stream packed with candidates costs about one
// reading of it. Candidates whose directories all differ would still cost a read each: the search
// gives up after a number of such reads far above what any archive meets in its comment or in
// bytes appended behind it.
class EndRecordSearch {
 public:
  EndRecordSearch(base::StreamBase& stream, std::uint32_t size) : stream_(stream), size_(size), end_(size) {
    start_ = size > kWindow ? size - kWindow : 0;
    bytes_.assign(size - start_, 0);
    const std::uint32_t got = readAt(stream_, start_, bytes_.data(), size - start_);
    // A stream that ends sooner than its size said: nothing behind the read is there.
    end_ = start_ + got;
  }

  // The position of the archive's end record and its bytes; false when there is none. Raises "The
  // archive is too big for the zip format." for a record whose counts stand in a ZIP64 record.
  bool find(std::uint8_t (&record)[endRecordSize], std::uint32_t& position) {
    // An archive without a comment ends with its end record.
    std::uint32_t untried = size_ - endRecordSize;  // positions from here on were tried
    if (isEndRecord(untried, true)) return take(untried, record, position);
    for (;;) {
      // The positions whose record and the locator in front of it are held.
      const std::uint32_t lowest = start_ == 0 ? 0 : start_ + zip64LocatorSize;
      for (std::uint32_t i = untried; i-- > lowest;) {
        const std::uint8_t* p = at(i);
        if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6) {
          if (isEndRecord(i, false)) return take(i, record, position);
          if (probes_ > kMaximumProbes) return false;
        }
      }
      untried = std::min(untried, lowest);
      if (start_ == 0) return false;
      readBelow();
    }
  }

 private:
  // The bytes of the record and the locator in front of it: 20 + 22 - 1 bytes.
  static constexpr std::uint32_t kKept = zip64LocatorSize + endRecordSize - 1;
  // Directories in front of the window probed at most before the search gives up.
  static constexpr std::uint32_t kMaximumProbes = 16384;

  const std::uint8_t* at(std::uint32_t position) const { return bytes_.data() + (position - start_); }

  bool take(std::uint32_t found, std::uint8_t (&record)[endRecordSize], std::uint32_t& position) const {
    std::copy_n(at(found), endRecordSize, record);
    position = found;
    return true;
  }

  // Reads the window in front of the bytes held and keeps the first of those behind it.
  void readBelow() {
    const std::uint32_t below = start_ > kWindow ? start_ - kWindow : 0;
    const std::uint32_t count = start_ - below;
    std::uint8_t kept[kKept];
    const auto keep = static_cast<std::uint32_t>(std::min<std::size_t>(kKept, bytes_.size()));
    std::copy_n(bytes_.begin(), keep, kept);
    bytes_.assign(count + keep, 0);
    const std::uint32_t got = readAt(stream_, below, bytes_.data(), count);
    if (got < count) end_ = std::min(end_, below + got);
    std::copy_n(kept, keep, bytes_.begin() + count);
    start_ = below;
  }

  // Whether an end record at `position` may be the archive's: `atEnd` for the last 22 bytes of the
  // stream.
  bool isEndRecord(std::uint32_t position, bool atEnd) {
    if (static_cast<std::uint64_t>(position) + endRecordSize > end_) return false;
    const std::uint8_t* record = at(position);
    if (get32(record) != endRecordSignature) return false;
    const std::uint16_t total = get16(record + 10);
    const std::uint32_t directoryOffset = get32(record + 16);
    const std::uint16_t commentLength = get16(record + 20);
    if (get16(record + 8) == zip64Count || total == zip64Count || get32(record + 12) == zip64Value ||
        directoryOffset == zip64Value) {
      // Counted in a ZIP64 record when its locator stands in front: more than the format here holds.
      if (position >= zip64LocatorSize && get32(at(position - zip64LocatorSize)) == zip64LocatorSignature) {
        raise(MSG_ArchiveTooBig, FNC_init, CLS_CentralZipDir, kSource, 124);
      }
    }
    auto directoryThere = [&] {
      return static_cast<std::uint64_t>(directoryOffset) + 4 <= position && isDirectoryAt(directoryOffset);
    };
    if (atEnd) {
      // The record of an archive without a comment: one that claims a comment, or whose directory
      // is not there (an empty one lies in front of the record), is a copy inside another record's
      // comment.
      return commentLength == 0 && (total == 0 ? directoryOffset <= position : directoryThere());
    }
    // An empty directory has no record to be found at its offset: the record of an empty archive
    // with a comment (also one whose last entry was removed) is taken when its comment ends the
    // stream.
    if (total == 0 && get32(record + 12) == 0 && directoryOffset <= position &&
        std::uint64_t{position} + endRecordSize + commentLength == size_) {
      return true;
    }
    return directoryThere();
  }

  // Whether a central record begins at `offset`, which lies in front of the record judged.
  bool isDirectoryAt(std::uint32_t offset) {
    if (offset >= start_) return get32(at(offset)) == centralHeaderSignature;
    if (!probed_ || probedOffset_ != offset) {
      if (++probes_ > kMaximumProbes) return false;
      std::uint8_t signature[4];
      probedAnswer_ = readAt(stream_, offset, signature, 4) == 4 && get32(signature) == centralHeaderSignature;
      probedOffset_ = offset;
      probed_ = true;
    }
    return probedAnswer_;
  }

  base::StreamBase& stream_;
  std::uint32_t size_;
  std::uint32_t end_;                // the stream's bytes end here: its size, or where a read came short
  std::uint32_t start_ = 0;          // the stream position of bytes_[0]
  std::vector<std::uint8_t> bytes_;  // the window, and the first bytes of the one above it
  std::uint32_t probes_ = 0;
  bool probed_ = false;
  std::uint32_t probedOffset_ = 0;
  bool probedAnswer_ = false;
};

}  // namespace

CentralZipDir::CentralZipDir(base::SmartPointer<base::StreamBase> stream) : stream_(std::move(stream)) {}

CentralZipDir::~CentralZipDir() = default;

void CentralZipDir::initEmpty(std::uint32_t offset) {
  entries_.clear();
  offset_ = offset;
  readPosition_ = 0;
  recordsRead_ = 0;
  recordCount_ = 0;
  entryCount_ = 0;
  endRecordPosition_ = offset;
  comment_.clear();
  commentBytes_.clear();
}

void CentralZipDir::init() {
  const std::uint32_t size = stream_->getSize();
  if (size >= endRecordSize) {
    EndRecordSearch search(*stream_, size);
    std::uint8_t record[endRecordSize];
    std::uint32_t position = 0;
    if (search.find(record, position)) return takeEndRecord(position, record);
  }
  raise(MSG_WrongFormat, FNC_init, CLS_CentralZipDir, kSource, 112);
}

void CentralZipDir::takeEndRecord(std::uint32_t position, const std::uint8_t (&record)[endRecordSize]) {
  const std::uint16_t total = get16(record + 10);
  const std::uint32_t directorySize = get32(record + 12);
  const std::uint32_t directoryOffset = get32(record + 16);
  const std::uint16_t commentLength = get16(record + 20);

  // The records are counted once, in front of the end record. The count has 16 bits: a producer
  // that writes more entries without ZIP64 records keeps only their low bits (65,540 entries count
  // 4), another one the largest count (65,535). More records than counted are all taken when the
  // count wrapped or the directory size ends exactly behind them; else the end record does not
  // describe the directory, and listing only the counted ones would hide the others. So would a
  // walk that breaks inside the directory (at a gap or a damaged record) with records behind the
  // break beyond the count: the directory ends at its size, or at the end record where the size
  // runs beyond it. Fewer records than counted fail when the missing ones are read.
  std::uint64_t walkEnd = directoryOffset;
  const std::uint32_t walked = countRecords(directoryOffset, position, walkEnd);
  const std::uint64_t directoryEnd = std::min<std::uint64_t>(std::uint64_t{directoryOffset} + directorySize, position);
  // Once the records behind the break are more than the count leaves, the archive is refused: the
  // count stops there.
  const std::uint32_t room = walked < total ? total - walked : 0;
  const std::uint32_t behind = walkEnd < directoryEnd ? countRecordsBehind(walkEnd, directoryEnd, room) : 0;
  const bool wrapped = walked > total && (walked - total) % 0x10000u == 0;
  const bool sized = std::uint64_t{directoryOffset} + directorySize == walkEnd;
  if ((walked > total && !wrapped && !sized) || (behind != 0 && walked + behind > total)) {
    raise(MSG_EntryCountMismatch, FNC_init, CLS_CentralZipDir, kSource, 150, makeArguments(total, walked + behind));
  }
  const std::uint32_t records = std::max<std::uint32_t>(walked, total);

  commentBytes_.assign(commentLength, '\0');
  std::uint32_t got = readAt(*stream_, position + endRecordSize,
                             reinterpret_cast<std::uint8_t*>(commentBytes_.data()), commentLength);
  commentBytes_.resize(got);
  comment_.clear();
  for (std::uint32_t i = 0; i + 1 < got; i += 2) {
    comment_.push_back(static_cast<char16_t>(get16(reinterpret_cast<const std::uint8_t*>(&commentBytes_[i]))));
  }

  entries_.clear();
  offset_ = directoryOffset;
  readPosition_ = directoryOffset;
  recordsRead_ = 0;
  recordCount_ = records;
  entryCount_ = records;
  endRecordPosition_ = position;
}

std::uint32_t CentralZipDir::countRecords(std::uint32_t from, std::uint32_t end, std::uint64_t& walkEnd) {
  std::uint32_t count = 0;
  std::uint64_t at = from;
  while (at + centralHeaderSize <= end) {
    const std::uint8_t* p = fetch(static_cast<std::uint32_t>(at), centralHeaderSize);
    if (p == nullptr || get32(p) != centralHeaderSignature) break;
    at += centralHeaderSize + get16(p + 28) + get16(p + 30) + get16(p + 32);
    ++count;
  }
  walkEnd = at;
  return count;
}

std::uint32_t CentralZipDir::countRecordsBehind(std::uint64_t from, std::uint64_t end, std::uint32_t limit) {
  // The digital signature record that may close the directory holds none.
  if (from + digitalSignatureSize <= end) {
    const std::uint8_t* p = fetch(static_cast<std::uint32_t>(from), digitalSignatureSize);
    if (p != nullptr && get32(p) == digitalSignatureSignature) from += digitalSignatureSize + get16(p + 4);
  }
  // The bytes come in windows of the read-ahead buffer: the search and the walks go on in the one
  // held until it no longer holds a whole record header, and the next one starts there.
  std::uint32_t count = 0;
  while (from + centralHeaderSize <= end && count <= limit) {
    std::uint32_t held = 0;
    const std::uint8_t* p = fetch(static_cast<std::uint32_t>(from), centralHeaderSize, &held);
    if (p == nullptr) break;
    // The next central record signature whose header is held and begins in front of the end.
    const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(held, end - from) - centralHeaderSize);
    std::uint32_t i = 0;
    while (i <= last && get32(p + i) != centralHeaderSignature) ++i;
    if (i > last) {
      from += last + 1;
      continue;
    }
    std::uint64_t walkEnd = 0;
    count += countRecords(static_cast<std::uint32_t>(from + i), static_cast<std::uint32_t>(end), walkEnd);
    from = walkEnd;
  }
  return count;
}

const std::uint8_t* CentralZipDir::fetch(std::uint32_t position, std::uint32_t count, std::uint32_t* held) {
  std::uint64_t end = static_cast<std::uint64_t>(position) + count;
  if (position < cacheStart_ || end > static_cast<std::uint64_t>(cacheStart_) + cache_.size()) {
    if (end > maximumOffset + 1) return nullptr;
    cache_.resize(std::max(count, kCacheSize));
    cacheStart_ = position;
    std::uint32_t got = readAt(*stream_, position, cache_.data(), static_cast<std::uint32_t>(cache_.size()));
    cache_.resize(got);
    if (got < count) return nullptr;
  }
  if (held != nullptr) *held = static_cast<std::uint32_t>(cacheStart_ + cache_.size() - position);
  return cache_.data() + (position - cacheStart_);
}

std::unique_ptr<ZipEntry> CentralZipDir::readRecord() {
  const std::uint8_t* p = fetch(readPosition_, centralHeaderSize);
  if (p == nullptr || get32(p) != centralHeaderSignature) {
    raise(MSG_WrongFormat, FNC_readNext, CLS_CentralZipDir, kSource, 166);
  }
  auto entry = std::make_unique<ZipEntry>();
  entry->versionMadeBy = get16(p + 4);
  entry->versionNeeded = get16(p + 6);
  entry->flags = get16(p + 8);
  entry->method = get16(p + 10);
  entry->time = get16(p + 12);
  entry->date = get16(p + 14);
  entry->crc = get32(p + 16);
  entry->compressedSize = get32(p + 20);
  entry->uncompressedSize = get32(p + 24);
  entry->nameLength = get16(p + 28);
  entry->extraLength = get16(p + 30);
  entry->commentLength = get16(p + 32);
  entry->diskNumberStart = get16(p + 34);
  entry->internalAttributes = get16(p + 36);
  entry->externalAttributes = get32(p + 38);
  entry->localHeaderOffset = get32(p + 42);
  const std::uint8_t* name = fetch(readPosition_ + centralHeaderSize, entry->nameLength);
  if (name == nullptr) raise(MSG_WrongFormat, FNC_readNext, CLS_CentralZipDir, kSource, 186);
  entry->name.assign(reinterpret_cast<const char*>(name), entry->nameLength);
  entry->path = fromEntryName(entry->name, entry->isDirectory);
  if (entry->compressedSize == zip64Value || entry->uncompressedSize == zip64Value ||
      entry->localHeaderOffset == zip64Value || entry->diskNumberStart == zip64Count) {
    // The true value is in a ZIP64 extra field when there is one.
    const std::uint8_t* extra = fetch(readPosition_ + centralHeaderSize + entry->nameLength, entry->extraLength);
    std::uint16_t size = 0;
    if (extra != nullptr && findExtraBlock(extra, entry->extraLength, zip64ExtraId, size) != nullptr) {
      raise(MSG_ArchiveTooBig, FNC_readNext, CLS_CentralZipDir, kSource, 199);
    }
  }

  std::uint64_t next = static_cast<std::uint64_t>(readPosition_) + centralHeaderSize + entry->nameLength +
                       entry->extraLength + entry->commentLength;
  if (next > maximumOffset) raise(MSG_WrongFormat, FNC_readNext, CLS_CentralZipDir, kSource, 193);
  readPosition_ = static_cast<std::uint32_t>(next);
  ++recordsRead_;
  return entry;
}

void CentralZipDir::insertSorted(std::unique_ptr<ZipEntry> entry) {
  auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, pathLess);
  entries_.insert(at, std::move(entry));
}

bool CentralZipDir::readNext() {
  if (recordsRead_ >= recordCount_) return false;
  insertSorted(readRecord());
  return true;
}

void CentralZipDir::readAll() {
  if (recordsRead_ >= recordCount_) return;
  std::size_t first = entries_.size();
  entries_.reserve(first + (recordCount_ - recordsRead_));
  MergeGuard merge{*this, first};
  while (recordsRead_ < recordCount_) entries_.push_back(readRecord());
  cache_.clear();
  cache_.shrink_to_fit();
}

void CentralZipDir::mergeFrom(std::size_t first) {
  if (first >= entries_.size()) return;
  auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(first);
  std::stable_sort(middle, entries_.end(), pathLess);
  std::inplace_merge(entries_.begin(), middle, entries_.end(), pathLess);
}

ZipEntry* CentralZipDir::getEntry(std::uint32_t index) {
  if (entries_.size() <= index) {
    MergeGuard merge{*this, entries_.size()};
    while (entries_.size() <= index && recordsRead_ < recordCount_) entries_.push_back(readRecord());
  }
  return index < entries_.size() ? entries_[index].get() : nullptr;
}

ZipEntry* CentralZipDir::find(const os::WindowsPath& path) {
  auto lower = std::lower_bound(entries_.begin(), entries_.end(), path,
                                [](const std::unique_ptr<ZipEntry>& e, const os::WindowsPath& p) {
                                  return e->path.compareText(p.getText()) < 0;
                                });
  if (lower != entries_.end() && (*lower)->path.compareText(path.getText()) == 0) return lower->get();
  // Reads on until the entry comes; the records read are then merged into the sorted list at once.
  ZipEntry* found = nullptr;
  {
    MergeGuard merge{*this, entries_.size()};
    while (found == nullptr && recordsRead_ < recordCount_) {
      entries_.push_back(readRecord());
      if (entries_.back()->path.compareText(path.getText()) == 0) found = entries_.back().get();
    }
  }
  return found;
}

std::uint32_t CentralZipDir::indexOf(const os::WindowsPath& path) {
  readAll();
  auto lower = std::lower_bound(entries_.begin(), entries_.end(), path,
                                [](const std::unique_ptr<ZipEntry>& e, const os::WindowsPath& p) {
                                  return e->path.compareText(p.getText()) < 0;
                                });
  return static_cast<std::uint32_t>(lower - entries_.begin());
}

ZipEntry& CentralZipDir::add(std::unique_ptr<ZipEntry> entry) {
  readAll();
  if (entryCount_ >= maximumEntries) raise(MSG_TooManyEntries, FNC_add, CLS_CentralZipDir, kSource, 251);
  ZipEntry& added = *entry;
  insertSorted(std::move(entry));
  ++entryCount_;
  modified_ = true;
  return added;
}

std::uint32_t CentralZipDir::remove(const os::WindowsPath& path) {
  readAll();
  auto first = std::remove_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<ZipEntry>& e) {
    return e->path.compareText(path.getText()) == 0;
  });
  auto dropped = static_cast<std::uint32_t>(entries_.end() - first);
  entries_.erase(first, entries_.end());
  entryCount_ -= dropped;
  if (dropped != 0) modified_ = true;
  return dropped;
}

void CentralZipDir::write() {
  if (!modified_) return;
  readAll();
  // The end record counts in 16 bits: more entries are refused, never written as their low bits.
  if (entries_.size() > maximumEntries) raise(MSG_TooManyEntries, FNC_write, CLS_CentralZipDir, kSource, 277);
  std::string out;
  RecordWriter record(out);
  for (const std::unique_ptr<ZipEntry>& e : entries_) {
    // Extra fields and comments of other producers are not kept: their lengths are written as 0.
    record.u32(centralHeaderSignature)
        .u16(e->versionMadeBy)
        .u16(e->versionNeeded)
        .u16(e->flags)
        .u16(e->method)
        .u16(e->time)
        .u16(e->date)
        .u32(e->crc)
        .u32(e->compressedSize)
        .u32(e->uncompressedSize)
        .u16(static_cast<std::uint16_t>(e->name.size()))
        .u16(0)
        .u16(0)
        .u16(e->diskNumberStart)
        .u16(e->internalAttributes)
        .u32(e->externalAttributes)
        .u32(e->localHeaderOffset)
        .bytes(e->name);
  }
  std::uint64_t directorySize = out.size();
  // Nothing may follow the end record: a directory that would end sooner than the stream (one that
  // lost entries since it was last written there) goes behind everything, so that no older end
  // record is left behind it to be read as the archive's.
  const std::uint32_t streamSize = stream_->getSize();
  if (offset_ + directorySize + endRecordSize + commentBytes_.size() < streamSize) offset_ = streamSize;
  auto count = static_cast<std::uint16_t>(entries_.size());
  // The comment goes back byte for byte, also one of an odd length. An empty directory is recorded
  // at offset 0, where other readers look for the directory of an empty archive: behind other bytes
  // they do not find it at its own place.
  record.u32(endRecordSignature)
      .u16(0)
      .u16(0)
      .u16(count)
      .u16(count)
      .u32(static_cast<std::uint32_t>(directorySize))
      .u32(count == 0 ? 0 : offset_)
      .u16(static_cast<std::uint16_t>(commentBytes_.size()))
      .bytes(commentBytes_);
  if (offset_ + static_cast<std::uint64_t>(out.size()) > maximumOffset) {
    raise(MSG_ArchiveTooBig, FNC_write, CLS_CentralZipDir, kSource, 298);
  }
  cache_.clear();
  stream_->setPosition(offset_);
  stream_->write(reinterpret_cast<const std::uint8_t*>(out.data()), static_cast<std::uint32_t>(out.size()));
  stream_->flush();
  endRecordPosition_ = offset_ + static_cast<std::uint32_t>(directorySize);
  modified_ = false;
}

}  // namespace zor::util
