// Reads 16-bit units in memory order; no byte order mark is recognised (FF FE arrives as U+FEFF).
#pragma once

#include "zor/base/codec/characterdecoderbase.h"

namespace zor::base {

class Utf16Decoder : public CharacterDecoderBase {
 public:
  // Straight into the buffer; surrogates pass unchanged. An odd last byte is consumed and lost.
  std::uint32_t decode(char16_t* buffer, std::uint32_t count, StreamBase& stream) override;
  // A unit up to 0xFF becomes the byte of that value; a greater one fails ("Unable to convert.").
  std::uint32_t decode(char* buffer, std::uint32_t count, StreamBase& stream) override;
};

}  // namespace zor::base
