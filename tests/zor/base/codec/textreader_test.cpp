// Character decoders and the line reader over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zor/base/codec/ascii7bitdecoder.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/codec/textreader.h"
#include "zor/base/codec/utf16decoder.h"
#include "zor/base/codec/utf16encoder.h"
#include "zor/os/windowspath.h"
#include "zor/base/io/streamtest.h"

namespace zor::base {
namespace {

using test::bytes;
using test::expectStreamFailure;
using test::raised;
using test::utf16Bytes;

// Bytes in memory that hand out at most `piece` bytes per read, so that decoded blocks end anywhere.
class TrickleStream : public StreamBase {
 public:
  // `piece` caps the bytes per read; 0xFFFFFFFF puts no cap beyond `count` and what is left.
  TrickleStream(std::vector<std::uint8_t> data, std::uint32_t piece) : data_(std::move(data)), piece_(piece) {}

  using StreamBase::write;
  std::uint32_t getSize() override { return static_cast<std::uint32_t>(data_.size()); }
  void setPosition(std::uint32_t position) override { position_ = position; }
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    // Every call is counted, including one that returns 0 at the end.
    ++reads_;
    const auto left = static_cast<std::uint32_t>(data_.size()) - position_;
    // For example, with 6 bytes left, piece 4 and count 8192, this hands out 4 bytes, and the next
    // call hands out 2.
    const std::uint32_t n = std::min({count, piece_, left});
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
  }
  void write(const std::uint8_t*, std::uint32_t) override {}
  void close() override {}
  void flush() override {}
  bool isOpen() override { return true; }

  // Public so that tests can check how many read calls a reader issues.
  int reads_ = 0;

