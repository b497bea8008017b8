/*
 * Tests ZipExtractor, which extracts a list of zip entries into streams that a Target opens, using
 * worker threads when the archive stream reads at positions and the calling thread otherwise.
 * SetUp writes a 40-entry archive for each test. open reopens it through a PositionedFileStream or
 * a memory copy, reads its whole directory and fills entries_ with its entries. RecordingTarget
 * records under a mutex which entries were opened and finished, on which threads and with which
 * failure; its hooks let a test throw, stop the run or hold a worker. Every test checks that
 * finished is called on the calling thread in index order.
 */
#include "zor/util/zipextractor.h"

#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/base/io/filestream.h"
#include "zor/util/positionedfilestream.h"
#include "zor/util/ziptest.h"

namespace zor::util {
namespace {

using base::MemoryStream;
using base::SmartPointer;
using base::StreamBase;
using os::WindowsPath;
using test::sampleData;

// SetUp encrypts each even-indexed entry with this password, so 20 of the 40 entries are
// encrypted.
const ZipPassword kPassword = test::bytesOf("0123456789abcdef0123456789ABCDEF");

// A memory stream that tells whether it was closed.
class OutputStream : public MemoryStream {
 public:
  OutputStream() : MemoryStream(65536) {}
  // close only sets the flag, so the written data stay readable through contents() after
  // extraction.
  void close() override { closed = true; }
  bool closed = false;
};

// Keeps what the extractor asks and tells, from any thread.
class RecordingTarget : public ZipExtractor::Target {
 public:
  // Runs on whichever thread extracts the entry; openHook runs before the lock, so a hook that
  // blocks or throws does not hold up the opens of other workers.
  SmartPointer<StreamBase> open(std::uint32_t index, const ZipEntry&) override {
    if (openHook) openHook(index);
    std::lock_guard<std::mutex> lock(mutex);
    SmartPointer<OutputStream> stream(new OutputStream);
    outputs[index] = stream;
    openThreads.insert(std::this_thread::get_id());
    return stream;
  }

  // Records the report and any failure reason; goOn decides whether extraction goes on, and
  // without it the answer is true.
  bool finished(std::uint32_t index, const ZipEntry&, const Exception* failure) override {
    std::lock_guard<std::mutex> lock(mutex);
    reported.push_back(index);
    finishThreads.insert(std::this_thread::get_id());
    if (failure != nullptr) failures[index] = failure->getReason();
    return goOn ? goOn(index, failure) : true;
  }

  // at() throws std::out_of_range for an entry that was never opened.
  std::string contents(std::uint32_t index) { return test::contentsOf(*outputs.at(index)); }

  std::function<void(std::uint32_t)> openHook;
  std::function<bool(std::uint32_t, const Exception*)> goOn;
  std::mutex mutex;
  std::map<std::uint32_t, SmartPointer<OutputStream>> outputs;
  std::vector<std::uint32_t> reported;
  std::map<std::uint32_t, const MessageRecord*> failures;
  std::set<std::thread::id> openThreads;
  std::set<std::thread::id> finishThreads;
};

class ZipExtractorTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    path_ = drive_.tempDir() + "/archive.zip";
    SmartPointer<base::FileStream> file(new base::FileStream);
    file->open(windowsPath(path_), 4);
    SmartPointer<Zipfile> zip(new Zipfile(file, false));
    // Sizes around the block size, an empty entry and a large one, half of them encrypted.
    for (std::uint32_t i = 0; i < 40; ++i) {
      // Entry 7 is empty and entry 20 has 700000 bytes; the others take (i * 7919) % 150000 bytes,
      // e.g. i = 1 gives 7919 and i = 19 gives 150461 % 150000 = 461.
      std::size_t size = i == 7 ? 0 : i == 20 ? 700000 : (i * 7919) % 150000;
      std::string data = sampleData(size, i % 3 != 0, i + 1);
      // Names spread over four directories, e.g. i = 5 gives dir1\file105.
      WString name = u"dir" + StringConverter::toWString(i % 4) + u"\\file" + StringConverter::toWString(100 + i);
      // Odd indices get an empty password and stay unencrypted.
      zip->openWriteStream(WindowsPath(name), i % 2 == 0 ? kPassword : ZipPassword(), os::WindowsFileProperties());
      zip->write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
      zip->closeStream();
      // Keeps the bytes written for each name, to compare with what is extracted.
      data_[test::narrow(name)] = data;
    }
  }

