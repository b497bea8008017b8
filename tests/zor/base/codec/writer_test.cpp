// Text, binary and wide-string writers, and the binary reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zor/base/codec/ascii7bitencoder.h"
#include "zor/base/codec/binaryreader.h"
#include "zor/base/codec/binarywriter.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/codec/nativebinaryencoder.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/codec/utf16encoder.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/records.h"
#include "zor/base/io/streamtest.h"

namespace zor::base {
namespace {

using test::bytes;
using test::contents;
using test::expectStreamFailure;
using test::raised;

// An encoder that reports its destruction.
class TrackedEncoder : public Ascii7BitEncoder {
 public:
  // `deleted_` refers to the test's counter, so the test can see whether the writer deleted this
  // encoder.
  TrackedEncoder(char16_t replacement, int& deleted) : Ascii7BitEncoder(replacement), deleted_(deleted) {}
  ~TrackedEncoder() override { ++deleted_; }

 private:
  int& deleted_;
};

// The reason is compared by address and must be the same record object; an exception other than
// FatalException is not caught here.
template <class Call>
void expectFatal(Call call, const MessageRecord& reason) {
  try {
    call();
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalException& fatal) {
    EXPECT_EQ(fatal.getReason(), &reason);
  }
}

TEST(WStringWriter, CollectsWhatIsWritten) {
  SmartPointer<WStringWriter> writer(new WStringWriter);
  EXPECT_EQ(writer->toWString(), u"");
  // Returns encoded bytes: 3 characters times 2 is 6; "-5" then gives 4.
  EXPECT_EQ(writer->write(u"abc"), 6);
  EXPECT_EQ(writer->writeInt(-5), 4);
  EXPECT_EQ(writer->toWString(), u"abc-5");
  // 10 bytes for the five units of "abc-5".
  EXPECT_EQ(writer->getStringStream().getSize(), 10u);
  EXPECT_EQ(writer->getStringStream().getGrowthStep(), 4096u);
  EXPECT_STREQ(writer->getEncoder().getName(), "UTF-16");
  // No header unless asked for.
  EXPECT_NE(writer->toWString().front(), u'\uFEFF');
}

TEST(TextWriter, TypedWrites) {
  SmartPointer<WStringWriter> writer(new WStringWriter);
  EXPECT_EQ(writer->write(WString(u"w,")), 4);
  // The narrow string is read as UTF-8: C3 A9 becomes one é, so three units give 6 bytes.
  EXPECT_EQ(writer->write("n\xC3\xA9,"), 6);
  EXPECT_EQ(writer->writeString("s,"), 4);
  // "0.5" is 3 units, which gives 6 bytes.
  EXPECT_EQ(writer->writeDouble(0.5), 6);
  // 4000000000 has 10 digits, so 20 bytes; the values below are likewise written as decimal text.
  EXPECT_EQ(writer->writeUInt(4000000000u), 20);
  EXPECT_EQ(writer->writeUShort(65535), 10);
  EXPECT_EQ(writer->writeShort(-1), 4);
  // An unsigned char is written as the number "255"; writeChar writes ';' as a character.
  EXPECT_EQ(writer->writeUChar(255), 6);
  EXPECT_EQ(writer->writeChar(';'), 2);
  EXPECT_EQ(writer->writeBool(false), 10);
  *writer << 1 << 2;
  // operator<< writes the ints as text too, with no separators.
  EXPECT_EQ(writer->toWString(), u"w,n\u00E9,s,0.5400000000065535-1255;false12");
}

TEST(TextWriter, EncoderOwnershipAndReplacementCount) {
  int deleted = 0;
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  auto* first = new TrackedEncoder(u'?', deleted);
  // Starts at 7 to show that the writer resets the count when it takes the encoder over.
  first->addNumberOfReplacements(7);
  {
    // The writer takes ownership of the raw encoder pointer.
    SmartPointer<TextWriter> writer(new TextWriter(stream, first));
    EXPECT_EQ(&writer->getEncoder(), first);
    EXPECT_EQ(first->getNumberOfReplacements(), 0u);  // reset when taken over

    // é is not 7-bit, so it is written as '?' and counted as one replacement.
    EXPECT_EQ(writer->write(u"\u00E9a"), 2);
    EXPECT_EQ(first->getNumberOfReplacements(), 1u);
    EXPECT_EQ(contents(*stream), bytes("?a"));

    // The same object again: kept alive, its count reset.
    writer->setEncoder(first);
    // Setting the same pointer again does not delete it.
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(first->getNumberOfReplacements(), 0u);

    auto* second = new TrackedEncoder(u'#', deleted);
    second->addNumberOfReplacements(3);
    writer->setEncoder(second);
    // Setting a different encoder deletes the previous one.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(second->getNumberOfReplacements(), 0u);
    EXPECT_EQ(&writer->getEncoder(), second);
    EXPECT_EQ(writer->getStream().getBody(), stream.getBody());
  }
  // Leaving the scope destroys the writer, which deletes `second`.
  EXPECT_EQ(deleted, 2);  // the writer deletes its encoder
  // The writer has released its reference to the stream.
  EXPECT_EQ(stream->getReferenceCount(), 1u);
}

TEST(Writer, WithoutEncoderOrStreamIsFatal) {
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // A null encoder is accepted at construction and fails only when it is used.
  SmartPointer<TextWriter> writer(new TextWriter(stream, nullptr));
  // A missing encoder raises AutoPointerInvalid, while a missing stream raises
  // SmartPointerNotValid below.
  expectFatal([&] { writer->writeInt(1); }, MSG_AutoPointerInvalid);
  expectFatal([&] { writer->getEncoder(); }, MSG_AutoPointerInvalid);
  writer->setEncoder(new Utf16Encoder);
  // "1" is one UTF-16 unit, which gives 2 bytes.
  EXPECT_EQ(writer->writeInt(1), 2);

  SmartPointer<BinaryWriter> binary(new BinaryWriter(SmartPointer<StreamBase>()));
  expectFatal([&] { binary->writeInt(1); }, MSG_SmartPointerNotValid);
}

TEST(BinaryWriter, WritesRecordsThroughTheNativeEncoder) {
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  SmartPointer<BinaryWriter> writer(new BinaryWriter(stream));
  EXPECT_STREQ(writer->getEncoder().getName(), "BIN-NATIVE");
  // Little-endian: 0x04034B50 is stored as 50 4B 03 04.
  EXPECT_EQ(writer->writeUInt(0x04034B50u), 4);
  *writer << 0x0014 << 0x0800;
  EXPECT_EQ(writer->writeUChar(0xAB), 1);
  EXPECT_EQ(writer->writeBool(true), 1);
  // -1 as a short is FF FF, and -2 as an int is FE FF FF FF.
  EXPECT_EQ(writer->writeShort(-1), 2);
  EXPECT_EQ(writer->writeInt(-2), 4);
  EXPECT_EQ(writer->writeChar('c'), 1);
  // 1.0 is stored as an IEEE double: six zero bytes, then F0 3F.
  EXPECT_EQ(writer->writeDouble(1.0), 8);
  // A wide character is stored as one 16-bit unit, E9 00; the narrow strings that follow are
  // single bytes.
  EXPECT_EQ(writer->write(u"\u00E9"), 2);
  EXPECT_EQ(writer->writeString("ab"), 2);
  EXPECT_EQ(writer->write("d"), 1);
  EXPECT_EQ(contents(*stream),
            (std::vector<std::uint8_t>{0x50, 0x4B, 0x03, 0x04, 0x14, 0x00, 0x00, 0x08, 0xAB, 0x01, 0xFF, 0xFF, 0xFE,
                                       0xFF, 0xFF, 0xFF, 'c', 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xE9, 0x00, 'a', 'b', 'd'}));

  auto* encoder = new NativeBinaryEncoder;
  writer->setEncoder(encoder);
  EXPECT_EQ(&writer->getEncoder(), encoder);
  // Passing the same pointer again keeps the encoder alive, so the write below still works.
  writer->setEncoder(encoder);  // the same object stays
  EXPECT_EQ(writer->writeUShort(1), 2);
}

TEST(BinaryReader, ReadsFixedValuesAndPresizedStrings) {
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // The layout is a uint32 1, a uint16 0x1234, the byte 0xFE, then "ab" and the units A and B.
  const std::vector<std::uint8_t> data = {0x01, 0x00, 0x00, 0x00, 0x34, 0x12, 0xFE, 'a', 'b', 0x41, 0x00, 0x42, 0x00};
  stream->write(data.data(), static_cast<std::uint32_t>(data.size()));
  stream->setPosition(0);
  SmartPointer<BinaryReader> reader(new BinaryReader(stream));
  EXPECT_TRUE(reader->getDecoder().isValid());

  std::uint32_t u32 = 0;
  std::uint16_t u16 = 0;
  std::uint8_t u8 = 0;
  // The string is sized in advance; readString fills as many characters as it holds.
  std::string narrow(2, ' ');
  WString wide(3, u'-');
  EXPECT_EQ(reader->readUInt(u32), 4);
  EXPECT_EQ(u32, 1u);
  EXPECT_EQ(reader->readUShort(u16), 2);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(reader->readUChar(u8), 1);
  EXPECT_EQ(u8, 0xFE);
  EXPECT_EQ(reader->readString(narrow), 2);
  EXPECT_EQ(narrow, "ab");
  // A size of 3 asks for 6 bytes, but only 4 remain, so the third unit keeps its '-'.
  EXPECT_EQ(reader->readWString(wide), 4);  // only two units were left
  EXPECT_EQ(wide, u"AB-");
  // The stream is now empty, so another read raises an exception.
  EXPECT_THROW(reader->readUChar(u8), Exception);
}

TEST(BinaryReader, ThreeBytesAreNoUInt) {
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  stream->write(bytes("\x01\x02\x03").data(), 3);
  stream->setPosition(0);
  SmartPointer<BinaryReader> reader(new BinaryReader(stream));
  std::uint32_t value = 9;
  expectStreamFailure(raised([&] { reader->readUInt(value); }), MSG_UnexpectedEndOfStream, FNC_read,
                      CLS_NativeBinaryDecoder, "base/nativebinarydecoder", 92);
  // A failed read leaves the target unchanged.
  EXPECT_EQ(value, 9u);

  SmartPointer<BinaryReader> without(new BinaryReader(SmartPointer<StreamBase>()));
  // A null stream raises a fatal error as soon as it is used.
  expectFatal([&] { without->readUInt(value); }, MSG_SmartPointerNotValid);
}

}  // namespace
}  // namespace zor::base