 private:
  std::vector<std::uint8_t> data_;
  std::uint32_t piece_;
  std::uint32_t position_ = 0;
};

// The position is reset to 0 after writing so that decoders read from the front; an empty vector
// skips the write.
SmartPointer<StreamBase> memory(const std::vector<std::uint8_t>& data) {
  SmartPointer<MemoryStream> stream(new MemoryStream(0));
  if (!data.empty()) stream->write(data.data(), static_cast<std::uint32_t>(data.size()));
  stream->setPosition(0);
  return stream;
}

// The default piece lets each read return everything that is asked for.
SmartPointer<StreamBase> utf16(const WString& text, std::uint32_t piece = 0xFFFFFFFFu) {
  return SmartPointer<StreamBase>(new TrickleStream(utf16Bytes(text), piece));
}

// All lines up to the end of file state.
std::vector<WString> lines(TextReader& reader) {
  // Collects lines until the reader reports end of file, so the last line is included even without
  // a trailing delimiter.
  std::vector<WString> result;
  while (!reader.isEndOfFile()) result.push_back(reader.readLine());
  return result;
}

TEST(Utf16Decoder, WideForm) {
  SmartPointer<Utf16Decoder> decoder(new Utf16Decoder);
  SmartPointer<StreamBase> stream = memory({0x61, 0x00, 0x62, 0x00});
  char16_t buffer[4] = {};
  // The result is a count of characters, not bytes: 4 bytes give 2 UTF-16 units.
  EXPECT_EQ(decoder->decode(buffer, 4, *stream), 2u);
  EXPECT_EQ(WString(buffer, 2), u"ab");
  // At the end of the stream, decode returns 0 rather than failing.
  EXPECT_EQ(decoder->decode(buffer, 4, *stream), 0u);

  // An odd last byte is consumed and lost; surrogates and FF FE pass unchanged.
  stream = memory({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDC, 0x63});
  // The 7 bytes give 3 whole units; the odd 0x63 is read, which is why the position is 7, but it
  // produces no character.
  EXPECT_EQ(decoder->decode(buffer, 4, *stream), 3u);
  // FF FE reads little-endian as U+FEFF and is kept as data, not taken as a byte order mark.
  EXPECT_EQ(WString(buffer, 3), u"\uFEFF\xD83D\xDC00");
  EXPECT_EQ(stream->getPosition(), 7u);
}

TEST(Utf16Decoder, NarrowForm) {
  SmartPointer<Utf16Decoder> decoder(new Utf16Decoder);
  SmartPointer<StreamBase> stream = memory({0xE9, 0x00, 0x41, 0x00});
  char buffer[4] = {};
  EXPECT_EQ(decoder->decode(buffer, 4, *stream), 2u);
  EXPECT_EQ(std::string(buffer, 2), "\xE9" "A");

  // The unit 0x0101 does not fit a narrow char, so decoding two characters fails on the second
  // one.
  stream = memory({0x41, 0x00, 0x01, 0x01, 0x42, 0x00});
  std::memset(buffer, 0, sizeof buffer);
  const auto failure = raised([&] { decoder->decode(buffer, 2, *stream); });
  expectStreamFailure(failure, MSG_UnableToConvert, FNC_decode, CLS_Utf16Decoder, "base/utf16decoder", 32);
  EXPECT_EQ(failure->getReasonText(), u"Unable to convert.");
  EXPECT_EQ(failure->getReason()->number, 94);
  // The first character is already stored when the failure is raised.
  EXPECT_EQ(buffer[0], 'A');
  EXPECT_EQ(stream->getPosition(), 4u);  // both units consumed
}

TEST(Ascii7BitDecoder, ReplacementAndFailure) {
  const std::vector<std::uint8_t> data = {0x41, 0xC3, 0xA9, 0x42};
  {
    // Each byte with the high bit set becomes '#', so the two bytes of é give two replacements and
    // the count stays at 4.
    SmartPointer<Ascii7BitDecoder> decoder(new Ascii7BitDecoder('#'));
    char16_t wide[4] = {};
    SmartPointer<StreamBase> stream = memory(data);
    EXPECT_EQ(decoder->decode(wide, 4, *stream), 4u);
    EXPECT_EQ(WString(wide, 4), u"A##B");
    char narrow[4] = {};
    stream = memory(data);
    EXPECT_EQ(decoder->decode(narrow, 4, *stream), 4u);
    EXPECT_EQ(std::string(narrow, 4), "A##B");
  }
  {
    // The replacement goes into the output unreduced, widened without sign.
    SmartPointer<Ascii7BitDecoder> decoder(new Ascii7BitDecoder('\xE9'));
    char16_t wide[4] = {};
    SmartPointer<StreamBase> stream = memory(data);
    EXPECT_EQ(decoder->decode(wide, 4, *stream), 4u);
    // A '\xE9' char is negative where char is signed, yet the output holds U+00E9, so the
    // replacement is widened as an unsigned byte.
    EXPECT_EQ(WString(wide, 4), u"A\u00E9\u00E9B");
    char narrow[4] = {};
    stream = memory(data);
    decoder->decode(narrow, 4, *stream);
    EXPECT_EQ(std::string(narrow, 4), "A\xE9\xE9" "B");
  }
  {
    // A replacement of 0 makes a non-7-bit byte raise IllegalCharacter instead of being replaced.
    SmartPointer<Ascii7BitDecoder> decoder(new Ascii7BitDecoder(0));
    char16_t wide[4] = {};
    SmartPointer<StreamBase> stream = memory(data);
    auto failure = raised([&] { decoder->decode(wide, 4, *stream); });
    expectStreamFailure(failure, MSG_IllegalCharacter, FNC_decode, CLS_Ascii7BitDecoder, "base/ascii7bitdecoder", 33);
    EXPECT_EQ(wide[0], u'A');
    // The position is 4, not 2: all the requested bytes were taken from the stream before the bad
    // byte was found.
    EXPECT_EQ(stream->getPosition(), 4u);

    char narrow[4] = {};
    stream = memory(data);
    failure = raised([&] { decoder->decode(narrow, 4, *stream); });
    expectStreamFailure(failure, MSG_IllegalCharacter, FNC_decode, CLS_Ascii7BitDecoder, "base/ascii7bitdecoder", 52);
    EXPECT_EQ(narrow[0], 'A');
    EXPECT_EQ(stream->getPosition(), 4u);
  }
}

TEST(TextReader, LinesWithAndWithoutTheDelimiter) {
  const WString text = u"ab\r\ncd";
  {
    // `true` strips the delimiter from each line; with os::lineEnd, this text splits at "\r\n".
    SmartPointer<TextReader> reader(new TextReader(utf16(text), true, os::lineEnd));
    EXPECT_FALSE(reader->isEndOfFile());
    EXPECT_EQ(reader->readLine(), u"ab");
    EXPECT_FALSE(reader->isEndOfFile());
    EXPECT_EQ(reader->readLine(), u"cd");
    EXPECT_TRUE(reader->isEndOfFile());
    // Reading past the end raises EndOfFileReached; it does not return an empty string.
    const auto failure = raised([&] { reader->readLine(); });
    expectStreamFailure(failure, MSG_EndOfFileReached, FNC_readLine, CLS_TextReader, "base/textreader", 79);
    EXPECT_EQ(failure->getReasonText(), u"End of file reached.");
    EXPECT_EQ(failure->getReason()->number, 15);
  }
  {
    SmartPointer<TextReader> reader(new TextReader(utf16(text), false, os::lineEnd));
    // Without stripping, each line keeps its delimiter, and the last line has none.
    EXPECT_EQ(lines(*reader), (std::vector<WString>{u"ab\r\n", u"cd"}));
  }
  SmartPointer<TextReader> whole(new TextReader(utf16(text), false, os::lineEnd));
  EXPECT_EQ(whole->readAll(), text);
  SmartPointer<TextReader> joined(new TextReader(utf16(text), true, os::lineEnd));
  // readAll with stripping joins the lines with their delimiters removed.
  EXPECT_EQ(joined->readAll(), u"abcd");
}

// Line ends in the text, by block size of the stream (in bytes per read).
TEST(TextReader, LineTable) {
  // `stripped` lists the expected lines with delimiters removed; readAll without stripping must
  // give back `text` exactly.
  struct Case {
    const char* what;
    WString text;
    WString delimiter;
    std::vector<WString> stripped;
  };
  // In "a\r\r\nb", the first \r starts a match and the second \r breaks it; matching does not
  // restart at that second \r, so "\r\n" is not found and the line stays whole.
  const std::vector<Case> cases = {
      {"ends with the delimiter", u"a\r\nb\r\n", u"\r\n", {u"a", u"b"}},
      {"empty lines", u"\r\n\r\nx", u"\r\n", {u"", u"", u"x"}},
      {"a mismatch does not restart the match", u"a\r\r\nb", u"\r\n", {u"a\r\r\nb"}},
      {"a lone carriage return at the end stays", u"a\r\nb\r", u"\r\n", {u"a", u"b\r"}},
      {"partial delimiter at the end stays", u"x<EN", u"<END>", {u"x<EN"}},
      {"long delimiter", u"1<END>2<EN<END>3", u"<END>", {u"1", u"2<EN<END>3"}},
      {"one-character delimiter", u";;a;b", u";", {u"", u"", u"a", u"b"}},
      {"byte order mark comes through", u"\uFEFFhead\nbody", u"\n", {u"\uFEFFhead", u"body"}},
  };
  for (const Case& c : cases) {
    // Pieces are in bytes: 2 is one UTF-16 unit per read, 4 is two units and 6 is three, so
    // delimiters straddle read boundaries in different places.
    for (std::uint32_t piece : {2u, 4u, 6u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(std::string(c.what) + ", piece " + std::to_string(piece));
      SmartPointer<TextReader> reader(new TextReader(utf16(c.text, piece), true, c.delimiter));
      EXPECT_EQ(lines(*reader), c.stripped);
      SmartPointer<TextReader> whole(new TextReader(utf16(c.text, piece), false, c.delimiter));
      EXPECT_EQ(whole->readAll(), c.text);
    }
  }
}

// After "a", isEndOfFile already reports the end, and no empty line follows.
TEST(TextReader, TextEndingWithTheDelimiterGivesOneEmptyLineOnRequest) {
  SmartPointer<TextReader> reader(new TextReader(utf16(u"a\r\n"), true, os::lineEnd));
  EXPECT_EQ(reader->readLine(), u"a");
  EXPECT_TRUE(reader->isEndOfFile());

  // A fresh reader is needed because the first one has already reported the end.
  reader = new TextReader(utf16(u"a\r\n"), true, os::lineEnd);
  EXPECT_EQ(reader->readLine(), u"a");
  // Calling readLine before isEndOfFile yields one empty line for the trailing delimiter.
  EXPECT_EQ(reader->readLine(), u"");  // in place of isEndOfFile
  EXPECT_TRUE(reader->isEndOfFile());
}

// An empty stream is at its end at once, so readLine throws.
TEST(TextReader, EmptyStream) {
  SmartPointer<TextReader> reader(new TextReader(memory({}), true, os::lineEnd));
  EXPECT_TRUE(reader->isEndOfFile());
  EXPECT_THROW(reader->readLine(), Exception);

  reader = new TextReader(memory({}), true, os::lineEnd);
  // If readLine comes first, it returns one empty line and only then is the reader at its end;
  // readAll after that gives "".
  EXPECT_EQ(reader->readLine(), u"");
  EXPECT_TRUE(reader->isEndOfFile());
  EXPECT_EQ(reader->readAll(), u"");
}

TEST(TextReader, LinesAcrossBlocksOf4096) {
  // A line longer than two blocks, then a delimiter whose CR is the last character of a block.
  WString text(10000, u'x');
  text += u"\r\n";
  // `first` is 10002: 10000 x's plus \r\n.
  const auto first = static_cast<std::uint32_t>(text.size());
  // This adds 3*4096 - 10002 - 1 = 2285 y's, making the text 12287 characters long, so the next \r
  // is character 12287, the last of the third block.
  text += WString(TextReader::bufferSize * 3 - first - 1, u'y');
  // Checks that the CR falls on a block boundary: 12287 + 1 is 3*4096.
  ASSERT_EQ((text.size() + 1) % TextReader::bufferSize, 0u);
  text += u"\r\nlast";

  SmartPointer<TextReader> reader(new TextReader(utf16(text), true, os::lineEnd));
  EXPECT_EQ(lines(*reader), (std::vector<WString>{WString(10000, u'x'), WString(3 * 4096 - first - 1, u'y'), u"last"}));

  SmartPointer<TextReader> whole(new TextReader(utf16(text), false, os::lineEnd));
  EXPECT_EQ(whole->readLine(), WString(10000, u'x') + u"\r\n");
  EXPECT_EQ(whole->readLine(), WString(3 * 4096 - first - 1, u'y') + u"\r\n");
  EXPECT_EQ(whole->readAll(), u"last");
}

TEST(TextReader, ReadsBlocksOf4096Characters) {
  auto* trickle = new TrickleStream(utf16Bytes(WString(4096 * 2 + 10, u'z')), 0xFFFFFFFFu);
  SmartPointer<StreamBase> stream(trickle);
  SmartPointer<TextReader> reader(new TextReader(stream, true, os::lineEnd));
  EXPECT_FALSE(reader->isEndOfFile());
  // Construction and the first isEndOfFile fill one block of 4096 characters, that is 8192 bytes,
  // in a single read.
  EXPECT_EQ(trickle->reads_, 1);
  EXPECT_EQ(trickle->getPosition(), 8192u);
  // The line has no delimiter, so it runs across all three blocks to the end of the stream.
  EXPECT_EQ(reader->readLine().size(), 4096u * 2 + 10);
  // Three further read calls cover the second block, the last 10 characters and the end of the
  // stream.
  EXPECT_EQ(trickle->reads_, 4);
}

TEST(TextReader, SevenBitDecoder) {
  SmartPointer<CharacterDecoderBase> decoder(new Ascii7BitDecoder('?'));
  SmartPointer<TextReader> reader(new TextReader(memory(bytes("one\r\ntw\xC3\xB6\r\n")), decoder, true, os::lineEnd));
  EXPECT_EQ(lines(*reader), (std::vector<WString>{u"one", u"tw??"}));
}

// A decoding failure loses the block it happened in; the reader goes on where the stream stands.
TEST(TextReader, DecodingFailures) {
  SmartPointer<CharacterDecoderBase> decoder(new Ascii7BitDecoder(0));
  // With 4-byte reads the blocks are "ab\r\n", "cd\xC3e", "f\r\ng" and "h"; the second block
  // fails, so "cd" and "e" are lost and reading goes on at "f".
  SmartPointer<StreamBase> stream(new TrickleStream(bytes("ab\r\ncd\xC3" "ef\r\ngh"), 4));
  SmartPointer<TextReader> reader(new TextReader(stream, decoder, true, os::lineEnd));
  EXPECT_EQ(reader->readLine(), u"ab");
  expectStreamFailure(raised([&] { reader->readLine(); }), MSG_IllegalCharacter, FNC_decode, CLS_Ascii7BitDecoder,
                      "base/ascii7bitdecoder", 33);
  EXPECT_FALSE(reader->isEndOfFile());
  EXPECT_EQ(reader->readLine(), u"f");
  EXPECT_EQ(reader->readLine(), u"gh");
  EXPECT_TRUE(reader->isEndOfFile());

  // The first block "ab\xC3\r" fails and is lost, so the \n of the split delimiter starts the next
  // line, "\ncd".
  stream = new TrickleStream(bytes("ab\xC3\r\ncd\r\nef"), 4);
  reader = new TextReader(stream, decoder, true, os::lineEnd);
  // The failure surfaces on the first fill; the next call goes on with the following block.
  EXPECT_THROW(reader->isEndOfFile(), Exception);
  EXPECT_FALSE(reader->isEndOfFile());
  EXPECT_EQ(lines(*reader), (std::vector<WString>{u"\ncd", u"ef"}));
}

TEST(TextReader, ReaderWithoutStreamIsFatal) {
  // A missing stream is not checked at construction; it raises FatalException on first use.
  SmartPointer<TextReader> reader(new TextReader(SmartPointer<StreamBase>(), true, os::lineEnd));
  EXPECT_THROW(reader->isEndOfFile(), FatalException);
  SmartPointer<TextReader> withoutDecoder(
      new TextReader(memory(bytes("a")), SmartPointer<CharacterDecoderBase>(), true, os::lineEnd));
  EXPECT_THROW(withoutDecoder->readLine(), FatalException);
}

}  // namespace
}  // namespace zor::base