  // Turns the temporary host path into the Windows-style path that the framework's streams open.
  static WindowsPath windowsPath(const std::string& hostPath) {
    return WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
  }

  // The archive read at positions (workers read it side by side), or through a plain stream.
  SmartPointer<Zipfile> open(bool positioned = true) {
    SmartPointer<StreamBase> stream;
    if (positioned) {
      SmartPointer<PositionedFileStream> file(new PositionedFileStream);
      file->open(windowsPath(path_));
      stream = file;
    } else {
      SmartPointer<MemoryStream> memory(new MemoryStream(65536));
      std::string bytes = zor::test::TempDrive::readFile(path_);
      memory->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
      stream = memory;
    }
    SmartPointer<Zipfile> zip(new Zipfile(stream, false));
    zip->getDirectory().readAll();
    // entries_ is rebuilt on each open because its pointers belong to that Zipfile's directory.
    entries_.clear();
    for (std::uint32_t i = 0; i < zip->getEntryCount(); ++i) entries_.push_back(zip->getDirectory().getEntry(i));
    return zip;
  }

  // Every entry reported once, in order, on the calling thread.
  void expectReportedInOrder(const RecordingTarget& target, std::size_t count) {
    std::vector<std::uint32_t> expected(count);
    for (std::uint32_t i = 0; i < count; ++i) expected[i] = i;
    EXPECT_EQ(target.reported, expected);
    // Every finished call must come from the test thread, even when workers extract.
    EXPECT_EQ(target.finishThreads, std::set<std::thread::id>{std::this_thread::get_id()});
  }

  std::string path_;
  std::map<std::string, std::string> data_;
  std::vector<const ZipEntry*> entries_;
};

TEST_F(ZipExtractorTest, WorkersExtractEveryEntryAndTheCallerHearsInOrder) {
  SmartPointer<Zipfile> zip = open();
  ZipExtractor extractor(zip, kPassword, 4);
  // The thread count is capped by the number of entries: 4 for 40 entries, but 2 for 2.
  ASSERT_EQ(extractor.getThreadCount(40), 4u);
  EXPECT_EQ(extractor.getThreadCount(2), 2u);
  RecordingTarget target;
  EXPECT_TRUE(extractor.extract(entries_, target));
  expectReportedInOrder(target, entries_.size());
  EXPECT_TRUE(target.failures.empty());
  EXPECT_EQ(target.openThreads.count(std::this_thread::get_id()), 0u);  // the files are written by the workers
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    EXPECT_EQ(target.contents(i), data_.at(test::narrow(entries_[i]->path.getText()))) << i;
    EXPECT_TRUE(target.outputs.at(i)->closed);
  }
  // The Zipfile serves its callers as before.
  EXPECT_TRUE(zip->test(kPassword));
}

TEST_F(ZipExtractorTest, WithoutPositionedReadsTheCallingThreadExtracts) {
  SmartPointer<Zipfile> zip = open(false);
  ZipExtractor extractor(zip, kPassword);
  // An archive read from a memory stream gets one thread, so the streams are also opened on the
  // calling thread.
  EXPECT_EQ(extractor.getThreadCount(40), 1u);
  RecordingTarget target;
  EXPECT_TRUE(extractor.extract(entries_, target));
  expectReportedInOrder(target, entries_.size());
  EXPECT_EQ(target.openThreads, std::set<std::thread::id>{std::this_thread::get_id()});
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    EXPECT_EQ(target.contents(i), data_.at(test::narrow(entries_[i]->path.getText()))) << i;
  }
}

