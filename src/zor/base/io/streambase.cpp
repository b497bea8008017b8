/*
 * Gives StreamBase its default text writes, which pass the characters' bytes to the byte write. It
 * also copies between streams through copyStream, which copyFrom calls with this stream as the
 * destination.
 */
#include "zor/base/io/streambase.h"

#include <memory>

namespace zor::base {

std::uint32_t StreamBase::copyFrom(StreamBase& source, std::uint32_t bufferSize) {
  return copyStream(source, *this, bufferSize);
}

void StreamBase::write(const char* text, std::uint32_t count) {
  write(reinterpret_cast<const std::uint8_t*>(text), count);
}

void StreamBase::write(const char16_t* text, std::uint32_t count) {
  // Twice the count in 32 bits, as the stream interface counts bytes.
  write(reinterpret_cast<const std::uint8_t*>(text), count * 2u);
}

std::uint32_t copyStream(StreamBase& source, StreamBase& destination, std::uint32_t bufferSize) {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bufferSize]);
  std::uint32_t total = 0;
  for (;;) {
    std::uint32_t count = source.read(buffer.get(), bufferSize);
    // Only a read of 0 bytes ends the loop, so a short read does not stop the copy.
    if (count == 0) break;
    destination.write(buffer.get(), count);
    // The total counts bytes in 32 bits, like every count in the stream interface.
    total += count;
  }
  return total;
}

}  // namespace zor::base
