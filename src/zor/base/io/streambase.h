// The framework's byte stream: a shared body with a size, a position, reads and writes of bytes,
// close and flush. Sizes, positions and counts are unsigned 32-bit values.
#pragma once

#include <cstdint>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

class StreamBase : public SmartBodyTmpl<Mutex> {
 public:
  StreamBase() = default;
  StreamBase(const StreamBase&) = delete;
  StreamBase& operator=(const StreamBase&) = delete;
  ~StreamBase() override = default;

  virtual std::uint32_t getSize() = 0;
  virtual void setPosition(std::uint32_t position) = 0;
  virtual std::uint32_t getPosition() = 0;
  // Returns the bytes read; 0 at the end.
  virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) = 0;
  // Copies the source from its position to its end to this stream's position (copyStream).
  virtual std::uint32_t copyFrom(StreamBase& source, std::uint32_t bufferSize);
  // Narrow characters; by default the same bytes through the write of bytes.
  virtual void write(const char* text, std::uint32_t count);
  // Wide characters; by default count x 2 bytes (the units in memory order) through the write of bytes.
  virtual void write(const char16_t* text, std::uint32_t count);
  virtual void write(const std::uint8_t* bytes, std::uint32_t count) = 0;
  virtual void close() = 0;
  virtual void flush() = 0;
  virtual bool isOpen() = 0;
};

using StreamPointer = SmartPointer<StreamBase>;

// Reads `source` from its position to its end in pieces of `bufferSize` bytes through one heap
// buffer and writes each piece to `destination` at its position; returns the bytes copied.
std::uint32_t copyStream(StreamBase& source, StreamBase& destination, std::uint32_t bufferSize);

}  // namespace zor::base
