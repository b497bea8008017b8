// A ZIP archive in a random-access stream: a plain archive file, a new archive, or an archive
// appended to a larger file (its offsets counted from the start of that file).
//
// One disk, 32-bit sizes and offsets, the methods stored and deflate, the traditional PKWARE
// encryption. One entry stream is open at a time.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/io/streambase.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/util/centralzipdir.h"
#include "zor/util/zipentryreader.h"

namespace zor::util {

class ZipStream;

class Zipfile : public base::SmartBodyTmpl<base::Mutex> {
 public:
  // State bits.
  static constexpr std::uint32_t stateOpen = 0x01;
  static constexpr std::uint32_t stateReading = 0x02;
  static constexpr std::uint32_t stateWriting = 0x04;
  static constexpr std::uint32_t stateEnd = 0x08;

  // Reads the archive's end record unless the stream is empty or `create` is set; in those cases
  // the archive starts empty and new entries follow whatever the stream holds.
  Zipfile(base::SmartPointer<base::StreamBase> stream, bool create);
  // Closes the open entry and writes the central directory when it changed; a zor::Exception
  // from that is swallowed. An entry open for writing while an exception unwinds is dropped.
  ~Zipfile() override;

  // Opens an entry for reading; mode 1 is the only mode.
  void open(const os::WindowsPath& path, std::int32_t mode, const ZipPassword& password);
  void openReadStream(ZipEntry& entry, const ZipPassword& password);
  // Adds a new entry and opens it for writing; encrypted when a password is given.
  void openWriteStream(const os::WindowsPath& path, const ZipPassword& password,
                       const os::WindowsFileProperties& properties);

  // Reads the open entry. Its data are checked against the directory: delivering more or fewer
  // bytes than its size, or bytes whose CRC-32 differs, raises an error instead of ending.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count);
  // Writes to the entry open for writing. A write that fails (the entry would outgrow the format,
  // or the stream refuses the bytes) drops the entry from the archive before the failure passes on.
  void write(const std::uint8_t* buffer, std::uint32_t count);
  // Closes the open entry; an entry being written is then complete. When completing it fails, the
  // entry is dropped from the archive.
  void closeStream();
  // Drops the entry open for writing from the archive, as if it had never been added: its bytes
  // stay in the stream unreferenced and what is written next goes behind them. Does nothing
  // unless an entry is open for writing.
  void discardStream();
  // Closes the open entry, then writes the central directory if entries were added or dropped.
  void commit();
  // Closes the open entry and drops the entries with this path from the directory (their data stay
  // in the stream, unreferenced); answers how many were dropped.
  std::uint32_t removeEntry(const os::WindowsPath& path);

  // Whether the password opens the encrypted entries (by their check bytes); with `firstOnly`
  // only the first encrypted entry is tried.
  bool checkPasswords(const ZipPassword& password, bool firstOnly);
  // Reads every entry and compares it with its directory record: false at the first entry that
  // does not pass (damaged, or the password does not open it), with the reason in the log. Raises
  // "No password." for an encrypted entry without one, and failures of the stream.
  bool test(const ZipPassword& password);
  std::uint32_t getCrc(const os::WindowsPath& path);
  void getFileProperties(const os::WindowsPath& path, os::WindowsFileProperties& properties);
  bool isEncrypted(const os::WindowsPath& path);
  ZipEntry* findEntry(const os::WindowsPath& path) { return directory_.find(path); }
  std::uint32_t getEntryCount() { return directory_.getEntryCount(); }
  // The path of the entry at `index` in path order.
  os::WindowsPath getEntryPath(std::uint32_t index);
  std::uint32_t indexOf(const os::WindowsPath& path) { return directory_.indexOf(path); }

  std::uint32_t getState() const { return state_; }
  ZipEntry* getCurrentEntry() const { return current_; }
  std::uint32_t getBytesRead() const { return bytesRead_; }
  std::uint32_t getWritePosition() const { return writePosition_; }
  CentralZipDir& getDirectory() { return directory_; }
  base::SmartPointer<base::StreamBase> getStream() const { return stream_; }

 private:
  ZipEntry& requireEntry(const os::WindowsPath& path, const FunctionRecord& function, std::int32_t line);
  void resetStreams();
  // Writes the entry's local header (and encryption header) and opens its output chain.
  void startEntry(ZipEntry& entry, const ZipPassword& password);
  // Writes the rest of the entry's data and its CRC and sizes.
  void finishEntry(ZipEntry& entry, base::StreamBase& coder, ZipStream& deflater);
  // Takes the entry out of the directory; new entries and the directory go behind its bytes.
  void dropEntry(ZipEntry& entry);

  base::SmartPointer<base::StreamBase> stream_;
  CentralZipDir directory_;
  std::uint32_t state_ = 0;
  std::uint32_t writePosition_ = 0;
  std::uint32_t crc_ = 0;  // of the entry being written
  ZipEntry* current_ = nullptr;
  std::uint32_t bytesRead_ = 0;
  std::unique_ptr<ZipEntryReader> reader_;      // the entry open for reading
  base::SmartPointer<base::StreamBase> coder_;  // deflating stream of the entry open for writing
  ZipStream* deflater_ = nullptr;               // the deflating stream held by coder_
  int exceptions_ = std::uncaught_exceptions();  // unwinding when made
};

// The open entry of a Zipfile as a stream.
class ZipfileStream : public base::StreamBase {
 public:
  explicit ZipfileStream(base::SmartPointer<Zipfile> zipfile);
  // Closes the entry; a zor::Exception from that is swallowed. When it goes while an exception
  // unwinds, its entry, still open for writing, was not finished: it is dropped from the archive.
  ~ZipfileStream() override;

  using StreamBase::write;

  // The open entry's uncompressed size.
  std::uint32_t getSize() override;
  void setPosition(std::uint32_t) override {}
  std::uint32_t getPosition() override { return zipfile_->getBytesRead(); }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override { return zipfile_->read(buffer, count); }
  void write(const std::uint8_t* bytes, std::uint32_t count) override { zipfile_->write(bytes, count); }
  void close() override { zipfile_->closeStream(); }
  void flush() override {}
  bool isOpen() override { return (zipfile_->getState() & Zipfile::stateOpen) != 0; }

  base::SmartPointer<Zipfile> getZipfile() const { return zipfile_; }

 private:
  base::SmartPointer<Zipfile> zipfile_;
  const ZipEntry* entry_;                        // the entry open when made
  int exceptions_ = std::uncaught_exceptions();  // unwinding when made
};

}  // namespace zor::util
