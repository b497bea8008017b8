/*
 * Tests ConstMemoryStream and SliceStream through their shared StreamBase calls, using the helpers
 * pattern and readRest. ConstMemoryStream reads the caller's bytes up to the size it was given and
 * ignores writes. SliceStream is a window of a fixed length that begins where the inner stream
 * stood when the slice was made. Each slice position maps to that start plus the position, modulo
 * 2^32. Reads and writes are clamped to the rest of the window, and a move the inner stream
 * refuses leaves the slice's position unchanged.
 */
#include "zor/base/io/slicestream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zor/base/io/streamtest.h"
#include "zor/base/io/constmemorystream.h"
#include "zor/base/io/memorystream.h"

namespace zor::base {
namespace {

using test::pattern;
using test::readRest;

// The second read of 4 returns only the 2 bytes left of the 6, and a third returns 0. Neither
// write moves the position or changes the caller's array, and the size stays 6.
TEST(ConstMemoryStreamTest, ReadsTheCallersBytesAndDropsWrites) {
  const char data[] = "abcdef";
  SmartPointer<StreamBase> stream(new ConstMemoryStream(data, 6));
  EXPECT_EQ(stream->getSize(), 6u);
  EXPECT_TRUE(stream->isOpen());
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(stream->read(buffer, 4), 4u);
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
  EXPECT_EQ(stream->read(buffer, 4), 2u);
  EXPECT_EQ(std::memcmp(buffer, "ef", 2), 0);
  EXPECT_EQ(stream->read(buffer, 4), 0u);

  stream->setPosition(1);
  stream->write("XYZ", 3);
  stream->write(u"W", 1);
  EXPECT_EQ(stream->getPosition(), 1u);
  EXPECT_STREQ(data, "abcdef");
  EXPECT_EQ(stream->getSize(), 6u);

  stream->close();
  EXPECT_FALSE(stream->isOpen());
}

TEST(ConstMemoryStreamTest, PositionsBeyondTheSizeReadNothing) {
  // The bytes after the stream's six are there to be (wrongly) read by an unclamped copy.
  const char data[] = "abcdefGUARD";
  ConstMemoryStream stream(data, 6);
  // With 0xFFFFFFFF, position plus count wraps in 32 bits, so a copy that only checked the sum
  // would read from the start of the guard bytes.
  for (std::uint32_t position : {6u, 7u, 100u, 0xFFFFFFFFu}) {
    stream.setPosition(position);
    EXPECT_EQ(stream.getPosition(), position);
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(stream.read(buffer, 16), 0u) << position;
    // A zero first byte shows that nothing was copied into the buffer, not just that the count was
    // 0.
    EXPECT_EQ(buffer[0], 0) << position;
    EXPECT_EQ(stream.getPosition(), position);
  }
}

// Each test starts from 100 pattern bytes in a MemoryStream parked at 20, so a slice made in a
// test begins at inner offset 20.
class SliceStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = pattern(100);
    inner_->write(data_.data(), 100);
    inner_->setPosition(20);
  }
  // Returns the expected bytes at inner offsets [from, to), for comparison with what a slice
  // reads.
  std::vector<std::uint8_t> range(std::uint32_t from, std::uint32_t to) const {
    return {data_.begin() + from, data_.begin() + to};
  }
  std::vector<std::uint8_t> data_;
  // The MemoryStream starts empty and grows to 100 bytes through the write in SetUp.
  SmartPointer<StreamBase> inner_{new MemoryStream(0)};
};

// readRest in pieces of 3 takes 3+3+3+1 bytes, stops at the window's end at 10, and leaves the
// inner stream at 20+10=30.
TEST_F(SliceStreamTest, ReadsItsWindowFromWhereTheInnerStreamStands) {
  SliceStream slice(inner_, 10);
  EXPECT_EQ(slice.getSize(), 10u);
  EXPECT_EQ(readRest(slice, 3), range(20, 30));
  EXPECT_EQ(slice.getPosition(), 10u);
  EXPECT_EQ(inner_->getPosition(), 30u);

  // setPosition(4) moves the inner stream to 20+4=24, so the next read takes up there.
  slice.setPosition(4);
  EXPECT_EQ(slice.getPosition(), 4u);
  EXPECT_EQ(inner_->getPosition(), 24u);
  EXPECT_EQ(readRest(slice), range(24, 30));
}

