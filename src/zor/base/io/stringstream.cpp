/*
 * Reads the bytes written to the memory stream back as wide text, two bytes to a unit.
 */
#include "zor/base/io/stringstream.h"

#include <cstring>

namespace zor::base {

StringStream::StringStream(std::uint32_t growthStep) : MemoryStream(growthStep) {}

WString StringStream::toWString() const {
  if (buffer_ == nullptr) return WString();
  // Example: a size of 7 gives 3 units copied from 6 bytes.
  WString text(size_ / 2, u'\0');
  std::memcpy(text.data(), buffer_, text.size() * 2);
  return text;
}

}  // namespace zor::base
