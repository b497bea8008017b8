// Reads the "BIN-NATIVE" form of NativeBinaryEncoder.
#pragma once

#include "zor/base/codec/binarydecoder.h"

namespace zor::base {

class NativeBinaryDecoder : public BinaryDecoder {
 public:
  // Strings: the string's present length says how much is read (n bytes for a narrow string, 2n for
  // a wide one) in one read; the bytes obtained overwrite its characters from the start and the
  // length stays. A short read is no failure; the result is the number of bytes obtained.
  std::int32_t decode(WString& value, StreamBase& stream) override;
  std::int32_t decode(std::string& value, StreamBase& stream) override;
  // Fixed widths as the encoder writes them, in one read; fewer bytes than the width fail with
  // "Unexpected end of stream." and leave the value as it was. A bool is true for any byte but 0.
  std::int32_t decode(double& value, StreamBase& stream) override;
  std::int32_t decode(float& value, StreamBase& stream) override;
  std::int32_t decode(std::uint32_t& value, StreamBase& stream) override;
  std::int32_t decode(std::int32_t& value, StreamBase& stream) override;
  std::int32_t decode(std::uint16_t& value, StreamBase& stream) override;
  std::int32_t decode(std::int16_t& value, StreamBase& stream) override;
  std::int32_t decode(std::uint8_t& value, StreamBase& stream) override;
  std::int32_t decode(char& value, StreamBase& stream) override;
  std::int32_t decode(bool& value, StreamBase& stream) override;
};

}  // namespace zor::base
