// Archives that cannot be completed: a write that the file system refuses in the middle of a
// commit (a file-size limit stands in for a full disk), and a process that dies while it rebuilds
// an archive. The archive on disk is the old one or the complete new one, never a mix.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "zor/util/archivetest.h"

namespace zor::util {
namespace {

using base::SmartPointer;
using os::WindowsPath;
using test::listed;
using test::readEntry;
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
