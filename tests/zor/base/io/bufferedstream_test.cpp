/*
 * Checks BufferedStream by putting a RecordingStream under it: a MemoryStream that logs the count
 * of each read and write, each position move and each flush that reaches it. Each test can then
 * see which calls the buffer held back and which it passed on. The fixture makes one
 * RecordingStream per test. keep_ holds it for the test's lifetime, and innerPointer wraps the
 * same raw pointer for each BufferedStream. Read tests fill the inner stream first with fill,
 * which bypasses the recording. Write tests inspect writes and contents after the buffer has had
 * to give its bytes up.
 */
#include "zor/base/io/bufferedstream.h"

#include <gtest/gtest.h>

#include <functional>

#include "zor/base/io/streamtest.h"
#include "zor/base/io/memorystream.h"

namespace zor::base {
namespace {

using test::pattern;
using test::readRest;

// A memory stream that records the calls that reach it.
class RecordingStream : public MemoryStream {
 public:
  // Step 0: as MemoryStreamTest shows, the capacity then grows by exactly the overrun of each
  // write.
  RecordingStream() : MemoryStream(0) {}

  using MemoryStream::write;

  // Records the count asked for, not the count the memory stream returns.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    reads.push_back(count);
    return MemoryStream::read(buffer, count);
  }
  void write(const std::uint8_t* bytes, std::uint32_t count) override {
    // Raises before anything is recorded or stored, so a failing write leaves both writes and the
    // contents unchanged.
    if (failWrites) raise(MSG_ErrorWritingStream, FNC_write, CLS_MemoryStream, "test", 1);
    writes.push_back(count);
    MemoryStream::write(bytes, count);
  }
  // Counts every move made through the override, even one to the position the stream already has;
  // fill calls the base version so it is not counted.
  void setPosition(std::uint32_t position) override {
    ++moves;
    MemoryStream::setPosition(position);
  }
  // Only counted, and close only sets a flag, so the bytes stay readable through contents after
  // BufferedStream closes or flushes.
  void flush() override { ++flushes; }
  void close() override { closed = true; }
  bool isOpen() override { return !closed; }

  // Fills the stream without recording and puts it back at 0.
  void fill(const std::vector<std::uint8_t>& data) {
    // Calls the base write directly, so filling shows up in neither writes nor moves.
    MemoryStream::write(data.data(), static_cast<std::uint32_t>(data.size()));
    MemoryStream::setPosition(0);
  }
  std::vector<std::uint8_t> contents() {
    std::vector<std::uint8_t> result(getSize());
    // The guard matters because the buffer is null while the capacity is 0, which is the case
    // before any write.
    if (!result.empty()) std::copy(getBuffer(), getBuffer() + getSize(), result.begin());
    return result;
  }
  // Clears only the counters; closed, failWrites and the stored bytes stay.
  void forget() {
    reads.clear();
    writes.clear();
    moves = flushes = 0;
  }

  std::vector<std::uint32_t> reads;
  std::vector<std::uint32_t> writes;
  int moves = 0;
  int flushes = 0;
  bool closed = false;
  bool failWrites = false;
};

class BufferedStreamTest : public ::testing::Test {
 protected:
  RecordingStream& inner() { return *recording_; }
  SmartPointer<StreamBase> innerPointer() { return SmartPointer<StreamBase>(recording_); }

