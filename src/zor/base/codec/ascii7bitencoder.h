// "ascii-7bit": one byte per character; others become the replacement character, or are refused.
#pragma once

#include "zor/base/codec/characterencoderbase.h"

namespace zor::base {

class Ascii7BitEncoder : public CharacterEncoderBase {
 public:
  // `replacement` 0: a character of 128 or more is refused ("Illegal character.").
  explicit Ascii7BitEncoder(char16_t replacement) : CharacterEncoderBase(replacement) {}

  const char* getName() const override { return "ascii-7bit"; }
  // No header; returns 0.
  std::int32_t writeHeader(StreamBase& stream) override;
  // Each character goes to the stream at once; one above 127 is written as the replacement's low
  // seven bits and counted. A refusal leaves the bytes before it written and the count as it was.
  // Returns the number of characters.
  std::int32_t write(const WString& text, StreamBase& stream) override;
};

}  // namespace zor::base
