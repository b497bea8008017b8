// The binary reader and its "BIN-NATIVE" decoder on hostile bytes, as a reader of a stored
// form reads them: a script of reads, strings sized by a count read before them.
//
// Input: a byte n, n bytes of script (one read each), then the stream's bytes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "zor/base/codec/binaryreader.h"
#include "zor/base/codec/nativebinaryencoder.h"
#include "zor/base/io/memorystream.h"

namespace {

using zor::WString;
using zor::base::BinaryReader;
using zor::base::MemoryStream;
using zor::base::NativeBinaryDecoder;
using zor::base::NativeBinaryEncoder;
using zor::base::SmartPointer;
using zor::base::StreamBase;
using zor::fuzz::attempt;
using zor::fuzz::require;

// The bytes the encoder writes for a value.
template <class T>
std::string encoded(const T& value) {
  MemoryStream stream(64);
  NativeBinaryEncoder().encode(value, stream);
  return stream.getBuffer() == nullptr ? std::string()
                                       : std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.getSize());
}

// Reads one value with the decoder; when it came whole, writing it again gives the same bytes.
template <class T>
void readValue(NativeBinaryDecoder& decoder, StreamBase& stream, const std::uint8_t* bytes, std::uint32_t size) {
  const std::uint32_t before = stream.getPosition();
  T value{};
  std::int32_t got = 0;
  if (!attempt([&] { got = decoder.decode(value, stream); })) return;
  require(got == static_cast<std::int32_t>(sizeof(T)), "a fixed width value is read whole");
  require(before + sizeof(T) <= size, "a value is read from the stream's bytes only");
  if constexpr (std::is_same_v<T, bool>) {
    require(value == (bytes[before] != 0), "a bool is any byte but 0");
  } else {
    require(encoded(value) == std::string(reinterpret_cast<const char*>(bytes + before), sizeof(T)),
            "a value written again gives its bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1u << 20) return 0;
  const std::size_t scriptLength = std::min<std::size_t>(data[0], size - 1);
  const std::uint8_t* script = data + 1;
  const std::uint8_t* bytes = script + scriptLength;
  const auto length = static_cast<std::uint32_t>(size - 1 - scriptLength);

  SmartPointer<StreamBase> stream(new zor::fuzz::ChunkedStream(bytes, length, 0));
  SmartPointer<BinaryReader> reader(new BinaryReader(stream));
  NativeBinaryDecoder& decoder = *reader->getDecoder();
  for (std::size_t i = 0; i < scriptLength; ++i) {
    switch (script[i] % 13) {
      case 0: readValue<std::uint8_t>(decoder, *stream, bytes, length); break;
      case 1: readValue<std::uint16_t>(decoder, *stream, bytes, length); break;
      case 2: readValue<std::uint32_t>(decoder, *stream, bytes, length); break;
      case 3: readValue<std::int32_t>(decoder, *stream, bytes, length); break;
      case 4: readValue<std::int16_t>(decoder, *stream, bytes, length); break;
      case 5: readValue<char>(decoder, *stream, bytes, length); break;
      case 6: readValue<bool>(decoder, *stream, bytes, length); break;
      case 7: readValue<float>(decoder, *stream, bytes, length); break;
      case 8: readValue<double>(decoder, *stream, bytes, length); break;
      case 9:
      case 10: {
        // A count, then a string of that many characters, as a stored text is read back; the
        // count is bounded by what the stream still holds, as a careful caller bounds it.
        std::uint32_t count = 0;
        std::uint16_t shortCount = 0;
        if (!attempt([&] { reader->readUShort(shortCount); })) break;
        count = shortCount;
        const std::uint32_t left = length - std::min(length, stream->getPosition());
        count = std::min(count, left + 2);
        const std::uint32_t before = stream->getPosition();
        if (script[i] % 13 == 9) {
          std::string text(count, '\0');
          std::int32_t got = 0;
          attempt([&] { got = reader->readString(text); });
          require(got >= 0 && static_cast<std::uint32_t>(got) <= count, "a string reads at most its length");
          require(text.size() == count, "a string keeps its length");
          require(std::memcmp(text.data(), bytes + before, static_cast<std::size_t>(got)) == 0,
                  "a string holds the stream's bytes");
        } else {
          WString text(count, u'\0');
          std::int32_t got = 0;
          attempt([&] { got = reader->readWString(text); });
          require(got >= 0 && static_cast<std::uint32_t>(got) <= 2 * count, "a wide string reads at most its length");
          require(text.size() == count, "a wide string keeps its length");
        }
        break;
      }
      case 11: {
        std::uint32_t value = 0;
        attempt([&] { reader->readUInt(value); });
        break;
      }
      default: stream->setPosition(script[i]); break;
    }
  }
  return 0;
}
