// Encoders: one typed value to bytes on a stream.
#pragma once

#include <cstdint>
#include <string>

#include "zor/types.h"

namespace zor::base {

class StreamBase;

// Each encode puts one value on the stream and returns the number of bytes written. Windows'
// long and unsigned long are 32 bits: they are written through the int and unsigned int forms.
class EncoderBase {
 public:
  EncoderBase() = default;
  EncoderBase(const EncoderBase&) = delete;
  EncoderBase& operator=(const EncoderBase&) = delete;
  virtual ~EncoderBase() = default;

  virtual const char* getName() const = 0;
  virtual std::int32_t writeHeader(StreamBase& stream) = 0;

  virtual std::int32_t encode(const void* value, StreamBase& stream) = 0;
  virtual std::int32_t encode(const char* value, StreamBase& stream) = 0;
  virtual std::int32_t encode(const char16_t* value, StreamBase& stream) = 0;
  virtual std::int32_t encode(const std::string& value, StreamBase& stream) = 0;
  virtual std::int32_t encode(const WString& value, StreamBase& stream) = 0;
  virtual std::int32_t encode(double value, StreamBase& stream) = 0;
  virtual std::int32_t encode(float value, StreamBase& stream) = 0;
  virtual std::int32_t encode(std::uint32_t value, StreamBase& stream) = 0;
  virtual std::int32_t encode(std::int32_t value, StreamBase& stream) = 0;
  virtual std::int32_t encode(std::uint16_t value, StreamBase& stream) = 0;
  virtual std::int32_t encode(std::int16_t value, StreamBase& stream) = 0;
  virtual std::int32_t encode(std::uint8_t value, StreamBase& stream) = 0;
  virtual std::int32_t encode(char value, StreamBase& stream) = 0;
  virtual std::int32_t encode(bool value, StreamBase& stream) = 0;
};

// The base of the encoders that write values in a binary form.
class BinaryEncoder : public EncoderBase {};

}  // namespace zor::base
