// A stream paired with an encoder: one write operation per value type.
#pragma once

#include <cstdint>
#include <string>

#include "zor/autopointer.h"
#include "zor/base/codec/encoderbase.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/io/streambase.h"

namespace zor::base {

// The writer owns its encoder and deletes it; it writes no header on its own. Writing without an
// encoder (or without a stream) is a fatal error.
class Writer : public SmartBodyTmpl<Mutex> {
 public:
  Writer(const SmartPointer<StreamBase>& stream, EncoderBase* encoder) : stream_(stream), encoder_(encoder) {}

  SmartPointer<StreamBase> getStream() const { return stream_; }

  // Each returns the number of bytes written.
  std::int32_t write(const WString& value) { return encoder_->encode(value, *stream_); }
  std::int32_t write(const char* value) { return encoder_->encode(value, *stream_); }
  std::int32_t write(const char16_t* value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeString(const std::string& value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeDouble(double value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeUInt(std::uint32_t value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeInt(std::int32_t value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeUShort(std::uint16_t value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeShort(std::int16_t value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeUChar(std::uint8_t value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeChar(char value) { return encoder_->encode(value, *stream_); }
  std::int32_t writeBool(bool value) { return encoder_->encode(value, *stream_); }

  // Writes like writeUShort, so that records are written as chains.
  Writer& operator<<(std::uint16_t value) {
    writeUShort(value);
    return *this;
  }

 protected:
  SmartPointer<StreamBase> stream_;
  AutoPointer<EncoderBase> encoder_;
};

}  // namespace zor::base
