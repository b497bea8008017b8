// Binary decoders: values read back from the byte form of a binary encoder.
#pragma once

#include <cstdint>
#include <string>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/types.h"

namespace zor::base {

class StreamBase;

// Each decode reads one value from the stream into `value` and returns the number of bytes read.
// Windows' long and unsigned long are 32 bits: they are read through the int and unsigned int forms.
class BinaryDecoder : public SmartBodyTmpl<Mutex> {
 public:
  virtual std::int32_t decode(WString& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::string& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(double& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(float& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::uint32_t& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::int32_t& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::uint16_t& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::int16_t& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(std::uint8_t& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(char& value, StreamBase& stream) = 0;
  virtual std::int32_t decode(bool& value, StreamBase& stream) = 0;
};

}  // namespace zor::base