  RecordingStream* recording_ = new RecordingStream;
  SmartPointer<StreamBase> keep_{recording_};
};

TEST_F(BufferedStreamTest, ReadModeReadsWholeBuffersAndMovesInsideThem) {
  std::vector<std::uint8_t> data = pattern(10000);
  inner().fill(data);
  BufferedStream stream(innerPointer(), 4096, true);

  std::vector<std::uint8_t> buffer(5000);
  // A 100-byte read pulls one whole 4096-byte buffer from the inner stream, which then stands at
  // 4096.
  EXPECT_EQ(stream.read(buffer.data(), 100), 100u);
  EXPECT_EQ(inner().reads, std::vector<std::uint32_t>{4096});
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 100), pattern(100));
  EXPECT_EQ(stream.getPosition(), 100u);

  // Positions 0 to 4095 all lie inside the buffered range, so only the logical position changes
  // and the inner stream stays at 4096.
  for (std::uint32_t position : {0u, 3000u, 4095u}) {
    stream.setPosition(position);
    EXPECT_EQ(stream.getPosition(), position);
    EXPECT_EQ(inner().getPosition(), 4096u);
  }
  stream.setPosition(3000);
  EXPECT_EQ(stream.read(buffer.data(), 50), 50u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 50), pattern(50, 3000));
  // Neither the earlier moves nor the read at 3000 reached the inner stream.
  EXPECT_EQ(inner().moves, 0);
  EXPECT_EQ(inner().reads.size(), 1u);

  // Outside the buffer the inner stream moves.
  stream.setPosition(4096);
  // 4096 is one past the buffered range, so the inner stream is moved, even though it already
  // stands at 4096.
  EXPECT_EQ(inner().moves, 1);
  EXPECT_EQ(inner().getPosition(), 4096u);
  EXPECT_EQ(stream.getSize(), 10000u);
}

TEST_F(BufferedStreamTest, LargeReadsBypassTheBuffer) {
  std::vector<std::uint8_t> data = pattern(20000);
  inner().fill(data);
  BufferedStream stream(innerPointer(), 4096, true);
  std::vector<std::uint8_t> buffer(10000);
  EXPECT_EQ(stream.read(buffer.data(), 5000), 5000u);
  // 5000 is at least the buffer size, so it goes to the inner stream as a single read and nothing
  // is buffered.
  EXPECT_EQ(inner().reads, std::vector<std::uint32_t>{5000});
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 5000), pattern(5000));

  // 100 of a buffer's 4096 taken; then a read whose rest after the 3996 left is exactly the
  // buffer size goes past the buffer.
  EXPECT_EQ(stream.read(buffer.data(), 100), 100u);
  // Trace: 100 refills the buffer from 5000 with 4096 and leaves 3996. This call takes those 3996,
  // and its remaining 4096 is not below the buffer size, so it is read directly. Position 5100 +
  // 8092 = 13192.
  EXPECT_EQ(stream.read(buffer.data(), 3996 + 4096), 3996u + 4096u);
  EXPECT_EQ(inner().reads, (std::vector<std::uint32_t>{5000, 4096, 4096}));
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 8092), pattern(8092, 5100));
  EXPECT_EQ(stream.getPosition(), 13192u);

  // A rest of one byte less refills the buffer instead.
  EXPECT_EQ(stream.read(buffer.data(), 4095), 4095u);
  EXPECT_EQ(inner().reads.back(), 4096u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 4095), pattern(4095, 13192));
}

TEST_F(BufferedStreamTest, ReadsAcrossTheBufferSizeRefillOnceAndLoseNothing) {
  std::vector<std::uint8_t> data = pattern(1000);
  // Buffer sizes around the data's 1000 bytes and piece sizes around 16 and above 1000 exercise
  // refills, direct reads and short final reads. Each case uses a fresh plain MemoryStream.
  for (std::uint32_t bufferSize : {1u, 16u, 64u, 999u, 1000u, 1001u}) {
    for (std::uint32_t piece : {1u, 7u, 15u, 16u, 17u, 100u, 2000u}) {
      SCOPED_TRACE(::testing::Message() << "buffer " << bufferSize << " piece " << piece);
      SmartPointer<StreamBase> inner(new MemoryStream(0));
      inner->write(data.data(), 1000);
      inner->setPosition(0);
      BufferedStream stream(inner, bufferSize, true);
      EXPECT_EQ(readRest(stream, piece), data);
      EXPECT_EQ(stream.getPosition(), 1000u);
    }
  }

  // A call refills at most once: 10 of 16 buffered, then 10 asked with 6 left.
  std::vector<std::uint8_t> sixteen = pattern(40);
  inner().fill(sixteen);
  BufferedStream stream(innerPointer(), 16, true);
  std::uint8_t buffer[40];
  // Trace with buffer 16: the first read fetches 16 and keeps 6. The second takes those 6, then
  // refills with 16 for the missing 4, leaving 12 buffered and the inner stream at 32.
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  EXPECT_EQ(inner().reads, (std::vector<std::uint32_t>{16, 16}));
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 10), pattern(10, 10));
  // 12 left in the buffer, 8 in the inner stream: asked 25, a refill gives 8.
  EXPECT_EQ(stream.read(buffer, 25), 20u);
  // At the end, a read returns 0.
  EXPECT_EQ(stream.read(buffer, 25), 0u);
}

