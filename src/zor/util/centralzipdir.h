// The central directory of a ZIP archive: its entries, read lazily and kept sorted by path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/io/streambase.h"
#include "zor/os/windowspath.h"
#include "zor/util/zipformat.h"

namespace zor::util {

// One entry of the archive, as its central record describes it.
struct ZipEntry {
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 10;
  std::uint16_t flags = 0;
  std::uint16_t method = 8;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
  std::uint16_t commentLength = 0;
  std::uint16_t diskNumberStart = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t localHeaderOffset = 0;
  os::WindowsPath path;
  bool isDirectory = false;
  std::string name;  // the stored name bytes


  bool isEncrypted() const { return (flags & 0x0001) != 0; }
  bool hasDataDescriptor() const { return (flags & 0x0008) != 0; }
};

class CentralZipDir {
 public:
  explicit CentralZipDir(base::SmartPointer<base::StreamBase> stream);
  ~CentralZipDir();
  CentralZipDir(const CentralZipDir&) = delete;
  CentralZipDir& operator=(const CentralZipDir&) = delete;

  // Finds the end record and takes the directory's offset and entry count from it; reads no
  // entry yet, but counts the records once (see takeEndRecord). Raises "Wrong format." when there
  // is none, "The archive is too big for the zip format." when its counts stand in a ZIP64
  // record, and a count mismatch when the directory holds more records than the end record counts,
  // also behind a break of its records.
  void init();
  // No archive yet: no entries, the directory (and the first new entry) goes at `offset`.
  void initEmpty(std::uint32_t offset);

  // Reads the next central record and inserts its entry in sorted position; false when every
  // record has been read. A record whose size or offset stands in a ZIP64 extra field raises "The
  // archive is too big for the zip format.".
  bool readNext();
  // Reads every remaining record.
  void readAll();
  // The entry at `index` of the sorted list, reading until that many are loaded; null beyond.
  ZipEntry* getEntry(std::uint32_t index);
  // The entry with this path (letter case ignored), reading only as far as needed; null when absent.
  ZipEntry* find(const os::WindowsPath& path);
  // Where the path is or would be in the sorted list of all entries.
  std::uint32_t indexOf(const os::WindowsPath& path);
  // Adds a new entry (all records are loaded first); raises "Too many entries for the zip
  // format." when the format cannot count it. The directory is then modified.
  ZipEntry& add(std::unique_ptr<ZipEntry> entry);
  // Drops every entry with this path (letter case ignored) from the directory; its data stay in the
  // stream unreferenced. Answers how many were dropped; the directory is then modified.
  std::uint32_t remove(const os::WindowsPath& path);
  // Writes the directory and the end record at the directory offset when modified, or at the end
  // of the stream when they would end before it; more than 65,535 entries raise "Too many entries
  // for the zip format.".
  void write();

  std::uint32_t getEntryCount() const { return entryCount_; }
  std::uint32_t getLoadedCount() const { return static_cast<std::uint32_t>(entries_.size()); }
  std::uint32_t getOffset() const { return offset_; }
  void setOffset(std::uint32_t offset) { offset_ = offset; }
  // Position of the end record that init found.
  std::uint32_t getEndRecordPosition() const { return endRecordPosition_; }
  bool isModified() const { return modified_; }
  const WString& getComment() const { return comment_; }
  // The comment as stored, written back unchanged.
  const std::string& getCommentBytes() const { return commentBytes_; }

 private:
  // Takes the end record at `position`: its directory, entry count and comment.
  void takeEndRecord(std::uint32_t position, const std::uint8_t (&record)[zipformat::endRecordSize]);
  // The central records that follow each other from `from`, each beginning before `end`; `walkEnd`
  // is where the last one ends.
  std::uint32_t countRecords(std::uint32_t from, std::uint32_t end, std::uint64_t& walkEnd);
  // The central records from `from` (where a walk broke) to `end` that follow each other behind a
  // central record signature, searched for anew behind each break; a digital signature record at
  // `from` is passed over. Stops after the walk that brings the count beyond `limit`.
  std::uint32_t countRecordsBehind(std::uint64_t from, std::uint64_t end, std::uint32_t limit);
  // The `count` bytes at `position`, through a read-ahead buffer; null when the stream holds fewer.
  // `held` is set to the bytes the buffer holds from `position` on (at least `count`).
  const std::uint8_t* fetch(std::uint32_t position, std::uint32_t count, std::uint32_t* held = nullptr);
  std::unique_ptr<ZipEntry> readRecord();
  void insertSorted(std::unique_ptr<ZipEntry> entry);
  // Sorts the entries from `first` on and merges them into the sorted ones in front.
  void mergeFrom(std::size_t first);
  // Merges what was read behind `first` when it goes, also when a read fails.
  struct MergeGuard {
    CentralZipDir& directory;
    std::size_t first;
    ~MergeGuard() { directory.mergeFrom(first); }
  };

  base::SmartPointer<base::StreamBase> stream_;
  std::vector<std::unique_ptr<ZipEntry>> entries_;
  std::uint32_t offset_ = 0;
  std::uint32_t readPosition_ = 0;
  std::uint32_t recordsRead_ = 0;
  std::uint32_t recordCount_ = 0;  // records in the stream's directory
  std::uint32_t entryCount_ = 0;   // those and the entries added since
  std::uint32_t endRecordPosition_ = 0;
  bool modified_ = false;
  WString comment_;            // the comment's bytes read as UTF-16 units
  std::string commentBytes_;  // the comment as stored
  std::vector<std::uint8_t> cache_;
  std::uint32_t cacheStart_ = 0;
};

}  // namespace zor::util
