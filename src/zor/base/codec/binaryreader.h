// A stream paired with a "BIN-NATIVE" decoder: fixed-width values and presized strings.
#pragma once

#include <cstdint>
#include <string>

#include "zor/base/memory/mutex.h"
#include "zor/base/codec/nativebinarydecoder.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/io/streambase.h"

namespace zor::base {

// Each read decodes into the caller's variable and returns the number of bytes read. A string is
// read at its present length (see NativeBinaryDecoder).
class BinaryReader : public SmartBodyTmpl<Mutex> {
 public:
  explicit BinaryReader(const SmartPointer<StreamBase>& stream)
      : stream_(stream), decoder_(new NativeBinaryDecoder) {}

  SmartPointer<NativeBinaryDecoder> getDecoder() const { return decoder_; }

  std::int32_t readUChar(std::uint8_t& value) { return decoder_->decode(value, *stream_); }
  std::int32_t readUShort(std::uint16_t& value) { return decoder_->decode(value, *stream_); }
  std::int32_t readUInt(std::uint32_t& value) { return decoder_->decode(value, *stream_); }
  std::int32_t readString(std::string& value) { return decoder_->decode(value, *stream_); }
  std::int32_t readWString(WString& value) { return decoder_->decode(value, *stream_); }

 private:
  SmartPointer<StreamBase> stream_;
  SmartPointer<NativeBinaryDecoder> decoder_;
};

}  // namespace zor::base