TEST_F(BufferedStreamTest, WriteModeKeepsSmallWritesUntilTheyMustGo) {
  const std::vector<std::uint8_t> data = pattern(1000);
  struct Row {
    const char* name;
    // Each row is something that must make the pending 1000 bytes leave as one inner write.
    // flushes is how many times that trigger forwards a flush to the inner stream.
    std::function<void(BufferedStream&)> trigger;
    int flushes;
  } rows[] = {
      {"flush", [](BufferedStream& s) { s.flush(); }, 1},
      {"close", [](BufferedStream& s) { s.close(); }, 0},
      {"move outside", [](BufferedStream& s) { s.setPosition(1000); }, 0},
      {"switch to reading",
       [](BufferedStream& s) {
         std::uint8_t b[1];
         s.read(b, 1);
       },
       0},
      {"flushBuffer", [](BufferedStream& s) { EXPECT_TRUE(s.flushBuffer()); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh recording stream per row, owned by keep; the cast gives access to its logs.
    SmartPointer<StreamBase> keep(new RecordingStream);
    auto& inner = static_cast<RecordingStream&>(*keep);
    BufferedStream stream(keep, 4096, false);
    // Ten 100-byte writes fit in the 4096-byte buffer, so nothing reaches the inner stream yet.
    // Size and position already count the pending bytes.
    for (int i = 0; i < 10; ++i) stream.write(data.data() + i * 100, 100);
    EXPECT_TRUE(inner.writes.empty());
    EXPECT_EQ(stream.getPosition(), 1000u);
    EXPECT_EQ(stream.getSize(), 1000u);
    row.trigger(stream);
    // All ten small writes arrive as a single write of 1000.
    EXPECT_EQ(inner.writes, std::vector<std::uint32_t>{1000});
    EXPECT_EQ(inner.flushes, row.flushes);
    EXPECT_EQ(inner.contents(), data);
  }

  // Destruction writes the pending bytes and flushes the inner stream.
  {
    BufferedStream stream(innerPointer(), 4096, false);
    stream.write(data.data(), 300);
    EXPECT_EQ(stream.getSize(), 300u);
  }
  // The destructor wrote the 300 pending bytes and then flushed the inner stream once.
  EXPECT_EQ(inner().writes, std::vector<std::uint32_t>{300});
  EXPECT_EQ(inner().flushes, 1);

  // With nothing pending, destruction leaves the inner stream alone.
  inner().forget();
  { BufferedStream stream(innerPointer(), 4096, false); }
  EXPECT_EQ(inner().flushes, 0);
}

TEST_F(BufferedStreamTest, LargeWritesGoStraightThrough) {
  std::vector<std::uint8_t> data = pattern(5100);
  BufferedStream stream(innerPointer(), 4096, false);
  stream.write(data.data(), 100);
  // 5000 exceeds the 4096 buffer. The 100 pending bytes go out first as their own write, then the
  // 5000 go straight to the inner stream.
  stream.write(data.data() + 100, 5000);
  EXPECT_EQ(inner().writes, (std::vector<std::uint32_t>{100, 5000}));
  EXPECT_EQ(inner().contents(), data);

  // Exactly the buffer size is still buffered.
  inner().forget();
  // The buffer is empty after the direct write, so 4096 bytes fit exactly and stay pending.
  stream.write(data.data(), 4096);
  EXPECT_TRUE(inner().writes.empty());
}

TEST_F(BufferedStreamTest, WritesAcrossTheBufferSizeLoseNothing) {
  std::vector<std::uint8_t> data = pattern(1000);
  for (std::uint32_t bufferSize : {1u, 16u, 64u, 1000u}) {
    for (std::uint32_t piece : {1u, 7u, 16u, 17u, 100u, 1000u}) {
      SCOPED_TRACE(::testing::Message() << "buffer " << bufferSize << " piece " << piece);
      SmartPointer<StreamBase> keep(new RecordingStream);
      auto& inner = static_cast<RecordingStream&>(*keep);
      {
        BufferedStream stream(keep, bufferSize, false);
        for (std::uint32_t done = 0; done < 1000; done += piece) {
          stream.write(data.data() + done, std::min(piece, 1000 - done));
        }
        EXPECT_EQ(stream.getPosition(), 1000u);
      }
      EXPECT_EQ(inner.contents(), data);
      // Only when pieces fit the buffer is every inner write bounded by it. Larger pieces may go
      // straight through, as LargeWritesGoStraightThrough shows.
      if (piece <= bufferSize) {
        for (std::uint32_t count : inner.writes) EXPECT_LE(count, bufferSize);
      }
    }
  }

  // Buffer 16: 10 bytes, then 10 more fill the buffer up with 6, write 16 and keep 4.
  BufferedStream stream(innerPointer(), 16, false);
  std::vector<std::uint8_t> twenty = pattern(20);
  stream.write(twenty.data(), 10);
  stream.write(twenty.data() + 10, 10);
  // The full 16-byte buffer went out once; the 4 remaining bytes are still pending.
  EXPECT_EQ(inner().writes, std::vector<std::uint32_t>{16});
  EXPECT_EQ(stream.getPosition(), 20u);
  stream.flush();
  // The flush sends the remaining 4, and the inner stream holds all 20 in order.
  EXPECT_EQ(inner().writes, (std::vector<std::uint32_t>{16, 4}));
  EXPECT_EQ(inner().contents(), twenty);
}

TEST_F(BufferedStreamTest, RewritingInsidePendingBytesKeepsTheRest) {
  std::vector<std::uint8_t> data = pattern(1000);
  BufferedStream stream(innerPointer(), 4096, false);
  for (int i = 0; i < 10; ++i) stream.write(data.data() + i * 100, 100);
  // 950 lies inside the pending bytes, so the move stays in the buffer and the inner stream is not
  // touched.
  stream.setPosition(950);
  EXPECT_EQ(inner().moves, 0);
  EXPECT_EQ(stream.getPosition(), 950u);
  std::vector<std::uint8_t> ten(10, 0xAB);
  // Overwrites pending bytes 950 to 959. The size stays 1000 because nothing goes past the pending
  // end.
  stream.write(ten.data(), 10);
  EXPECT_EQ(stream.getPosition(), 960u);
  EXPECT_EQ(stream.getSize(), 1000u);
  EXPECT_TRUE(inner().writes.empty());

  // A flush writes all 1000 and leaves the position where it was, so the next write lands there.
  stream.flush();
  // The original bytes and the overwritten ones leave together in one write of 1000.
  EXPECT_EQ(inner().writes, std::vector<std::uint32_t>{1000});
  EXPECT_EQ(stream.getPosition(), 960u);
  // Lands at 960 to 964, so together with the first overwrite the bytes 950 to 964 are 0xAB.
  stream.write(ten.data(), 5);
  stream.flush();

  std::vector<std::uint8_t> expected = data;
  std::fill(expected.begin() + 950, expected.begin() + 965, 0xAB);
  EXPECT_EQ(inner().contents(), expected);
}

TEST_F(BufferedStreamTest, ALargeWriteBehindPendingBytesCoversThem) {
  std::vector<std::uint8_t> data = pattern(1000);
  // Buffer 64 with 60 bytes pending, then a move back to 10, inside them.
  BufferedStream stream(innerPointer(), 64, false);
  stream.write(data.data(), 60);
  stream.setPosition(10);
  std::vector<std::uint8_t> big(100, 0xCD);
  stream.write(big.data(), 100);
  // The 100-byte write exceeds the buffer. Only the 10 pending bytes before the position go out;
  // the write then covers 10 to 109, which includes the rest of the pending bytes.
  EXPECT_EQ(inner().writes, (std::vector<std::uint32_t>{10, 100}));
  std::vector<std::uint8_t> expected(data.begin(), data.begin() + 10);
  expected.insert(expected.end(), big.begin(), big.end());
  // The file is the first 10 bytes of data followed by 100 bytes of 0xCD; pending bytes 10 to 59
  // never reach it separately.
  EXPECT_EQ(inner().contents(), expected);
}

TEST_F(BufferedStreamTest, SwitchingModesKeepsTheLogicalPosition) {
  std::vector<std::uint8_t> data = pattern(10000);
  inner().fill(data);
  BufferedStream stream(innerPointer(), 4096, true);
  std::uint8_t buffer[10];
  // The read fills the buffer, so the inner stream stands at 4096 while the logical position is
  // 10.
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  EXPECT_EQ(inner().getPosition(), 4096u);

  // Reading to writing: the write lands at 10, not where the inner stream stood.
  std::vector<std::uint8_t> five(5, 0xEE);
  // The stream switches to writing at logical position 10; the five bytes stay pending.
  stream.write(five.data(), 5);
  EXPECT_FALSE(stream.isReadMode());
  EXPECT_EQ(stream.getPosition(), 15u);

  // Writing to reading: the pending bytes go out, then reading continues at 15.
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  EXPECT_TRUE(stream.isReadMode());
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 10), pattern(10, 15));
  std::vector<std::uint8_t> expected = data;
  std::fill(expected.begin() + 10, expected.begin() + 15, 0xEE);
  EXPECT_EQ(inner().contents(), expected);
}

