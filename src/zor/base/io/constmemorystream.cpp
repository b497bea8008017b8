/*
 * Reads a caller-owned range of bytes at a position that may lie anywhere, even past the size.
 * Writes change nothing.
 */
#include "zor/base/io/constmemorystream.h"

#include <algorithm>
#include <cstring>

namespace zor::base {

ConstMemoryStream::ConstMemoryStream(const void* data, std::uint32_t size)
    : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

std::uint32_t ConstMemoryStream::read(std::uint8_t* buffer, std::uint32_t count) {
  // A position beyond the size leaves nothing to read.
  std::uint32_t remaining = position_ < size_ ? size_ - position_ : 0;
  // Example: position 8 in a size of 10 with a count of 5 copies 2 bytes.
  count = std::min(count, remaining);
  if (count != 0) {
    std::memcpy(buffer, data_ + position_, count);
    position_ += count;
  }
  return count;
}

}  // namespace zor::base
