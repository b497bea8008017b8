// Character decoders: bytes of a text encoding read back as wide or narrow characters.
#pragma once

#include <cstdint>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"

namespace zor::base {

class StreamBase;

// `count` characters are wanted and the buffer holds at least that many. Each decode reads once
// from the stream and returns the number of characters stored: fewer than `count` when the stream
// delivered fewer bytes, 0 when it delivered no whole character. When a character fails, those
// before it are stored and the stream has moved past all the bytes of the call.
class CharacterDecoderBase : public SmartBodyTmpl<Mutex> {
 public:
  virtual std::uint32_t decode(char16_t* buffer, std::uint32_t count, StreamBase& stream) = 0;
  virtual std::uint32_t decode(char* buffer, std::uint32_t count, StreamBase& stream) = 0;
};

}  // namespace zor::base