TEST_F(ZipExtractorTest, AFailureStaysWithItsEntry) {
  // The data of one entry damaged in the middle, another one's sizes wrong in the directory.
  {
    SmartPointer<Zipfile> zip = open();
    std::string bytes = zor::test::TempDrive::readFile(path_);
    const ZipEntry& damaged = *entries_[5];
    // The local header has 30 fixed bytes before the name; adding the name length and half the
    // compressed size lands inside the entry's data, where one bit is flipped.
    std::size_t at = damaged.localHeaderOffset + 30 + damaged.nameLength + damaged.compressedSize / 2;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    zor::test::TempDrive::writeFile(path_, bytes);
  }
  for (std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    SmartPointer<Zipfile> zip = open();
    // Changes only the entry held in memory, so entry 12's data no longer match its expected size.
    const_cast<ZipEntry*>(entries_[12])->uncompressedSize += 1;
    ZipExtractor extractor(zip, kPassword, threads);
    RecordingTarget target;
    EXPECT_TRUE(extractor.extract(entries_, target));
    expectReportedInOrder(target, entries_.size());
    ASSERT_EQ(target.failures.size(), 2u);
    // Any of three reasons is accepted for the damaged entry.
    EXPECT_TRUE(target.failures[5] == &MSG_CorruptZipFile || target.failures[5] == &MSG_CrcError ||
                target.failures[5] == &MSG_SizeMismatch);
    EXPECT_EQ(target.failures[12], &MSG_SizeMismatch);
    EXPECT_TRUE(target.outputs.at(5)->closed);  // also after the failure
    // The entry after a failed one is still extracted intact.
    EXPECT_EQ(target.contents(13), data_.at(test::narrow(entries_[13]->path.getText())));
  }
}

TEST_F(ZipExtractorTest, AWrongPasswordFailsBeforeAnyStreamIsOpened) {
  SmartPointer<Zipfile> zip = open();
  ZipExtractor extractor(zip, test::bytesOf("wrong"), 4);
  RecordingTarget target;
  EXPECT_TRUE(extractor.extract(entries_, target));
  expectReportedInOrder(target, entries_.size());
  std::uint32_t badPassword = 0;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    // Unencrypted entries extract whatever the password.
    if (!entries_[i]->isEncrypted()) {
      EXPECT_EQ(target.failures.count(i), 0u);
    } else if (target.failures[i] == &MSG_BadPassword) {
      // A failed header check comes before open, so no stream exists for that entry.
      EXPECT_EQ(target.outputs.count(i), 0u);
      ++badPassword;
    }
  }
  EXPECT_GE(badPassword, 15u);  // of 20; the check byte lets 1 in 256 through to fail later
}

TEST_F(ZipExtractorTest, TheTargetStopsTheExtraction) {
  for (std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    SmartPointer<Zipfile> zip = open();
    ZipExtractor extractor(zip, kPassword, threads);
    RecordingTarget target;
    // Returning false at index 9 stops the run, and extract then returns false.
    target.goOn = [](std::uint32_t index, const Exception*) { return index != 9; };
    EXPECT_FALSE(extractor.extract(entries_, target));
    // Reported: a run from the first entry through the stop and the entries begun by then.
    ASSERT_GE(target.reported.size(), 10u);
    expectReportedInOrder(target, target.reported.size());
    if (threads == 1) {
      // With one thread no entry after 9 has been begun, so exactly entries 0 to 9 are reported.
      EXPECT_EQ(target.reported.size(), 10u);
    }
    for (const auto& [index, output] : target.outputs) {
      // Each opened stream belongs to a reported entry and was closed, so nothing that was begun
      // is left open.
      EXPECT_LT(index, target.reported.size());
      EXPECT_TRUE(output->closed);
    }
  }
}

