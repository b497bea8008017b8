// Archives that cannot be completed: a write that the file system refuses in the middle of a
// commit (a file-size limit stands in for a full disk), and a process that dies while it rebuilds
// an archive. The archive on disk is the old one or the complete new one, never a mix.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "zor/base/io/memorystream.h"
#include "zor/util/archivetest.h"
#include "zor/util/zipfilehandler.h"

namespace zor::util {
namespace {

using base::SmartPointer;
using os::WindowsPath;
using test::listed;
using test::readEntry;
using test::windowsPath;
using test::writeEntry;
using zor::test::raised;
using zor::test::TempDrive;

constexpr rlim_t kLimit = 64 * 1024;

// Limits the size of the files the process writes for its lifetime; SIGXFSZ is ignored, so that a
// write beyond the limit fails like a write to a full disk.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = kLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

class ArchiveFaultTest : public test::ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::create, false));
    archive->createManifest();
    writeEntry(*archive, u"old.txt", "old");
    archive->close();
    original_ = TempDrive::readFile(host("a.zip"));
  }

  // The archive file is the old one, whole, and nothing was left beside it.
  void expectOldArchive() {
    EXPECT_EQ(TempDrive::readFile(host("a.zip")), original_);
    SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::readOnly, false));
    EXPECT_EQ(readEntry(*archive, u"old.txt"), "old");
  }

  std::string original_;
};

TEST_F(ArchiveFaultTest, AShadowCommitThatCannotWriteKeepsTheOldArchive) {
  const std::vector<std::string> before = tempEntries();
  {
    SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::shadowCopy, false));
    archive->createManifest();
    writeEntry(*archive, u"big.bin", test::sampleData(3 * kLimit, false));
    {
      FileSizeLimit limit;
      EXPECT_TRUE(raised([&] { archive->commit(); }));
    }
    expectOldArchive();
    EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"a.zip"});
    // The working copy is still there; a second try succeeds.
    archive->commit();
    archive->close();
  }
  SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::readOnly, false));
  EXPECT_EQ(readEntry(*archive, u"big.bin").size(), 3 * kLimit);
  EXPECT_EQ(tempEntries(), before);
}

TEST_F(ArchiveFaultTest, ADirectArchiveThatCannotWriteLeavesTheOldArchive) {
  FileSizeLimit limit;
  // The entry fails as it is written, or the directory when the archive closes.
  EXPECT_TRUE(raised([&] {
    SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::create, false));
    archive->createManifest();
    writeEntry(*archive, u"big.bin", test::sampleData(3 * kLimit, false));
    archive->close();
  }));
  expectOldArchive();
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"a.zip"});
}

TEST_F(ArchiveFaultTest, ADirectArchiveWhoseCloseFailsLeavesTheOldArchive) {
  SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), 0, false));
  archive->createManifest();
  writeEntry(*archive, u"middle.bin", test::sampleData(kLimit - 4096, false));
  {
    // The manifest and the directory no longer fit.
    FileSizeLimit limit;
    EXPECT_TRUE(raised([&] { archive->close(); }));
  }
  EXPECT_FALSE(archive->isOpen());
  expectOldArchive();
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"a.zip"});
}

// A source that fails after its first `good` bytes, as a file that becomes unreadable.
class FailingSource : public base::MemoryStream {
 public:
  FailingSource(const std::string& data, std::uint32_t good) : MemoryStream(4096), good_(good) {
    MemoryStream::write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
    setPosition(0);
  }
  using MemoryStream::write;
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    if (getPosition() >= good_) raise(MSG_CorruptZipFile, FNC_read, CLS_ZipArchive, "test", 1);
    return MemoryStream::read(buffer, std::min(count, good_ - getPosition()));
  }

 private:
  std::uint32_t good_;
};

