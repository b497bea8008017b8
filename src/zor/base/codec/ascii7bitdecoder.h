// Reads one byte per character; bytes of 0x80 or more become the replacement character, or fail.
#pragma once

#include "zor/base/codec/characterdecoderbase.h"

namespace zor::base {

class Ascii7BitDecoder : public CharacterDecoderBase {
 public:
  // `replacement` 0: a byte of 0x80 or more fails ("Illegal character."). The replacement goes into
  // the output as it is (widened without sign); replacements are not counted.
  explicit Ascii7BitDecoder(char replacement) : replacement_(replacement) {}

  std::uint32_t decode(char16_t* buffer, std::uint32_t count, StreamBase& stream) override;
  std::uint32_t decode(char* buffer, std::uint32_t count, StreamBase& stream) override;

 private:
  char replacement_;
};

}  // namespace zor::base
