// Basic types shared by the whole framework.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

// Wide text: 16-bit units, as on Windows.
using WString = std::u16string;

// Class id: namespace id in the upper 16 bits, class number in the lower 16.
using Uid = std::uint32_t;

constexpr Uid makeUid(std::uint32_t namespaceId, std::uint32_t classNumber) {
  return (namespaceId << 16) | (classNumber & 0xFFFFu);
}

// The mark of a text that is never translated.
inline constexpr char16_t untranslatedMarkChar = u'\uE000';

}  // namespace zor