TEST_F(BufferedStreamTest, FlushInReadModeKeepsThePosition) {
  std::vector<std::uint8_t> data = pattern(10000);
  inner().fill(data);
  BufferedStream stream(innerPointer(), 4096, true);
  std::uint8_t buffer[10];
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  // In read mode, flush still reaches the inner stream, and it does not disturb the buffered read
  // position.
  stream.flush();
  EXPECT_EQ(inner().flushes, 1);
  EXPECT_EQ(stream.getPosition(), 10u);
  EXPECT_EQ(stream.read(buffer, 10), 10u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 10), pattern(10, 10));
}

TEST_F(BufferedStreamTest, OpenStateAndFailures) {
  // A BufferedStream over a null pointer reports itself as not open.
  BufferedStream empty(SmartPointer<StreamBase>(), 16, true);
  EXPECT_FALSE(empty.isOpen());

  // Allocated on the heap so its destruction can be wrapped in EXPECT_NO_THROW.
  auto* stream = new BufferedStream(innerPointer(), 16, false);
  EXPECT_TRUE(stream->isOpen());
  stream->write("abc", 3);

  // The destructor swallows a failure of the pending write.
  inner().failWrites = true;
  EXPECT_NO_THROW(delete stream);
  EXPECT_EQ(inner().flushes, 0);

  BufferedStream closing(innerPointer(), 16, false);
  // close reaches the inner stream.
  closing.close();
  EXPECT_TRUE(inner().closed);
  EXPECT_FALSE(closing.isOpen());
}

}  // namespace
}  // namespace zor::base
