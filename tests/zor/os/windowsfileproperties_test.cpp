/*
 * Tests WindowsFileProperties in four areas: converting between file times and seconds, the
 * defaults of a new object, reading a file's attributes, size and times, and applying them to
 * another file. FilePropertiesTest works on c_, the temporary drive's C: directory, and sets times
 * with utimensat. Values read through Windows paths can then be compared with what was set on the
 * host. Failures come back as OS exceptions that expectOsFailure checks.
 */
#include "zor/os/win32/windowsfileproperties.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "zor/os/ostest.h"
#include "support/tempdrive.h"
#include "zor/os/filesystem.h"

namespace zor::os {
namespace {

using test::expectOsFailure;
using test::raised;
using test::reasonText;
using zor::test::TempDrive;

// This is the file time that converts to second 0. As the rows show, one second is 10000000
// file-time units.
constexpr std::uint64_t kEpoch = 116444736000000000ull;

class FilePropertiesTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileSystem::isDirectory(WindowsPath(u"C:\\")));
    c_ = drive_.driveC();
  }
  void setTimes(const std::string& name, std::int64_t access, std::int64_t write) {
    struct timespec times[2] = {{static_cast<time_t>(access), 0}, {static_cast<time_t>(write), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (c_ + "/" + name).c_str(), times, 0), 0);
  }
  std::string c_;
};

TEST(FileTimeConversion, SecondsAndFileTimes) {
  struct Row {
    std::uint64_t fileTime;
    std::int64_t seconds;
  } rows[] = {
      {kEpoch, 0},
      {kEpoch + 9999999, 0},        // truncated
      {kEpoch - 9999999, 0},        // toward zero
      {kEpoch - 10000000, -1},
      {kEpoch + 10000000ull * 1000000000ull, 1000000000},
      {0, -11644473600},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WindowsFileProperties::fileTimeToSeconds(row.fileTime), row.seconds) << row.fileTime;
  }
  EXPECT_EQ(WindowsFileProperties::secondsToFileTime(0), kEpoch);
  EXPECT_EQ(WindowsFileProperties::secondsToFileTime(-1), kEpoch - 10000000);
  // 1000000000 seconds × 10000000 units per second = 10^16 units past kEpoch.
  EXPECT_EQ(WindowsFileProperties::secondsToFileTime(1000000000), kEpoch + 10000000000000000ull);
}

TEST(FileProperties, Defaults) {
  AnsiTime before;
  WindowsFileProperties properties;
  AnsiTime after;
  // A new object has attributes 0x80. setReadOnly(true) adds 0x1, and setReadOnly(false) removes
  // it again.
  EXPECT_EQ(properties.getAttributes(), 0x80u);
  EXPECT_FALSE(properties.isDirectory());
  EXPECT_FALSE(properties.isReadOnly());
  EXPECT_EQ(properties.getSize(), 0u);
  AnsiTime access(0), write(0);
  properties.getLastAccessTime(access);
  properties.getLastWriteTime(write);
  // Both times default to the moment of construction, so they lie between before and after and
  // equal each other.
  EXPECT_GE(write.getTime(), before.getTime());
  EXPECT_LE(write.getTime(), after.getTime());
  EXPECT_EQ(access.getTime(), write.getTime());

  properties.setReadOnly(true);
  EXPECT_EQ(properties.getAttributes(), 0x81u);
  properties.setReadOnly(false);
  EXPECT_EQ(properties.getAttributes(), 0x80u);
  properties.setSize(0x123456789ull);
  EXPECT_EQ(properties.getSize(), 0x123456789ull);
}

TEST(FileProperties, SettersLowerALaterCreationTime) {
  // A setter that moves a time earlier than the creation time lowers the creation time to match. A
  // later time leaves the creation time alone, so creation never comes after the other times.
  WindowsFileProperties properties;  // created now
  std::uint64_t now = properties.getCreationTime().value();
  properties.setLastWriteTime(AnsiTime(1000000000));
  EXPECT_EQ(properties.getCreationTime().value(), WindowsFileProperties::secondsToFileTime(1000000000));
  properties.setLastAccessTime(AnsiTime(1100000000));  // later: the creation time stays
  EXPECT_EQ(properties.getCreationTime().value(), WindowsFileProperties::secondsToFileTime(1000000000));
  properties.setLastAccessTime(AnsiTime(900000000));
  EXPECT_EQ(properties.getCreationTime().value(), WindowsFileProperties::secondsToFileTime(900000000));
  EXPECT_LT(properties.getCreationTime().value(), now);
}

