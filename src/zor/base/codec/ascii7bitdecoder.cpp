/*
 * Decodes bytes to characters one for one, into 16-bit units or into chars. Each call reads at
 * most count bytes into a scratch buffer, copies those below 0x80, and swaps any other byte for
 * the replacement, or raises when the replacement is 0.
 */
#include "zor/base/codec/ascii7bitdecoder.h"

#include <memory>

#include "zor/base/records.h"
#include "zor/base/io/streambase.h"
#include "zor/exception.h"

namespace zor::base {

std::uint32_t Ascii7BitDecoder::decode(char16_t* buffer, std::uint32_t count, StreamBase& stream) {
  const auto bytes = std::make_unique<std::uint8_t[]>(count);
  const std::uint32_t obtained = stream.read(bytes.get(), count);
  for (std::uint32_t i = 0; i < obtained; ++i) {
    if (bytes[i] < 0x80) {
      buffer[i] = bytes[i];
    } else {
      if (replacement_ == 0) raise(MSG_IllegalCharacter, FNC_decode, CLS_Ascii7BitDecoder, "base/ascii7bitdecoder", 33);
      // The replacement is widened through unsigned char, so a replacement of '\xE9' becomes
      // 0x00E9 rather than the sign-extended 0xFFE9.
      buffer[i] = static_cast<unsigned char>(replacement_);
    }
  }
  return obtained;
}

std::uint32_t Ascii7BitDecoder::decode(char* buffer, std::uint32_t count, StreamBase& stream) {
  const auto bytes = std::make_unique<std::uint8_t[]>(count);
  const std::uint32_t obtained = stream.read(bytes.get(), count);
  for (std::uint32_t i = 0; i < obtained; ++i) {
    if (bytes[i] < 0x80) {
      buffer[i] = static_cast<char>(bytes[i]);
    } else {
      if (replacement_ == 0) raise(MSG_IllegalCharacter, FNC_decode, CLS_Ascii7BitDecoder, "base/ascii7bitdecoder", 52);
      buffer[i] = replacement_;
    }
  }
  return obtained;
}

}  // namespace zor::base
