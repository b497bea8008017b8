#include "zor/base/io/filestream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "zor/base/io/streamtest.h"
#include "support/tempdrive.h"
#include "zor/base/io/bufferedfilestream.h"
#include "zor/os/filesystem.h"
#include "zor/os/records.h"

namespace zor::base {
namespace {

using os::WindowsPath;
using test::bytes;
using test::expectStreamFailure;
using test::pattern;
using test::raised;
using test::readRest;
using zor::test::TempDrive;

// The file name that failures raised by FileStream record, compared through getFile.
const char* const kFile = "base/filestream";

class FileStreamTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    // Makes sure drive C of the temporary drive exists before any test opens paths on it.
    ASSERT_TRUE(os::FileSystem::isDirectory(WindowsPath(u"C:\\")));
    c_ = drive_.driveC();
  }
  // A sparse file of the given size.
  void makeFile(const std::string& name, std::uint64_t size) {
    // Creates an empty file, then extends it to the size with truncate, without writing data.
    TempDrive::writeFile(c_ + "/" + name, "");
    ASSERT_EQ(::truncate((c_ + "/" + name).c_str(), static_cast<off_t>(size)), 0);
  }
  // Compares the cause's reason by address with the given message record.
  static void expectCause(const Exception& failure, const MessageRecord& message) {
    ASSERT_NE(failure.getCause(), nullptr);
    EXPECT_EQ(failure.getCause()->getReason(), &message);
  }
  std::string c_;
};

TEST_F(FileStreamTest, RoundTrip) {
  std::vector<std::uint8_t> data = pattern(10000);
  {
    SmartPointer<StreamBase> stream(new FileStream);
    EXPECT_FALSE(stream->isOpen());
    static_cast<FileStream&>(*stream).open(WindowsPath(u"C:\\data.bin"), 4);
    EXPECT_TRUE(stream->isOpen());
    stream->write(data.data(), 10000);
    stream->write("ab", 2);
    // A wide write of one unit adds two bytes, the 'c' and a zero byte, so the size is 10000 + 2 +
    // 2 = 10004.
    stream->write(u"c", 1);
    EXPECT_EQ(stream->getSize(), 10004u);
    EXPECT_EQ(stream->getPosition(), 10004u);
    stream->setPosition(5000);
    stream->write(bytes("XY").data(), 2);
    stream->flush();
    stream->close();
    EXPECT_FALSE(stream->isOpen());
  }
  FileStream stream;
  stream.open(WindowsPath(u"C:\\data.bin"), 1);
  data[5000] = 'X';
  data[5001] = 'Y';
  for (char b : {'a', 'b', 'c', '\0'}) data.push_back(static_cast<std::uint8_t>(b));
  // Reads back in 999-byte pieces, after bytes 5000 and 5001 were overwritten with XY.
  EXPECT_EQ(readRest(stream, 999), data);
  stream.setPosition(9999);
  std::uint8_t buffer[10] = {};
  // From 9999, only 5 of the 10004 bytes remain; the next read gives 0.
  EXPECT_EQ(stream.read(buffer, 10), 5u);
  EXPECT_EQ(stream.read(buffer, 10), 0u);

  // Copying a file stream into another file stream.
  stream.setPosition(0);
  FileStream copy;
  copy.open(WindowsPath(u"C:\\copy.bin"), 2);
  // copyFrom copies from the source's position, here 0, to its end and returns the count.
  EXPECT_EQ(copy.copyFrom(stream, 4096), 10004u);
  copy.close();
  EXPECT_EQ(TempDrive::readFile(c_ + "/copy.bin"), std::string(data.begin(), data.end()));
}

// The stream keeps the file's position itself: every read, write, move, failure and reopening must
// leave it where the file stands.
TEST_F(FileStreamTest, ThePositionFollowsEveryMove) {
  TempDrive::writeFile(c_ + "/p.bin", "0123456789");
  const WindowsPath path(u"C:\\p.bin");
  FileStream stream;
  stream.open(path, 5);
  // With this open the position starts at the end of the existing 10 bytes, and the write appends.
  EXPECT_EQ(stream.getPosition(), 10u);
  stream.write("ab", 2);
  EXPECT_EQ(stream.getPosition(), 12u);
  stream.close();

  stream.open(path, 3);
  EXPECT_EQ(stream.getPosition(), 0u);
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(stream.read(buffer, 4), 4u);
  EXPECT_EQ(stream.getPosition(), 4u);
  stream.setPosition(0);
  EXPECT_EQ(stream.read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, buffer + 4), "0123");
  stream.setPosition(4);
  stream.write("X", 1);
  EXPECT_EQ(stream.getPosition(), 5u);
  stream.setPosition(4);
  EXPECT_EQ(stream.read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, buffer + 2), "X5");
  // A position past the end is accepted. Reading there gives 0 and keeps the position at 100.
  stream.setPosition(100);
  EXPECT_EQ(stream.read(buffer, 4), 0u);
  EXPECT_EQ(stream.getPosition(), 100u);
  stream.setPosition(10);
  EXPECT_EQ(stream.read(buffer, 4), 2u);
  EXPECT_EQ(std::string(buffer, buffer + 2), "ab");
  EXPECT_EQ(stream.getPosition(), 12u);
  stream.close();
  EXPECT_EQ(TempDrive::readFile(c_ + "/p.bin"), "0123X56789ab");

  // A failed read leaves the position as it was.
  stream.open(path, 2);
  stream.setPosition(3);
  // With this open, reads fail, and the failure must not disturb the tracked position of 3; the
  // following write lands at 3.
  EXPECT_TRUE(raised([&] { stream.read(buffer, 4); }).has_value());
  EXPECT_EQ(stream.getPosition(), 3u);
  stream.write("-", 1);
  stream.close();
  EXPECT_EQ(TempDrive::readFile(c_ + "/p.bin"), "012-X56789ab");
}

