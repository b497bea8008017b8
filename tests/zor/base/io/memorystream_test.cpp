/*
 * Checks MemoryStream's growth rule, its refusal to reach 2^32 bytes, its position and read
 * limits, text writes, StringStream::toWString and copyStream. When a write overruns the capacity,
 * the capacity grows by the step if the overrun is smaller than the step. Otherwise, or when the
 * step would reach the limit, it grows by exactly the overrun. A write whose capacity would reach
 * 2^32 - 1 or wrap fails before anything is copied or changed. Tests compare growth after each
 * write, then read everything back to confirm that no bytes were lost across reallocations.
 */
#include "zor/base/io/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zor/base/io/streamtest.h"
#include "zor/base/io/stringstream.h"

namespace zor::base {
namespace {

using test::bytes;
using test::expectStreamFailure;
using test::pattern;
using test::raised;
using test::readRest;

// The file name recorded by MemoryStream failures.
const char* const kFile = "base/memorystream";

TEST(MemoryStreamTest, GrowthFollowsTheStepOrTheOverrun) {
  struct Row {
    std::uint32_t step;
    std::vector<std::uint32_t> writes;
    std::vector<std::uint32_t> capacities;  // after each write
  } rows[] = {
      {16, {10, 10}, {16, 32}},
      {16, {100}, {100}},
      {16, {15, 1, 1}, {16, 16, 32}},
      {16, {16}, {16}},  // an overrun of exactly the step grows by the overrun
      {16, {17, 20}, {17, 37}},
      {0, {10, 1, 5}, {10, 11, 16}},
      {0, {0}, {0}},
      {0xFFFFFFFFu, {3, 4}, {3, 7}},  // a step that would reach the limit gives way to the overrun
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "step " << row.step);
    MemoryStream stream(row.step);
    // No buffer exists before the first write.
    EXPECT_EQ(stream.getBuffer(), nullptr);
    std::uint32_t written = 0;
    for (std::size_t i = 0; i < row.writes.size(); ++i) {
      std::vector<std::uint8_t> data = pattern(row.writes[i], written);
      stream.write(data.data(), row.writes[i]);
      written += row.writes[i];
      EXPECT_EQ(stream.getCapacity(), row.capacities[i]) << "write " << i;
      EXPECT_EQ(stream.getSize(), written);
      EXPECT_EQ(stream.getPosition(), written);
      // The buffer pointer is null exactly when the capacity is 0.
      EXPECT_EQ(stream.getBuffer() == nullptr, stream.getCapacity() == 0);
    }
    stream.setPosition(0);
    // Reading back in 7-byte pieces must return every byte across all reallocations.
    EXPECT_EQ(readRest(stream, 7), pattern(written));
  }
}

TEST(MemoryStreamTest, WritesThatWouldReachFourGibibytesFailAndChangeNothing) {
  struct Row {
    std::uint32_t step;
    std::uint32_t before;  // bytes written first
    std::uint32_t count;   // the write that fails
  } rows[] = {
      {0, 0, 0xFFFFFFFFu},
      {16, 10, 0xFFFFFFF5u},  // capacity 16 + overrun 0xFFFFFFEF = 2^32 - 1
      {0, 20, 0xFFFFFFF0u},   // the sum wraps in 32 bits; it must not pass as 4
      {0, 20, 0xFFFFFFFFu},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "before " << row.before << " count " << row.count);
    MemoryStream stream(row.step);
    std::vector<std::uint8_t> data = pattern(row.before);
    stream.write(data.data(), row.before);
    const std::uint8_t* buffer = stream.getBuffer();
    std::uint32_t capacity = stream.getCapacity();

    // The source is never read: the failure comes before any copy.
    std::uint8_t dummy = 0;
    auto failure = raised([&] { stream.write(&dummy, row.count); });
    expectStreamFailure(failure, MSG_ErrorWritingStream, FNC_write, CLS_MemoryStream, kFile, 73);
    ASSERT_NE(failure->getCause(), nullptr);
    const LogItemBase& cause = *failure->getCause();
    ASSERT_NE(cause.getReason(), nullptr);
    EXPECT_EQ(cause.getReason()->number, 45);
    EXPECT_EQ(cause.getReasonText(), u"\uE000Memory block becomes too big.");
    // The cause carries no source file or line.
    EXPECT_EQ(cause.getFile(), nullptr);
    EXPECT_EQ(cause.getLine(), 0);

    // The failed write changed nothing: same buffer, capacity, size and position.
    EXPECT_EQ(stream.getBuffer(), buffer);
    EXPECT_EQ(stream.getCapacity(), capacity);
    EXPECT_EQ(stream.getSize(), row.before);
    EXPECT_EQ(stream.getPosition(), row.before);
    stream.setPosition(0);
    EXPECT_EQ(readRest(stream), data);
  }
}

