// Text and binary encoders, the binary decoder and their byte forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "zor/base/codec/ascii7bitencoder.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/io/stringstream.h"
#include "zor/base/codec/nativebinarydecoder.h"
#include "zor/base/codec/nativebinaryencoder.h"
#include "zor/base/codec/utf16encoder.h"
#include "zor/base/io/streamtest.h"

namespace zor::base {
namespace {

using test::bytes;
using test::contents;
using test::expectStreamFailure;
using test::raised;
using test::utf16Bytes;

TEST(Utf16Encoder, NameHeaderAndText) {
  Utf16Encoder encoder;
  EXPECT_STREQ(encoder.getName(), "UTF-16");
  EXPECT_EQ(encoder.getReplacementCharacter(), 0);
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // The header is the two bytes FF FE, and writeHeader returns the count it wrote.
  EXPECT_EQ(encoder.writeHeader(*stream), 2);
  EXPECT_EQ(contents(*stream), (std::vector<std::uint8_t>{0xFF, 0xFE}));

  // Four characters make five units, since U+1F600 is a surrogate pair; each unit goes low byte
  // first, giving 10 bytes.
  EXPECT_EQ(encoder.write(u"a\u00E9\u20AC\U0001F600", *stream), 10);
  EXPECT_EQ(contents(*stream), (std::vector<std::uint8_t>{0xFF, 0xFE, 0x61, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D,
                                                          0xD8, 0x00, 0xDE}));
  // Every UTF-16 text is written as it is: nothing is replaced.
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0u);
  // An empty text writes nothing.
  EXPECT_EQ(encoder.write(u"", *stream), 0);
  EXPECT_EQ(encoder.encode(u"", *stream), 0);
  // 12 is the 2 header bytes plus the 10 text bytes; the empty writes added none.
  EXPECT_EQ(stream->getSize(), 12u);
}

// Every value as the text encoders write it; the UTF-16 count is twice the length.
TEST(Utf16Encoder, ValueTexts) {
  // Each case pairs an encode overload with the text it must produce.
  struct Case {
    const char* what;
    std::function<std::int32_t(EncoderBase&, StreamBase&)> encode;
    WString text;
  };
  const std::string narrow = "n\xC3\xA9";
  const WString wide = u"w\u00E9";
  // A pointer is written as 16 zero-padded hex digits and a null char pointer as NULL; narrow text
  // is read as UTF-8, numbers in decimal and bools as words.
  const std::vector<Case> cases = {
      {"pointer", [](EncoderBase& e, StreamBase& s) { return e.encode(reinterpret_cast<const void*>(0xAB1), s); },
       u"0000000000000AB1"},
      {"narrow text", [](EncoderBase& e, StreamBase& s) { return e.encode("n\xC3\xA9", s); }, u"n\u00E9"},
      {"null narrow text", [](EncoderBase& e, StreamBase& s) { return e.encode(static_cast<const char*>(nullptr), s); },
       u"NULL"},
      {"wide text", [](EncoderBase& e, StreamBase& s) { return e.encode(u"w\u00E9", s); }, u"w\u00E9"},
      {"narrow string", [&](EncoderBase& e, StreamBase& s) { return e.encode(narrow, s); }, u"n\u00E9"},
      {"wide string", [&](EncoderBase& e, StreamBase& s) { return e.encode(wide, s); }, u"w\u00E9"},
      {"double", [](EncoderBase& e, StreamBase& s) { return e.encode(-1.5, s); }, u"-1.5"},
      {"float", [](EncoderBase& e, StreamBase& s) { return e.encode(0.25f, s); }, u"0.25"},
      {"unsigned int", [](EncoderBase& e, StreamBase& s) { return e.encode(std::uint32_t{4294967295u}, s); },
       u"4294967295"},
      {"int", [](EncoderBase& e, StreamBase& s) { return e.encode(std::int32_t{-2147483647 - 1}, s); },
       u"-2147483648"},
      {"unsigned short", [](EncoderBase& e, StreamBase& s) { return e.encode(std::uint16_t{65535}, s); }, u"65535"},
      {"short", [](EncoderBase& e, StreamBase& s) { return e.encode(std::int16_t{-32768}, s); }, u"-32768"},
      {"unsigned char", [](EncoderBase& e, StreamBase& s) { return e.encode(std::uint8_t{200}, s); }, u"200"},
      {"char", [](EncoderBase& e, StreamBase& s) { return e.encode('x', s); }, u"x"},
      {"bool true", [](EncoderBase& e, StreamBase& s) { return e.encode(true, s); }, u"true"},
      {"bool false", [](EncoderBase& e, StreamBase& s) { return e.encode(false, s); }, u"false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utf16Encoder encoder;
    SmartPointer<StringStream> stream(new StringStream(16));
    // Counts are in bytes, two per UTF-16 unit of the expected text.
    EXPECT_EQ(c.encode(encoder, *stream), static_cast<std::int32_t>(2 * c.text.size()));
    EXPECT_EQ(stream->toWString(), c.text);
  }
}

TEST(Utf16Encoder, InvalidNarrowTextIsRefusedBeforeAnythingIsWritten) {
  Utf16Encoder encoder;
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // "a\xFF" is not valid UTF-8; the whole text is refused, so even the leading a is not written.
  EXPECT_THROW(encoder.encode("a\xFF", *stream), Exception);
  EXPECT_EQ(stream->getSize(), 0u);
}

// Bytes and counts of the 7-bit encoder, by replacement character.
TEST(Ascii7BitEncoder, BytesAndReplacements) {
  struct Case {
    WString text;
    char16_t replacement;
    std::string bytes;
    std::uint32_t replacements;
  };
  // Units up to 0x7F, NUL included, pass unchanged, and anything above is replaced and counted. A
  // replacement above 0x7F is itself cut to its low seven bits: é gives i and U+01C1 gives A.
  const std::vector<Case> cases = {
      {u"plain text\r\n", 0, "plain text\r\n", 0},
      {WString(u"\u007F\u0000", 2), 0, std::string("\x7F\0", 2), 0},
      {u"caf\u00E9", u'?', "caf?", 1},
      {u"\u00E9\u0080\uFFFF\U0001F600", u'?', "?????", 5},  // a surrogate pair is two characters
      {u"\u00E9t\u00E9", u'\u00E9', "iti", 2},               // the replacement's low seven bits
      {u"x\u0100", u'\u01C1', "xA", 1},
      {u"", u'?', "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    Ascii7BitEncoder encoder(c.replacement);
    EXPECT_STREQ(encoder.getName(), "ascii-7bit");
    EXPECT_EQ(encoder.getReplacementCharacter(), c.replacement);
    SmartPointer<MemoryStream> stream(new MemoryStream(16));
    EXPECT_EQ(encoder.writeHeader(*stream), 0);
    // write returns the number of units written, one byte each, however many were replaced.
    EXPECT_EQ(encoder.write(c.text, *stream), static_cast<std::int32_t>(c.text.size()));
    EXPECT_EQ(contents(*stream), bytes(c.bytes));
    EXPECT_EQ(encoder.getNumberOfReplacements(), c.replacements);
    // The count adds up over writes.
    encoder.write(c.text, *stream);
    EXPECT_EQ(encoder.getNumberOfReplacements(), 2 * c.replacements);
  }
}

TEST(Ascii7BitEncoder, IllegalCharacterKeepsEarlierBytesAndTheCount) {
  Ascii7BitEncoder encoder(0);
  encoder.addNumberOfReplacements(3);
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // Replacement 0 allows no replacement: é raises IllegalCharacter after a and b are already in
  // the stream, and the count set beforehand is left as it was.
  expectStreamFailure(raised([&] { encoder.write(u"ab\u00E9cd", *stream); }), MSG_IllegalCharacter, FNC_write,
                      CLS_Ascii7BitEncoder, "base/ascii7bitencoder", 34);
  EXPECT_EQ(contents(*stream), bytes("ab"));
  EXPECT_EQ(encoder.getNumberOfReplacements(), 3u);
  EXPECT_EQ(WString(MSG_IllegalCharacter.text), u"\uE000Illegal character.");
  EXPECT_EQ(MSG_IllegalCharacter.number, 135);
}

TEST(CharacterEncoderBase, ReplacementCountOverflowIsRefused) {
  Ascii7BitEncoder encoder(u'?');
  encoder.addNumberOfReplacements(0xFFFFFFFEu);
  encoder.addNumberOfReplacements(1);
  // The count reaches 0xFFFFFFFF exactly; one more is refused with TooManyEncodingErrors, and the
  // count stays at its maximum.
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0xFFFFFFFFu);
  const auto failure = raised([&] { encoder.addNumberOfReplacements(1); });
  expectStreamFailure(failure, MSG_TooManyEncodingErrors, FNC_addNumberOfReplacements, CLS_CharacterEncoderBase,
                      "base/characterencoderbase", 42);
  EXPECT_EQ(failure->getReasonText(), u"\uE000Too many encoding errors.");
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0xFFFFFFFFu);

  // A write whose replacements overflow the count has written its bytes; the count stays.
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  EXPECT_THROW(encoder.write(u"a\u00E9", *stream), Exception);
  EXPECT_EQ(contents(*stream), bytes("a?"));
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0xFFFFFFFFu);