TEST_F(FileStreamTest, DestructionClosesTheFile) {
  {
    FileStream stream;
    stream.open(WindowsPath(u"C:\\f.bin"), 2);
    stream.write("kept", 4);
  }
  // A writer shares nothing: opening again succeeds only when the first one was closed.
  FileStream again;
  again.open(WindowsPath(u"C:\\f.bin"), 2);
  EXPECT_EQ(TempDrive::readFile(c_ + "/f.bin"), "kept");
}

TEST_F(FileStreamTest, FailuresOfPositioningAndWritingAreWrapped) {
  FileStream closed;
  // A closed stream's setPosition and write raise FileStream's own errors, with the OS file's
  // FileNotOpen as their cause.
  auto position = raised([&] { closed.setPosition(3); });
  expectStreamFailure(position, MSG_ErrorSettingPosition, FNC_setPosition, CLS_FileStream, kFile, 50);
  expectCause(*position, os::MSG_FileNotOpen);

  auto notOpen = raised([&] { closed.write("x", 1); });
  expectStreamFailure(notOpen, MSG_ErrorWritingStream, FNC_write, CLS_FileStream, kFile, 72);
  expectCause(*notOpen, os::MSG_FileNotOpen);

  TempDrive::writeFile(c_ + "/f.bin", "0123456789");
  FileStream reader;
  reader.open(WindowsPath(u"C:\\f.bin"), 1);
  // Writing through a stream opened for reading wraps the OS write failure, and the position stays
  // 0.
  auto readOnly = raised([&] { reader.write("x", 1); });
  expectStreamFailure(readOnly, MSG_ErrorWritingStream, FNC_write, CLS_FileStream, kFile, 72);
  expectCause(*readOnly, os::MSG_WriteFileFailed);
  EXPECT_EQ(reader.getPosition(), 0u);

  // The other operations pass the file's own failures on unchanged.
  auto read = raised([&] {
    std::uint8_t b;
    closed.read(&b, 1);
  });
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->getReason(), &os::MSG_FileNotOpen);
  EXPECT_EQ(read->getClass(), &os::CLS_OsFile);
  // The unary plus turns each captureless lambda into a function pointer, so the braced list has a
  // single element type.
  for (auto* call : {+[](FileStream& s) { s.getSize(); }, +[](FileStream& s) { s.getPosition(); },
                     +[](FileStream& s) { s.close(); }, +[](FileStream& s) { s.flush(); }}) {
    auto failure = raised([&] { call(closed); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &os::MSG_FileNotOpen);
    EXPECT_EQ(failure->getCause(), nullptr);
  }
  // A failed open is also passed on as the OS file's own failure.
  auto missing = raised([&] { closed.open(WindowsPath(u"C:\\none.bin"), 1); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason(), &os::MSG_UnableToOpenFile);
  EXPECT_EQ(missing->getClass(), &os::CLS_OsFile);
}

TEST_F(FileStreamTest, FilesOfFourGibibytesAreRefused) {
  // Exactly 4 GiB and 5 GiB, both one byte or more over the limit.
  for (std::uint64_t size : {0x100000000ull, 0x140000000ull}) {
    SCOPED_TRACE(size);
    makeFile("big.bin", size);
    FileStream stream;
    auto failure = raised([&] { stream.open(WindowsPath(u"C:\\big.bin"), 1); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &os::MSG_UnableToOpenFile);
    EXPECT_EQ(failure->getReasonText(), u"\uE000Unable to open file 'C:\\big.bin'.");
    EXPECT_EQ(failure->getFunction(), &FNC_open);
    EXPECT_EQ(failure->getClass(), &CLS_FileStream);
    EXPECT_STREQ(failure->getFile(), kFile);
    EXPECT_EQ(failure->getLine(), 35);
    // The outer failure belongs to FileStream::open; the cause carries the size reason and a text
    // with the limit.
    expectCause(*failure, os::MSG_InvalidFileSize);
    ASSERT_NE(failure->getCause()->getData(), nullptr);
    EXPECT_EQ(failure->getCause()->getData()->getText(),
              u"\uE000The file reaches 4 GiB; a stream holds at most 4294967295 bytes.");
    EXPECT_FALSE(stream.isOpen());
  }

  // One byte less is the largest file a stream holds.
  makeFile("edge.bin", 0xFFFFFFFFull);
  FileStream stream;
  stream.open(WindowsPath(u"C:\\edge.bin"), 3);
  EXPECT_EQ(stream.getSize(), 0xFFFFFFFFu);
  // 0xFFFFFFFC + 3 = 0xFFFFFFFF, so this write ends exactly at the limit.
  stream.setPosition(0xFFFFFFFCu);
  stream.write("abc", 3);
  EXPECT_EQ(stream.getPosition(), 0xFFFFFFFFu);

  // A write that would take the file to 4 GiB is refused before anything is written.
  stream.setPosition(0xFFFFFFFDu);
  // 0xFFFFFFFD + 3 would end at 2^32, so the write is refused; size and position stay as they
  // were.
  auto crossing = raised([&] { stream.write("xyz", 3); });
  expectStreamFailure(crossing, MSG_ErrorWritingStream, FNC_write, CLS_FileStream, kFile, 72);
  expectCause(*crossing, os::MSG_InvalidFileSize);
  EXPECT_EQ(stream.getSize(), 0xFFFFFFFFu);
  EXPECT_EQ(stream.getPosition(), 0xFFFFFFFDu);
  std::uint8_t buffer[3] = {};
  // Only 0xFFFFFFFD and 0xFFFFFFFE remain, holding the "bc" written before.
  EXPECT_EQ(stream.read(buffer, 3), 2u);
  EXPECT_EQ(std::string(buffer, buffer + 2), "bc");
}

TEST_F(FileStreamTest, AFileThatGrowsPastFourGibibytesIsNotMisread) {
  makeFile("grow.bin", 100);
  FileStream stream;
  stream.open(WindowsPath(u"C:\\grow.bin"), 1);
  // The file grows to 4 GiB + 16 after the open, behind the stream's back.
  ASSERT_EQ(::truncate((c_ + "/grow.bin").c_str(), static_cast<off_t>(0x100000010ull)), 0);

  auto size = raised([&] { stream.getSize(); });
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->getReason(), &os::MSG_InvalidFileSize);
  EXPECT_EQ(size->getFunction(), &FNC_getSize);
  EXPECT_EQ(size->getClass(), &CLS_FileStream);

  // Reading over the 4 GiB mark leaves a position that 32 bits cannot hold.
  stream.setPosition(0xFFFFFFF0u);
  std::uint8_t buffer[64];
  // From 0xFFFFFFF0 to the new end at 0x100000010 are 32 bytes, so 32 of the 64 requested are
  // read.
  EXPECT_EQ(stream.read(buffer, 64), 32u);
  // The position is now 0x100000010, which does not fit in 32 bits, so getPosition raises instead
  // of returning a truncated value.
  auto position = raised([&] { stream.getPosition(); });
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(position->getReason(), &os::MSG_InvalidFileSize);
  EXPECT_EQ(position->getFunction(), &FNC_getPosition);
}

TEST_F(FileStreamTest, BufferedFileStreamRoundTrip) {
  std::vector<std::uint8_t> data = pattern(20000);
  {
    BufferedFileStream stream;
    EXPECT_EQ(stream.getBufferSize(), 4096u);
    EXPECT_TRUE(stream.isReadMode());
    EXPECT_FALSE(stream.isOpen());
    stream.open(WindowsPath(u"C:\\buffered.bin"), 4);
    EXPECT_TRUE(stream.isOpen());
    // 7-byte writes force many partial buffer fills; the last write takes the 5 left over.
    for (std::uint32_t done = 0; done < 20000; done += 7) {
      stream.write(data.data() + done, std::min(7u, 20000 - done));
    }
    EXPECT_EQ(stream.getSize(), 20000u);
    // Pending bytes reach the file at destruction.
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/buffered.bin"), std::string(data.begin(), data.end()));

  BufferedFileStream stream;
  stream.open(WindowsPath(u"C:\\buffered.bin"), 1);
  // Reads the whole file back in 13-byte pieces.
  EXPECT_EQ(readRest(stream, 13), data);
  stream.setPosition(4000);
  std::uint8_t buffer[200];
  EXPECT_EQ(stream.read(buffer, 200), 200u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 200), pattern(200, 4000));

  BufferedFileStream missing;
  auto failure = raised([&] { missing.open(WindowsPath(u"C:\\none.bin"), 1); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &os::MSG_UnableToOpenFile);
}

}  // namespace
}  // namespace zor::base