// A file is written into an archive and fails on the way; the caller goes on and closes the archive.
// The failed entry is not in it, cut short or otherwise: the archive holds what it held and what
// was added after, and tests clean, also for unzip and Python.
TEST_F(ArchiveFaultTest, AnEntryThatFailsIsLeftOutAndTheRestIsKept) {
  const std::string noise = test::sampleData(3 * kLimit, false);
  const struct {
    const char* name;
    std::function<void(Archive&)> fail;
  } cases[] = {
      {"a file of 4 GiB and more (sparse)",
       [&](Archive& archive) {
         const std::string sparse = host("sparse.bin");
         { std::ofstream(sparse, std::ios::binary); }
         std::filesystem::resize_file(sparse, 4600ull << 20);
         std::ofstream(sparse, std::ios::binary | std::ios::app) << "tail";
         EXPECT_TRUE(raised([&] { archive.checkHandler().addFile(windowsPath(sparse), WindowsPath(u"big.bin"), 0); }));
         std::filesystem::remove(sparse);
       }},
      {"an entry that outgrows the format",
       [&](Archive& archive) {
         base::StreamPointer entry = archive.openStream(WindowsPath(u"big.bin"), 4);
         entry->write(reinterpret_cast<const std::uint8_t*>(noise.data()), 8192);
         // As after almost 4 GiB: the writes that go on reach the format's limit.
         dynamic_cast<ZipfileStream&>(*entry).getZipfile()->getCurrentEntry()->uncompressedSize = 0xFFFF0000u;
         EXPECT_TRUE(raised([&] {
           for (std::uint32_t i = 0; i < 16; ++i) entry->write(reinterpret_cast<const std::uint8_t*>(noise.data()), 8192);
         }));
         entry->close();
       }},
      {"a full disk",
       [&](Archive& archive) {
         FileSizeLimit limit;
         EXPECT_TRUE(raised([&] { writeEntry(archive, u"big.bin", noise); }));
       }},
      {"a source that fails",
       [&](Archive& archive) {
         FailingSource source(noise, 100000);
         EXPECT_TRUE(raised([&] {
           archive.checkHandler().writeFromStream(source, os::WindowsFileProperties(), WindowsPath(u"big.bin"));
         }));
       }},
  };
  std::vector<std::string> kept;  // the archive of each case
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive::writeFile(host("a.zip"), original_);
    {
      SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), 0, false));
      archive->createManifest();
      c.fail(*archive);
      writeEntry(*archive, u"after.txt", "after");
      archive->close();
    }
    SmartPointer<ZipArchive> archive(new ZipArchive(path("a.zip"), archiveflag::readOnly, false));
    EXPECT_EQ(listed(archive->list(WindowsPath(), true)),
              (std::vector<std::string>{"__manifest__.xml", "after.txt", "old.txt"}));
    EXPECT_TRUE(archive->test());
    EXPECT_EQ(readEntry(*archive, u"old.txt"), "old");
    EXPECT_EQ(readEntry(*archive, u"after.txt"), "after");
    archive->close();
    kept.push_back(host("case" + std::to_string(kept.size()) + ".zip"));
    std::filesystem::copy_file(host("a.zip"), kept.back());
  }
  if (!test::haveTool("unzip") || !test::haveTool("python3")) return;
  std::string names;
  for (const std::string& each : kept) {
    EXPECT_EQ(test::run("unzip -tq '" + each + "'"), 0) << each;
    names += " '" + each + "'";
  }
  EXPECT_EQ(test::run("python3 -c \"import zipfile, sys\n"
                      "for name in sys.argv[1:]:\n"
                      "    z = zipfile.ZipFile(name)\n"
                      "    assert z.testzip() is None and sorted(z.namelist()) == "
                      "['__manifest__.xml', 'after.txt', 'old.txt'], name\"" +
                      names),
            0);
}

TEST_F(ArchiveFaultTest, AProcessThatDiesWhileItRebuildsAnArchiveLeavesTheOldOneReadable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SmartPointer<Archive> archive(new ZipArchive(path("a.zip"), archiveflag::shadowCopy, false));
        writeEntry(*archive, u"big.bin", test::sampleData(3 * kLimit, false));
        // Beyond the limit the kernel ends the process with SIGXFSZ, in the middle of the commit.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        archive->commit();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGXFSZ), "");
  expectOldArchive();
}

}  // namespace
}  // namespace zor::util