  // Reset brings the count back to 0, and adding 0 leaves it there.
  encoder.resetNumberOfReplacements();
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0u);
  encoder.addNumberOfReplacements(0);
  EXPECT_EQ(encoder.getNumberOfReplacements(), 0u);
}

TEST(NativeBinaryEncoder, NameAndHeader) {
  NativeBinaryEncoder encoder;
  EXPECT_STREQ(encoder.getName(), "BIN-NATIVE");
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  EXPECT_EQ(encoder.writeHeader(*stream), 4);
  EXPECT_EQ(contents(*stream), (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01}));
  stream->setPosition(0);
  std::uint32_t header = 0;
  NativeBinaryDecoder decoder;
  // The decoder reads the four header bytes back as headerValue, so header and decoder agree on
  // byte order.
  EXPECT_EQ(decoder.decode(header, *stream), 4);
  EXPECT_EQ(header, NativeBinaryEncoder::headerValue);
}

// Encodes `value`, checks the bytes and the count, decodes them back.
template <class T>
void roundTrip(const char* what, T value, const std::vector<std::uint8_t>& expected) {
  SCOPED_TRACE(what);
  NativeBinaryEncoder encoder;
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // The returned count must equal the number of expected bytes, and decoding must read exactly
  // those bytes back, ending at the stream's end.
  EXPECT_EQ(encoder.encode(value, *stream), static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(contents(*stream), expected);
  stream->setPosition(0);
  NativeBinaryDecoder decoder;
  T back{};
  EXPECT_EQ(decoder.decode(back, *stream), static_cast<std::int32_t>(expected.size()));
  // Floats are compared bit for bit, since EXPECT_EQ takes -0.0 as equal to 0.0 and a lost sign
  // would go unseen.
  if constexpr (std::is_floating_point_v<T>) {
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(T)), 0);
  } else {
    EXPECT_EQ(back, value);
  }
  EXPECT_EQ(stream->getPosition(), stream->getSize());
}

