/*
 * Tests PositionedFileStream, a read-only file stream that can also read at an absolute offset
 * without moving its own position. The test drive maps C: to a temporary host directory, and SetUp
 * checks that mapping before each test. The first test runs sequential reads, positioned reads, a
 * short read at the end, a refused write and a read after close. The second checks that a missing
 * file, a directory and a 4 GiB file all fail to open with MSG_UnableToOpenFile naming the path,
 * and leave the stream closed.
 */
#include "zor/util/positionedfilestream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/tempdrive.h"
#include "zor/os/filesystem.h"
#include "zor/os/records.h"
#include "zor/util/ziptest.h"

namespace zor::util {
namespace {

using os::WindowsPath;
using test::raised;
using zor::test::TempDrive;

class PositionedFileStreamTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override { ASSERT_TRUE(os::FileSystem::isDirectory(WindowsPath(u"C:\\"))); }
};

TEST_F(PositionedFileStreamTest, ReadsAtPositionsBesideItsOwnPosition) {
  std::string data = test::sampleData(100000, false);
  TempDrive::writeFile(drive_.driveC() + "/data.bin", data);
  base::SmartPointer<PositionedFileStream> stream(new PositionedFileStream);
  stream->open(WindowsPath(u"C:\\data.bin"));
  EXPECT_EQ(stream->getSize(), data.size());

  std::uint8_t buffer[1000];
  ASSERT_EQ(stream->read(buffer, 600), 600u);
  EXPECT_EQ(stream->readAt(50000, buffer, 1000), 1000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 1000), data.substr(50000, 1000));
  EXPECT_EQ(stream->getPosition(), 600u);  // readAt leaves it
  EXPECT_EQ(test::readAll(*stream), data.substr(600));
  // Only 10 bytes lie beyond offset 99990 of the 100000-byte file, so the read is short rather
  // than failing.
  EXPECT_EQ(stream->readAt(99990, buffer, 1000), 10u);

  auto refused = raised([&] { stream->write(buffer, 1); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &os::MSG_WriteFileFailed);
  stream->close();
  EXPECT_FALSE(stream->isOpen());
  auto closed = raised([&] { stream->readAt(0, buffer, 1); });
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->getReason(), &os::MSG_FileNotOpen);
}

TEST_F(PositionedFileStreamTest, OpeningFailsWithTheFileNamed) {
  TempDrive::writeFile(drive_.driveC() + "/big.bin", "");
  // 0x100000000 is 2^32, one byte more than the largest 32-bit size; truncate extends the empty
  // file to it without writing data.
  ASSERT_EQ(::truncate((drive_.driveC() + "/big.bin").c_str(), 0x100000000LL), 0);  // sparse, 4 GiB
  for (const char16_t* path : {u"C:\\missing.bin", u"C:\\", u"C:\\big.bin"}) {
    base::SmartPointer<PositionedFileStream> stream(new PositionedFileStream);
    auto failure = raised([&] { stream->open(WindowsPath(path)); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &os::MSG_UnableToOpenFile);
    EXPECT_EQ(test::reasonText(*failure), "Unable to open file '" + test::narrow(path) + "'.");
    EXPECT_FALSE(stream->isOpen());
  }
}

}  // namespace
}  // namespace zor::util