TEST_F(SliceStreamTest, WritesAtMostTheRestOfTheWindow) {
  SliceStream slice(inner_, 10);
  std::vector<std::uint8_t> bytes(15, 0xEE);
  // Of the 15 bytes offered, only the 10 left in the window are written. The inner stream keeps
  // its size of 100 and its bytes outside 20..29.
  slice.write(bytes.data(), 15);
  EXPECT_EQ(slice.getPosition(), 10u);
  EXPECT_EQ(inner_->getPosition(), 30u);
  inner_->setPosition(0);
  std::vector<std::uint8_t> expected = data_;
  std::fill(expected.begin() + 20, expected.begin() + 30, 0xEE);
  EXPECT_EQ(readRest(*inner_), expected);
}

TEST_F(SliceStreamTest, PositionsBeyondTheLengthNeitherReadNorWrite) {
  struct Row {
    std::uint32_t position;
    std::uint32_t innerPosition;  // modulo 2^32
  } rows[] = {{10, 30}, {11, 31}, {80, 100}, {0xFFFFFFF0u, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    inner_->setPosition(20);
    SliceStream slice(inner_, 10);
    slice.setPosition(row.position);
    EXPECT_EQ(slice.getPosition(), row.position);
    EXPECT_EQ(inner_->getPosition(), row.innerPosition);
    std::uint8_t buffer[32] = {};
    EXPECT_EQ(slice.read(buffer, 32), 0u);
    // A count of 0xFFFFFFFF past the end must also give 0, not a wrapped remainder.
    EXPECT_EQ(slice.read(buffer, 0xFFFFFFFFu), 0u);
    slice.write(buffer, 32);
    EXPECT_EQ(slice.getPosition(), row.position);
    EXPECT_EQ(inner_->getPosition(), row.innerPosition);
    EXPECT_EQ(inner_->getSize(), 100u);
    inner_->setPosition(0);
    // Neither the read nor the write past the window touched the inner bytes.
    EXPECT_EQ(readRest(*inner_), data_);
  }

  // A move the inner stream refuses leaves the slice where it was.
  inner_->setPosition(20);
  SliceStream slice(inner_, 10);
  // Slice position 1000 maps to inner 1020, past the 100 bytes the MemoryStream holds, so the
  // MemoryStream raises.
  EXPECT_THROW(slice.setPosition(1000), Exception);
  EXPECT_EQ(slice.getPosition(), 0u);
  EXPECT_EQ(inner_->getPosition(), 20u);
}

TEST_F(SliceStreamTest, HugeCountsAreClampedWithoutWrapping) {
  SliceStream slice(inner_, 10);
  slice.setPosition(5);
  std::uint8_t buffer[16] = {};
  // 5 + 0xFFFFFFFF wraps in 32 bits; only the five bytes left in the slice are read.
  EXPECT_EQ(slice.read(buffer, 0xFFFFFFFFu), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 5), range(25, 30));
  // The read stops at the window's end, so the position is 10, not 5+0xFFFFFFFF.
  EXPECT_EQ(slice.getPosition(), 10u);
}

TEST_F(SliceStreamTest, MovesBackwardsAndForwardsThroughTheInnerStream) {
  SliceStream slice(inner_, 50);
  slice.setPosition(30);
  // 20+30=50 going forward, then 20+2=22 going back.
  EXPECT_EQ(inner_->getPosition(), 50u);
  slice.setPosition(2);
  EXPECT_EQ(inner_->getPosition(), 22u);
  std::uint8_t buffer[3] = {};
  EXPECT_EQ(slice.read(buffer, 3), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3), range(22, 25));
}

// The ConstMemoryStream inner ignores writes, so flushing through the slice must not raise.
// Closing the slice closes the inner stream, and the slice then reports itself closed.
TEST_F(SliceStreamTest, CloseFlushAndOpenGoToTheInnerStream) {
  const char data[] = "0123456789";
  SmartPointer<StreamBase> inner(new ConstMemoryStream(data, 10));
  SliceStream slice(inner, 4);
  EXPECT_TRUE(slice.isOpen());
  slice.flush();
  slice.close();
  EXPECT_FALSE(inner->isOpen());
  EXPECT_FALSE(slice.isOpen());
}

}  // namespace
}  // namespace zor::base