// The byte layout of every value: little-endian, Windows widths (long = int, 4 bytes), no framing.
TEST(NativeBinaryEncoder, RoundTripOfEveryType) {
  roundTrip("bool true", true, {0x01});
  roundTrip("bool false", false, {0x00});
  roundTrip("char", '\xE9', {0xE9});
  roundTrip("unsigned char", std::uint8_t{0x7F}, {0x7F});
  roundTrip("short", std::int16_t{-2}, {0xFE, 0xFF});
  roundTrip("unsigned short", std::uint16_t{0x1234}, {0x34, 0x12});
  // -123456789 is 0xF8A432EB in two's complement, written lowest byte first.
  roundTrip("int / long", std::int32_t{-123456789}, {0xEB, 0x32, 0xA4, 0xF8});
  roundTrip("unsigned int / unsigned long", std::uint32_t{0xA1B2C3D4u}, {0xD4, 0xC3, 0xB2, 0xA1});
  roundTrip("float", 1.5f, {0x00, 0x00, 0xC0, 0x3F});
  roundTrip("float -0", -0.0f, {0x00, 0x00, 0x00, 0x80});
  roundTrip("double", -2.5, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0});
  roundTrip("double max", std::numeric_limits<double>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x7F});
}

TEST(NativeBinaryEncoder, TextsAndPointer) {
  NativeBinaryEncoder encoder;
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  // Strings go without length or terminator: two bytes per wide unit, one per narrow char, and
  // nothing for an empty string, so the nine bytes below are the four texts back to back.
  EXPECT_EQ(encoder.encode(WString(u"ab"), *stream), 4);
  EXPECT_EQ(encoder.encode(u"\u20AC", *stream), 2);
  EXPECT_EQ(encoder.encode(std::string("xy"), *stream), 2);
  EXPECT_EQ(encoder.encode("z", *stream), 1);
  EXPECT_EQ(encoder.encode(WString(), *stream), 0);
  EXPECT_EQ(encoder.encode(std::string(), *stream), 0);
  EXPECT_EQ(encoder.encode("", *stream), 0);
  EXPECT_EQ(encoder.encode(u"", *stream), 0);
  EXPECT_EQ(contents(*stream), (std::vector<std::uint8_t>{0x61, 0x00, 0x62, 0x00, 0xAC, 0x20, 'x', 'y', 'z'}));

  // A pointer goes at its full width: no stored form holds one.
  SmartPointer<MemoryStream> pointer(new MemoryStream(16));
  const void* address = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1122334455667788ull));
  // Eight bytes, lowest first, as the test expects of a 64-bit pointer.
  EXPECT_EQ(encoder.encode(address, *pointer), 8);
  EXPECT_EQ(contents(*pointer), (std::vector<std::uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
}

TEST(NativeBinaryDecoder, ShortFixedReadFailsAndKeepsTheValue) {
  struct Case {
    const char* what;
    std::uint32_t available;
    std::function<std::int32_t(NativeBinaryDecoder&, StreamBase&)> decode;
  };
  // Every target starts at 7 so the test can tell whether a failed decode touched it.
  std::uint32_t u32 = 7;
  std::int32_t i32 = 7;
  std::uint16_t u16 = 7;
  std::int16_t i16 = 7;
  std::uint8_t u8 = 7;
  char c = 7;
  bool b = true;
  float f = 7;
  double d = 7;
  const std::vector<Case> cases = {
      {"unsigned int", 3, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(u32, s); }},
      {"int", 0, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(i32, s); }},
      {"unsigned short", 1, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(u16, s); }},
      {"short", 1, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(i16, s); }},
      {"unsigned char", 0, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(u8, s); }},
      {"char", 0, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(c, s); }},
      {"bool", 0, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(b, s); }},
      {"float", 2, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(f, s); }},
      {"double", 7, [&](NativeBinaryDecoder& x, StreamBase& s) { return x.decode(d, s); }},
  };
  // Each stream holds fewer bytes than its type needs, from none to one short, all 0xAA.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SmartPointer<MemoryStream> stream(new MemoryStream(16));
    const std::vector<std::uint8_t> data(k.available, 0xAA);
    stream->write(data.data(), k.available);
    stream->setPosition(0);
    NativeBinaryDecoder decoder;
    const auto failure = raised([&] { k.decode(decoder, *stream); });
    expectStreamFailure(failure, MSG_UnexpectedEndOfStream, FNC_read, CLS_NativeBinaryDecoder,
                        "base/nativebinarydecoder", 92);
    EXPECT_EQ(failure->getReasonText(), u"\uE000Unexpected end of stream.");
    EXPECT_EQ(stream->getPosition(), k.available);  // what was there is consumed
  }
  // Although the bytes were consumed, no target was changed by its failed decode.
  EXPECT_EQ(u32, 7u);
  EXPECT_EQ(i32, 7);
  EXPECT_EQ(u16, 7);
  EXPECT_EQ(i16, 7);
  EXPECT_EQ(u8, 7);
  EXPECT_EQ(c, 7);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 7.0f);
  EXPECT_EQ(d, 7.0);
}

