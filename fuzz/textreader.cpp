// The text reader and the character decoders on hostile bytes: lines cut at a delimiter, read
// through a stream that may deliver few bytes at a time, by the UTF-16 and the 7-bit decoders.
//
// Input: a byte of options, then the text. Options: bits 0-1 the decoder (UTF-16, 7-bit that
// refuses, 7-bit that replaces), bit 2 strip the delimiter, bits 3-5 the delimiter, bits 6-7 the
// most bytes a read delivers.
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "zor/base/codec/ascii7bitdecoder.h"
#include "zor/base/codec/textreader.h"
#include "zor/base/codec/utf16decoder.h"

namespace {

using zor::WString;
using zor::base::CharacterDecoderBase;
using zor::base::SmartPointer;
using zor::base::StreamBase;
using zor::base::TextReader;
using zor::fuzz::attempt;
using zor::fuzz::ChunkedStream;
using zor::fuzz::require;

constexpr std::uint32_t kFailureLimit = 16;

const WString& delimiter(unsigned index) {
  static const WString delimiters[] = {
      u"\r\n", u"\n", u"\r", u";", u"aab", u"\r\n\r\n", WString(100, u'x'), WString(TextReader::bufferSize, u'y'),
  };
  return delimiters[index % 8];
}

SmartPointer<CharacterDecoderBase> decoder(unsigned kind) {
  switch (kind % 3) {
    case 0: return SmartPointer<CharacterDecoderBase>(new zor::base::Utf16Decoder);
    case 1: return SmartPointer<CharacterDecoderBase>(new zor::base::Ascii7BitDecoder(0));
    default: return SmartPointer<CharacterDecoderBase>(new zor::base::Ascii7BitDecoder('?'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1u << 20) return 0;
  const std::uint8_t options = data[0];
  const std::uint8_t* text = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1);
  const unsigned kind = options & 3;
  const bool strip = (options & 4) != 0;
  const WString& delimiterText = delimiter((options >> 3) & 7);
  static const std::uint32_t chunks[] = {0, 1, 7, 4097};
  const std::uint32_t chunk = chunks[options >> 6];

  // Line by line, until the end; a failed block is lost and reading goes on behind it, for a few
  // failures (each costs an exception, and a caller gives up sooner).
  WString joined;
  std::uint32_t failures = 0;
  {
    SmartPointer<StreamBase> stream(new ChunkedStream(text, length, chunk));
    SmartPointer<TextReader> reader(new TextReader(stream, decoder(kind), strip, delimiterText));
    bool end = false;
    for (std::uint32_t lines = 0; lines <= length + 1 && failures < kFailureLimit; ++lines) {
      if (!attempt([&] { end = reader->isEndOfFile(); })) {
        ++failures;
        continue;
      }
      if (end) break;
      if (!attempt([&] { joined += reader->readLine(); })) ++failures;
    }
    if (end) require(!attempt([&] { reader->readLine(); }), "a line after the end is refused");
  }
  const bool failed = failures != 0;
  // Whole text at once: the same lines.
  {
    SmartPointer<StreamBase> stream(new ChunkedStream(text, length, chunk));
    SmartPointer<TextReader> reader(new TextReader(stream, decoder(kind), strip, delimiterText));
    WString all;
    if (attempt([&] { all = reader->readAll(); }) && !failed) require(all == joined, "readAll joins the lines");
  }
  // Without stripping, UTF-16 lines of whole reads give the text back unit for unit.
  if (kind == 0 && !strip && chunk == 0) {
    require(joined == zor::fuzz::unitsOf(text, length), "the lines put together are the text");
  }

  // The narrow form of the decoders, in blocks of a few sizes (single characters over the first
  // few hundred bytes only, to keep a run short).
  for (std::uint32_t block : {1u, 3u, 4096u}) {
    ChunkedStream stream(text, block == 1 ? std::min(length, 512u) : length, chunk);
    SmartPointer<CharacterDecoderBase> narrow = decoder(kind);
    std::string out(block, '\0');
    std::uint32_t narrowFailures = 0;
    for (std::uint32_t calls = 0; calls <= length && narrowFailures < kFailureLimit; ++calls) {
      std::uint32_t got = 0;
      if (attempt([&] { got = narrow->decode(out.data(), block, stream); })) {
        require(got <= block, "a decoder stores at most the count asked for");
        if (got == 0) break;
      } else {
        ++narrowFailures;
      }
    }
  }
  return 0;
}
