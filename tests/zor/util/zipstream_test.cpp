/*
 * Tests ZipStream in both directions against zlib as a reference. Raw deflate written through a
 * ZipStream into a memory stream must inflate with zlib's raw inflater, and the same bytes read
 * back through an inflating ZipStream must give the input again, across sizes, data kinds and read
 * piece sizes. Further tests cover truncated or corrupt input, refused seeks and writes, finishing
 * the data in the destructor, and ZipDecryptionStream, which writes in 4096-byte pieces and can
 * sit under a ZipStream in either direction.
 */
#include "zor/util/zipstream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "zor/util/ziptest.h"
#include "zor/util/zipdecryptionstream.h"

namespace zor::util {
namespace {

using base::MemoryStream;
using base::SmartPointer;
using base::StreamBase;
using test::contentsOf;
using test::expectUtilFailure;
using test::raised;
using test::readAll;
using test::sampleData;

// The position goes back to 0 after writing, so the first read from the returned stream starts at
// the data rather than at its end.
SmartPointer<MemoryStream> memoryWith(const std::string& data) {
  SmartPointer<MemoryStream> stream(new MemoryStream(4096));
  stream->write(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()));
  stream->setPosition(0);
  return stream;
}

// Raw deflate of `data` through a ZipStream, written in pieces of `piece` bytes.
std::string deflateRaw(const std::string& data, std::uint32_t piece) {
  SmartPointer<MemoryStream> out(new MemoryStream(4096));
  SmartPointer<ZipStream> zip(new ZipStream(out, ZipStream::modeDeflate));
  for (std::size_t at = 0; at < data.size(); at += piece) {
    // The last piece is the remainder: 2500 bytes in pieces of 1000 are written as 1000, 1000 and
    // 500.
    auto n = static_cast<std::uint32_t>(std::min<std::size_t>(piece, data.size() - at));
    zip->write(reinterpret_cast<const std::uint8_t*>(data.data() + at), n);
  }
  EXPECT_EQ(zip->getUncompressedCount(), data.size());
  // The compressed count is compared with the output size only after close, because the test
  // expects all deflate data to be in `out` by then.
  zip->close();
  EXPECT_FALSE(zip->isOpen());
  EXPECT_EQ(zip->getCompressedCount(), out->getSize());
  return contentsOf(*out);
}

// Raw inflate by zlib alone, as a reference.
std::string inflateByZlib(const std::string& compressed, std::size_t size) {
  z_stream z{};
  // A negative window size selects zlib's raw deflate format, with no zlib header or checksum,
  // which is the form deflateRaw must produce.
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  // The output has room for one byte more than expected, so a longer result shows up as a mismatch
  // in the returned text.
  std::string out(size + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH in a single call needs all the input and enough room for all the output; Z_STREAM_END
  // shows that the end marker was reached.
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

TEST(ZipStreamTest, DeflatesAndInflatesRawDataOfEverySize) {
  // The sizes cover empty data, one byte, one byte below 4096, exactly 4096, and data large enough
  // for many deflate calls. The seed is the size, so each size gets its own data.
  for (std::size_t size : {0u, 1u, 4095u, 4096u, 100000u}) {
    for (bool compressible : {true, false}) {
      std::string data = sampleData(size, compressible, static_cast<unsigned>(size));
      std::string compressed = deflateRaw(data, 1000);
      EXPECT_EQ(inflateByZlib(compressed, size), data) << size;
      // Only text-like data above 4096 bytes has to shrink below half its size; noise and small
      // inputs are only checked for a correct round trip.
      if (compressible && size > 4096) {
        EXPECT_LT(compressed.size(), size / 2);
      }

      for (std::uint32_t piece : {1u, 777u, 4096u, 70000u}) {
        // Reads of one byte at a time run only for the small sizes, never for the 100000-byte
        // data.
        if (piece == 1 && size > 5000) continue;
        SmartPointer<ZipStream> zip(new ZipStream(memoryWith(compressed), ZipStream::modeInflate));
        EXPECT_EQ(readAll(*zip, piece), data) << size << " " << piece;
        EXPECT_FALSE(zip->isOpen());
        EXPECT_EQ(zip->getUncompressedCount(), size);
        // The position counts the uncompressed bytes handed out, while the compressed count must
        // equal the whole input consumed.
        EXPECT_EQ(zip->getPosition(), size);
        EXPECT_EQ(zip->getCompressedCount(), compressed.size());
        std::uint8_t byte;
        EXPECT_EQ(zip->read(&byte, 1), 0u);  // after the end marker
      }
    }
  }
}

TEST(ZipStreamTest, ReadsStopAtTheEndMarkerBeforeTrailingBytes) {
  std::string data = sampleData(5000, true);
  // Text after the deflate data must neither show up in the output nor be taken as corrupt data.
  SmartPointer<ZipStream> zip(new ZipStream(memoryWith(deflateRaw(data, 5000) + "trailing bytes"), ZipStream::modeInflate));
  EXPECT_EQ(readAll(*zip), data);
}

TEST(ZipStreamTest, TruncatedOrCorruptDataIsAnError) {
  std::string compressed = deflateRaw(sampleData(50000, false), 4096);
  // Keeping 0 bytes, 1 byte, half, or all but the last byte leaves the deflate data without its
  // end. Each case must raise the corrupt zip file failure.
  for (std::size_t keep : {std::size_t{0}, std::size_t{1}, compressed.size() / 2, compressed.size() - 1}) {
    SmartPointer<ZipStream> zip(new ZipStream(memoryWith(compressed.substr(0, keep)), ZipStream::modeInflate));
    expectUtilFailure(raised([&] { readAll(*zip); }), MSG_CorruptZipFile, "Corrupt zip file.");
    EXPECT_FALSE(zip->isOpen());
    std::uint8_t byte;
    // After the failure the stream is closed, so a further read returns 0 instead of raising
    // again.
    EXPECT_EQ(zip->read(&byte, 1), 0u);
    zip->close();  // returns at once after the error
    EXPECT_FALSE(zip->isOpen());
  }

  // Input that is not deflate data at all fails the same way as input that has been cut short.
  SmartPointer<ZipStream> garbage(new ZipStream(memoryWith(std::string(100, '\xFF')), ZipStream::modeInflate));
  expectUtilFailure(raised([&] { readAll(*garbage); }), MSG_CorruptZipFile, "Corrupt zip file.");
}

TEST(ZipStreamTest, PositionIsFixedAndWrongUseIsRefused) {
  // An empty memory stream with capacity 0 serves both streams in this test.
  SmartPointer<MemoryStream> out(new MemoryStream(0));
  SmartPointer<ZipStream> inflating(new ZipStream(out, ZipStream::modeInflate));
  EXPECT_EQ(inflating->getSize(), 0u);
  // Any change of position is refused, even to 0.
  expectUtilFailure(raised([&] { inflating->setPosition(0); }), MSG_CanNotChangePosition, "Can not change position.");
  std::uint8_t byte = 1;
  // An inflating stream refuses writes with the zip stream error.
  expectUtilFailure(raised([&] { inflating->write(&byte, 1); }), MSG_ZipStreamError, "Zip stream error.");

  SmartPointer<ZipStream> deflating(new ZipStream(out, ZipStream::modeDeflate));
  // A deflating stream returns 0 from a read instead of raising.
  EXPECT_EQ(deflating->read(&byte, 1), 0u);
  deflating->write(&byte, 1);
  deflating->close();
  deflating->close();  // nothing more
  // A write after close is refused instead of driving a finished deflater.
  expectUtilFailure(raised([&] { deflating->write(&byte, 1); }), MSG_ZipStreamError, "Zip stream error.");
  // Only the one byte with value 1, written before close, may come out; the refused write added
  // nothing.
  EXPECT_EQ(inflateByZlib(contentsOf(*out), 1), std::string(1, '\1'));
}

TEST(ZipStreamTest, DestructorFinishesTheDeflateData) {
  SmartPointer<MemoryStream> out(new MemoryStream(0));
  {
    SmartPointer<ZipStream> zip(new ZipStream(out, ZipStream::modeDeflate));
    // The stream is never closed here. Dropping its last reference at the end of the scope must
    // finish the deflate data, or zlib would not find the end marker.
    zip->write(reinterpret_cast<const std::uint8_t*>("abcabcabc"), 9);
  }
  EXPECT_EQ(inflateByZlib(contentsOf(*out), 9), "abcabcabc");
}

TEST(ZipDecryptionStreamTest, EncryptsInPiecesOf4096AndDecryptsOnRead) {
  std::string data = sampleData(10000, false);
  SmartPointer<test::RecordingStream> out(new test::RecordingStream);
  // The recording stream keeps the size of each write, so the piece sizes can be checked.
  SmartPointer<ZipDecryptionStream> writer(
      new ZipDecryptionStream(out, std::make_unique<ZipCryptoKeys>(test::bytesOf("key"))));
  writer->write(reinterpret_cast<const std::uint8_t*>(data.data()), 10000);
  // The 10000 bytes arrive as two full pieces of 4096 and a remainder of 10000 - 8192 = 1808.
  EXPECT_EQ(out->writes, (std::vector<std::uint32_t>{4096, 4096, 1808}));
  std::string encrypted = out->contents();
  EXPECT_NE(encrypted, data);

  // The same bytes as one encryption of the whole.
  std::string whole = data;
  ZipCryptoKeys keys(test::bytesOf("key"));
  keys.encrypt(whole.data(), 10000);
  // The cipher state carries across pieces, so three piecewise writes equal a single encryption of
  // all 10000 bytes.
  EXPECT_EQ(whole, encrypted);

  SmartPointer<ZipDecryptionStream> reader(
      new ZipDecryptionStream(memoryWith(encrypted), std::make_unique<ZipCryptoKeys>(test::bytesOf("key"))));
  EXPECT_EQ(reader->getSize(), 10000u);
  reader->setPosition(5000);  // ignored
  // Unlike ZipStream, setting a position raises nothing here, and the position stays at 0.
  EXPECT_EQ(reader->getPosition(), 0u);
  EXPECT_EQ(readAll(*reader, 333), data);
  // Reaching the end does not close the decryption stream, unlike an inflating ZipStream.
  EXPECT_TRUE(reader->isOpen());
}

TEST(ZipDecryptionStreamTest, DecryptedDeflateDataInflates) {
  std::string data = sampleData(20000, true);
  SmartPointer<MemoryStream> out(new MemoryStream(4096));
  {
    SmartPointer<ZipDecryptionStream> cipher(
        new ZipDecryptionStream(out, std::make_unique<ZipCryptoKeys>(test::bytesOf("pw"))));
    // Data flows through deflate, then encryption, then memory: the ZipStream writes its
    // compressed bytes into the cipher stream over `out`.
    SmartPointer<ZipStream> zip(new ZipStream(cipher, ZipStream::modeDeflate));
    zip->write(reinterpret_cast<const std::uint8_t*>(data.data()), 20000);
    // Close runs inside the scope, so the last deflate output passes through the cipher before the
    // streams are dropped.
    zip->close();
  }
  // `out` goes back to 0 so the reading chain starts at the first encrypted byte.
  out->setPosition(0);
  SmartPointer<ZipDecryptionStream> cipher(
      new ZipDecryptionStream(out, std::make_unique<ZipCryptoKeys>(test::bytesOf("pw"))));
  SmartPointer<ZipStream> zip(new ZipStream(cipher, ZipStream::modeInflate));
  EXPECT_EQ(readAll(*zip), data);
}

}  // namespace
}  // namespace zor::util