TEST_F(ZipExtractorTest, ForeignFailuresReachTheCallerAfterTheWorkersEnded) {
  SmartPointer<Zipfile> zip = open();
  ZipExtractor extractor(zip, kPassword, 4);

  RecordingTarget throwing;
  throwing.openHook = [](std::uint32_t index) {
    if (index == 3) throw std::logic_error("not a framework failure");
  };
  // An exception not of the framework's type comes out of extract unchanged.
  EXPECT_THROW(extractor.extract(entries_, throwing), std::logic_error);

  RecordingTarget refusing;
  refusing.goOn = [](std::uint32_t index, const Exception*) -> bool {
    // A framework exception raised from finished on the calling thread also reaches the caller,
    // instead of being recorded as the entry's failure.
    if (index == 2) raise(MSG_ZipStreamError, FNC_read, CLS_Zipfile, "test", 1);
    return true;
  };
  auto failure = test::raised([&] { extractor.extract(entries_, refusing); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ZipStreamError);

  // Nothing of the runs stays behind: the next one extracts everything.
  RecordingTarget target;
  EXPECT_TRUE(extractor.extract(entries_, target));
  expectReportedInOrder(target, entries_.size());
}

TEST_F(ZipExtractorTest, EachEntryTakesThePasswordGivenForIt) {
  // An archive whose encrypted entries each have a password of their own, made from the CRC.
  auto passwordOf = [](const ZipEntry& entry) { return test::bytesOf("key-" + test::narrow(StringConverter::toWString(entry.crc))); };
  {
    // plain is opened only to fill entries_; the new archive repeats every entry in the same order
    // and with the same encryption.
    SmartPointer<Zipfile> plain = open();
    SmartPointer<base::FileStream> file(new base::FileStream);
    // path_ now names the new archive, so the open calls below read it.
    path_ = drive_.tempDir() + "/own-passwords.zip";
    file->open(windowsPath(path_), 4);
    SmartPointer<Zipfile> zip(new Zipfile(file, false));
    for (const ZipEntry* entry : entries_) {
      const std::string& data = data_.at(test::narrow(entry->path.getText()));
      zip->openWriteStream(entry->path, entry->isEncrypted() ? passwordOf(*entry) : ZipPassword(),
                           os::WindowsFileProperties());
      zip->write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
      zip->closeStream();
    }
  }
  for (std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    SmartPointer<Zipfile> zip = open();
    std::uint32_t wrong = 10;
    while (!entries_.at(wrong)->isEncrypted()) ++wrong;
    std::mutex mutex;
    std::set<std::uint32_t> asked;
    // The index and entry agree, every entry is asked for; one entry gets a wrong password.
    ZipExtractor extractor(
        zip,
        [&](std::uint32_t index, const ZipEntry& entry) {
          std::lock_guard<std::mutex> lock(mutex);
          EXPECT_EQ(&entry, entries_.at(index));
          asked.insert(index);
          return index == wrong ? test::bytesOf("not the one") : passwordOf(entry);
        },
        threads);
    RecordingTarget target;
    EXPECT_TRUE(extractor.extract(entries_, target));
    expectReportedInOrder(target, entries_.size());
    EXPECT_EQ(asked.size(), entries_.size());
    ASSERT_EQ(target.failures.size(), 1u);
    // A wrong password may pass the check byte and then fail on the CRC or the data.
    EXPECT_TRUE(target.failures[wrong] == &MSG_BadPassword || target.failures[wrong] == &MSG_CrcError ||
                target.failures[wrong] == &MSG_CorruptZipFile);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
      if (i == wrong) continue;
      EXPECT_EQ(target.contents(i), data_.at(test::narrow(entries_[i]->path.getText()))) << i;
    }
    // One password for all fails every encrypted entry.
    RecordingTarget shared;
    // kPassword matches no per-entry password, so all 20 encrypted entries fail.
    EXPECT_TRUE(ZipExtractor(zip, kPassword, threads).extract(entries_, shared));
    EXPECT_EQ(shared.failures.size(), 20u);
  }
}

TEST_F(ZipExtractorTest, TheCallerIsCalledWhileItWaits) {
  // The first entry is held by its worker until the calling thread said it waits.
  SmartPointer<Zipfile> zip = open();
  ZipExtractor extractor(zip, kPassword, 4);
  std::mutex mutex;
  std::condition_variable changed;
  bool waited = false;

  // waiting is called on the calling thread while it waits for workers; here it records that
  // thread and wakes the held worker.
  class WaitingTarget : public RecordingTarget {
   public:
    std::function<void()> onWaiting;
    void waiting() override { onWaiting(); }
  } target;
  std::thread::id waitingThread;
  target.onWaiting = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    waited = true;
    waitingThread = std::this_thread::get_id();
    changed.notify_all();
  };
  target.openHook = [&](std::uint32_t index) {
    if (index != 0) return;
    // Bounded, so that an extractor that never calls waiting fails instead of hanging.
    std::unique_lock<std::mutex> lock(mutex);
    // Entry 0 is held until waiting has been called; since it must be reported first, the caller
    // has to wait, and so call waiting.
    changed.wait_for(lock, std::chrono::seconds(60), [&] { return waited; });
  };
  EXPECT_TRUE(extractor.extract(entries_, target));
  expectReportedInOrder(target, entries_.size());
  EXPECT_TRUE(waited);
  EXPECT_EQ(waitingThread, std::this_thread::get_id());
  EXPECT_EQ(target.contents(0), data_.at(test::narrow(entries_[0]->path.getText())));
}

}  // namespace
}  // namespace zor::util