TEST_F(FilePropertiesTest, ReadFromAPath) {
  TempDrive::writeFile(c_ + "/f.txt", "12345");
  setTimes("f.txt", 1100000000, 1200000000);
  ::chmod((c_ + "/f.txt").c_str(), 0444);
  // The file was made read-only on the host with mode 0444, and it is opened here as "F.txt"
  // although it was created as "f.txt".
  WindowsFileProperties properties(WindowsPath(u"C:\\F.txt"));
  EXPECT_TRUE(properties.isReadOnly());
  EXPECT_FALSE(properties.isDirectory());
  EXPECT_EQ(properties.getSize(), 5u);
  AnsiTime time(0);
  properties.getLastAccessTime(time);
  EXPECT_EQ(time.getTime(), 1100000000);
  properties.getLastWriteTime(time);
  EXPECT_EQ(time.getTime(), 1200000000);

  TempDrive::makeDirectory(c_ + "/d");
  WindowsFileProperties directory(WindowsPath(u"C:\\d"));
  EXPECT_TRUE(directory.isDirectory());
  EXPECT_EQ(directory.getSize(), 0u);

  // A time beyond the 32-bit range becomes an invalid time, never a wrapped one.
  TempDrive::writeFile(c_ + "/late.txt", "");
  setTimes("late.txt", 4102444800, 4102444800);  // 2100-01-01
  WindowsFileProperties late(WindowsPath(u"C:\\late.txt"));
  AnsiTime lateTime(0);
  late.getLastWriteTime(lateTime);
  // A write time past the 32-bit range must be reported as invalid rather than wrapped.
  EXPECT_FALSE(lateTime.isValid());
}

TEST_F(FilePropertiesTest, ReadingAMissingPathFails) {
  auto missing = raised([] { WindowsFileProperties properties(WindowsPath(u"C:\\none")); });
  expectOsFailure(missing, 68, FNC_WindowsFileProperties, "os/win32/windowsfileproperties",
                  u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(missing->getClass(), &CLS_WindowsFileProperties);
  EXPECT_TRUE(missing->isImportant());
  EXPECT_EQ(reasonText(*missing), "Can not get file properties of 'C:\\none'.");
}

TEST_F(FilePropertiesTest, ApplyRoundTrip) {
  TempDrive::writeFile(c_ + "/source.txt", "source");
  TempDrive::writeFile(c_ + "/copy.txt", "copy, longer");
  setTimes("source.txt", 1100000000, 1200000000);
  WindowsFileProperties properties(WindowsPath(u"C:\\source.txt"));
  properties.setReadOnly(true);
  properties.applyTo(WindowsPath(u"C:\\copy.txt"));

  WindowsFileProperties copy(WindowsPath(u"C:\\copy.txt"));
  EXPECT_TRUE(copy.isReadOnly());
  EXPECT_EQ(copy.getSize(), 12u);  // the size is not applied
  AnsiTime time(0);
  copy.getLastAccessTime(time);
  EXPECT_EQ(time.getTime(), 1100000000);
  copy.getLastWriteTime(time);
  EXPECT_EQ(time.getTime(), 1200000000);

  // Clearing the flag makes the file writable again, as the installer does before replacing it.
  copy.setReadOnly(false);
  copy.setLastWriteTime(AnsiTime(1300000000));
  copy.applyTo(WindowsPath(u"C:\\copy.txt"));
  WindowsFileProperties again(WindowsPath(u"C:\\copy.txt"));
  EXPECT_FALSE(again.isReadOnly());
  again.getLastWriteTime(time);
  EXPECT_EQ(time.getTime(), 1300000000);
  FileSystem::deleteFile(WindowsPath(u"C:\\copy.txt"));
}

TEST_F(FilePropertiesTest, ApplyReportsAFailedAttributeChange) {
  // A default object applied to a missing file fails at the attribute change, with the same system
  // text as a failed read.
  WindowsFileProperties properties;
  properties.setReadOnly(true);
  auto failed = raised([&] { properties.applyTo(WindowsPath(u"C:\\none.txt")); });
  expectOsFailure(failed, 69, FNC_applyTo, "os/win32/windowsfileproperties",
                  u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(reasonText(*failed), "Can not set file properties of 'C:\\none.txt'.");
}

TEST_F(FilePropertiesTest, FileSystemType) {
  EXPECT_EQ(getFileSystemType(WindowsPath(u"C:\\x")), 1);
  EXPECT_EQ(getFileSystemType(WindowsPath(u"Z:\\tmp")), 1);
  EXPECT_EQ(getFileSystemType(WindowsPath(u"relative")), 1);
  EXPECT_EQ(getFileSystemType(WindowsPath(u"\\\\server\\share\\x")), 0);
  EXPECT_EQ(getFileSystemType(WindowsPath(u"Q:\\x")), 0);
}

}  // namespace
}  // namespace zor::os