TEST(NativeBinaryDecoder, StringsAreReadAtTheirPresentLength) {
  NativeBinaryDecoder decoder;
  SmartPointer<MemoryStream> stream(new MemoryStream(16));
  const std::vector<std::uint8_t> data = utf16Bytes(u"AB");
  stream->write(data.data(), 4);
  stream->setPosition(0);

  // Four bytes for a wide string of length 3: two units replaced, the third kept.
  WString wide = u"xyz";
  // A string decode reads as many bytes as the target's current length needs and stops early
  // without error when the stream runs out: length 3 asks for 6 bytes, but only 4 are there,
  // filling units 0 and 1.
  EXPECT_EQ(decoder.decode(wide, *stream), 4);
  EXPECT_EQ(wide, u"ABz");

  // An odd count replaces the low byte of the last unit.
  SmartPointer<MemoryStream> odd(new MemoryStream(16));
  odd->write(bytes("abc").data(), 3);
  odd->setPosition(0);
  wide = u"\u1111\u2222";
  // Bytes a and b become unit 0x6261; c replaces only the low byte of 0x2222, giving 0x2263.
  EXPECT_EQ(decoder.decode(wide, *odd), 3);
  EXPECT_EQ(wide, u"\u6261\u2263");

  odd->setPosition(1);
  std::string narrow = "12345";
  // From position 1 only b and c remain, so two of the five chars are replaced.
  EXPECT_EQ(decoder.decode(narrow, *odd), 2);
  EXPECT_EQ(narrow, "bc345");

  // Nothing wanted, nothing read.
  stream->setPosition(0);
  WString empty;
  // An empty target asks for zero bytes, and the position stays at 0.
  EXPECT_EQ(decoder.decode(empty, *stream), 0);
  EXPECT_EQ(stream->getPosition(), 0u);
}

}  // namespace
}  // namespace zor::base
