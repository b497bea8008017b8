// "BIN-NATIVE": each value in its own width, little-endian, without length, tag or terminator.
#pragma once

#include "zor/base/codec/encoderbase.h"

namespace zor::base {

// Widths: bool, char, unsigned char 1; short, unsigned short 2; int, unsigned int (and so Windows'
// long and unsigned long) and float 4; double 8; a pointer at its full width (8 here: no stored
// form holds one). Texts are their characters (narrow) or 16-bit units (wide) without the
// terminator; an empty text writes nothing, and a zero-terminated text must not be null. Each
// encode is one byte write of the stream and returns the count.
class NativeBinaryEncoder : public BinaryEncoder {
 public:
  static constexpr std::uint32_t headerValue = 0x01020304u;

  const char* getName() const override { return "BIN-NATIVE"; }
  // The unsigned int 0x01020304 (bytes 04 03 02 01); returns 4.
  std::int32_t writeHeader(StreamBase& stream) override;

  std::int32_t encode(const void* value, StreamBase& stream) override;
  std::int32_t encode(const char* value, StreamBase& stream) override;
  std::int32_t encode(const char16_t* value, StreamBase& stream) override;
  std::int32_t encode(const std::string& value, StreamBase& stream) override;
  std::int32_t encode(const WString& value, StreamBase& stream) override;
  std::int32_t encode(double value, StreamBase& stream) override;
  std::int32_t encode(float value, StreamBase& stream) override;
  std::int32_t encode(std::uint32_t value, StreamBase& stream) override;
  std::int32_t encode(std::int32_t value, StreamBase& stream) override;
  std::int32_t encode(std::uint16_t value, StreamBase& stream) override;
  std::int32_t encode(std::int16_t value, StreamBase& stream) override;
  std::int32_t encode(std::uint8_t value, StreamBase& stream) override;
  std::int32_t encode(char value, StreamBase& stream) override;
  std::int32_t encode(bool value, StreamBase& stream) override;
};

}  // namespace zor::base
