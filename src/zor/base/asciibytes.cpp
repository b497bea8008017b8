/*
 * Masks each 16-bit unit to seven bits, so U+00E9 becomes 0x69.
 */
#include "zor/base/asciibytes.h"

namespace zor::base {

std::vector<std::uint8_t> toAsciiBytes(const WString& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) bytes.push_back(static_cast<std::uint8_t>(c & 0x7F));
  return bytes;
}

}  // namespace zor::base