TEST(MemoryStreamTest, PositionUpToTheSize) {
  MemoryStream stream(16);
  std::vector<std::uint8_t> data = bytes("0123456789");
  stream.write(data.data(), 10);

  // The position may equal the size, and a write there appends.
  stream.setPosition(10);
  stream.write(reinterpret_cast<const std::uint8_t*>("ab"), 2);
  EXPECT_EQ(stream.getSize(), 12u);

  stream.setPosition(4);
  // 13 is past the size of 12, so the move fails with no cause and the position stays 4.
  auto failure = raised([&] { stream.setPosition(13); });
  expectStreamFailure(failure, MSG_ErrorSettingPosition, FNC_setPosition, CLS_MemoryStream, kFile, 42);
  EXPECT_EQ(failure->getCause(), nullptr);
  EXPECT_EQ(stream.getPosition(), 4u);

  // Overwriting inside keeps the size.
  stream.setPosition(0);
  stream.write(reinterpret_cast<const std::uint8_t*>("xyz"), 3);
  EXPECT_EQ(stream.getSize(), 12u);
  EXPECT_EQ(stream.getPosition(), 3u);
  stream.setPosition(0);
  EXPECT_EQ(readRest(stream), bytes("xyz3456789ab"));
}

TEST(MemoryStreamTest, ReadsWhatRemainsThenNothing) {
  MemoryStream stream(4);
  std::uint8_t buffer[8] = {};
  // An empty stream reads 0.
  EXPECT_EQ(stream.read(buffer, 8), 0u);
  stream.write(reinterpret_cast<const std::uint8_t*>("hello"), 5);
  stream.setPosition(2);
  // From 2, only 3 of the 5 bytes remain, so the read is cut short.
  EXPECT_EQ(stream.read(buffer, 8), 3u);
  EXPECT_EQ(std::memcmp(buffer, "llo", 3), 0);
  EXPECT_EQ(stream.getPosition(), 5u);
  EXPECT_EQ(stream.read(buffer, 8), 0u);
  stream.setPosition(1);
  EXPECT_EQ(stream.read(buffer, 2), 2u);
  EXPECT_EQ(std::memcmp(buffer, "el", 2), 0);
  // A zero-count read returns 0 and leaves the position at 3.
  EXPECT_EQ(stream.read(buffer, 0), 0u);
  EXPECT_EQ(stream.getPosition(), 3u);
}

TEST(MemoryStreamTest, TextWritesAndTheRestOfTheInterface) {
  MemoryStream stream(0);
  stream.write("ab", 2);
  // One UTF-16 unit is stored as two bytes, low byte first: 0xAC then 0x20.
  stream.write(u"\u20AC", 1);
  EXPECT_EQ(stream.getSize(), 4u);
  stream.setPosition(0);
  EXPECT_EQ(readRest(stream), (std::vector<std::uint8_t>{'a', 'b', 0xAC, 0x20}));
  // Neither close nor flush changes anything: the stream stays open with its 4 bytes.
  stream.close();
  stream.flush();
  EXPECT_TRUE(stream.isOpen());
  EXPECT_EQ(stream.getSize(), 4u);
}

TEST(StringStreamTest, ReadsBackWideText) {
  StringStream empty(16);
  EXPECT_EQ(empty.toWString(), u"");

  StringStream stream(16);
  // Five UTF-16 units take 10 bytes.
  stream.write(u"Gr\u00fc\u00dfe", 5);
  EXPECT_EQ(stream.toWString(), u"Gr\u00fc\u00dfe");
  stream.write("x", 1);  // an odd last byte is ignored
  // The odd byte counts in the size, 10 + 1 = 11, but not in the text.
  EXPECT_EQ(stream.getSize(), 11u);
  EXPECT_EQ(stream.toWString(), u"Gr\u00fc\u00dfe");

  // A buffer that exists but holds nothing gives an empty text too.
  StringStream overwritten(16);
  overwritten.write("z", 1);
  // One byte is not a whole UTF-16 unit, so the text is empty.
  EXPECT_EQ(overwritten.toWString(), u"");
}

TEST(CopyStreamTest, CopiesFromThePositionToTheEnd) {
  MemoryStream source(0);
  std::vector<std::uint8_t> data = pattern(1000);
  source.write(data.data(), 1000);
  source.setPosition(100);

  SmartPointer<StreamBase> destination(new MemoryStream(16));
  destination->write("head", 4);
  // Copies in 64-byte pieces the 900 bytes from position 100 to the end, appending them after
  // "head" at the destination's position 4.
  EXPECT_EQ(copyStream(source, *destination, 64), 900u);
  EXPECT_EQ(destination->getSize(), 904u);

  // A source at its end copies nothing and writes nothing.
  EXPECT_EQ(destination->copyFrom(source, 4096), 0u);
  EXPECT_EQ(destination->getSize(), 904u);

  destination->setPosition(4);
  // From 4, the destination holds exactly the source's bytes from 100 on.
  EXPECT_EQ(readRest(*destination), std::vector<std::uint8_t>(data.begin() + 100, data.end()));
}

}  // namespace
}  // namespace zor::base
