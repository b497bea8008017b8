/*
 * Reads UTF-16 units straight from the stream's bytes into wide or narrow buffers.
 */
#include "zor/base/codec/utf16decoder.h"

#include <memory>

#include "zor/base/records.h"
#include "zor/base/io/streambase.h"
#include "zor/exception.h"

namespace zor::base {

std::uint32_t Utf16Decoder::decode(char16_t* buffer, std::uint32_t count, StreamBase& stream) {
  // Dividing the byte count by two rounds down: 7 bytes give 3 characters, and the stream has
  // already consumed the seventh byte.
  return stream.read(reinterpret_cast<std::uint8_t*>(buffer), count * 2) / 2;
}

std::uint32_t Utf16Decoder::decode(char* buffer, std::uint32_t count, StreamBase& stream) {
  const auto units = std::make_unique<char16_t[]>(count);
  const std::uint32_t obtained = stream.read(reinterpret_cast<std::uint8_t*>(units.get()), count * 2) / 2;
  for (std::uint32_t i = 0; i < obtained; ++i) {
    // Units before the failing one are already stored in buffer when this raises.
    if (units[i] > 0xFF) raise(MSG_UnableToConvert, FNC_decode, CLS_Utf16Decoder, "base/utf16decoder", 32);
    buffer[i] = static_cast<char>(units[i]);
  }
  return obtained;
}

}  // namespace zor::base
