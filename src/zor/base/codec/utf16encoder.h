// "UTF-16": text as 16-bit units in memory order, after the header FF FE.
#pragma once

#include "zor/base/codec/characterencoderbase.h"

namespace zor::base {

class Utf16Encoder : public CharacterEncoderBase {
 public:
  Utf16Encoder() : CharacterEncoderBase(0) {}

  const char* getName() const override { return "UTF-16"; }
  // The bytes FF FE; returns 2.
  std::int32_t writeHeader(StreamBase& stream) override;
  // One wide write of the whole text; returns its length x 2 (0 for an empty text, which writes nothing).
  std::int32_t write(const WString& text, StreamBase& stream) override;
};

}  // namespace zor::base
